#pragma once
// Argument helpers shared by the inspection tools (dwek-ship, dwek-level,
// dwek-sim).

#include <cstdint>
#include <cstring>

#include "model/Crawlers.h"
#include "model/Mission.h"
#include "model/RankCrawlers.h"
#include "tools/common/Numbers.h"

namespace dwek::tools {

// A mission by short name ("hard", "insane", "rank") or by its full name;
// null when none matches.
inline const dwek::model::Mission* missionByName(const char* name) {
    struct Entry {
        const char* shortName;
        const dwek::model::Mission* mission;
    };
    const Entry ENTRIES[] = {
        {"hard", &dwek::model::crawlersHard},
        {"insane", &dwek::model::crawlersInsane},
        {"rank", &dwek::model::rankCrawlers},
    };
    for (const Entry& e : ENTRIES) {
        if (std::strcmp(name, e.shortName) == 0 || std::strcmp(name, e.mission->myName) == 0) {
            return e.mission;
        }
    }
    return nullptr;
}

// A 32-bit unsigned number: decimal digits, or "0x"/"0X" and hexadecimal
// digits. A leading zero is still decimal ("010" is ten). False on anything
// else: empty text, signs, blanks, trailing text, more than 32 bits.
inline bool parseU32(const char* text, std::uint32_t& out) {
    if (text == nullptr)
        return false;
    unsigned base = 10;
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text += 2;
    }
    std::uint64_t value = 0;
    if (!parseUnsigned(text, base, 0xFFFFFFFFull, value))
        return false;
    out = static_cast<std::uint32_t>(value);
    return true;
}

}  // namespace dwek::tools
