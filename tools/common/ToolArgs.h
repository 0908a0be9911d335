#pragma once
// Argument helpers shared by the inspection tools (dwek-ship, dwek-level,
// dwek-sim).

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "model/Crawlers.h"
#include "model/Mission.h"
#include "model/RankCrawlers.h"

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

// A 32-bit unsigned number, decimal or 0x hexadecimal; false on anything else
// (signs, trailing text, overflow).
inline bool parseU32(const char* text, std::uint32_t& out) {
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 0);
    if (errno != 0 || end == text || *end != '\0' || value > 0xFFFFFFFFull || text[0] == '-') {
        return false;
    }
    out = static_cast<std::uint32_t>(value);
    return true;
}

}  // namespace dwek::tools
