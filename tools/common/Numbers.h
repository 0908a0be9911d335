#pragma once
// The one number reader of the tools' command lines.

#include <cstdint>

namespace dwek::tools {

// Digits of base (10 or 16, either case) and nothing else: no sign, blanks,
// prefix or trailing text, and at most max. out is set only on success.
inline bool parseUnsigned(const char* text, unsigned base, std::uint64_t max, std::uint64_t& out) {
    if (text == nullptr || *text == '\0')
        return false;
    std::uint64_t value = 0;
    for (const char* c = text; *c != '\0'; ++c) {
        unsigned digit;
        if (*c >= '0' && *c <= '9')
            digit = unsigned(*c - '0');
        else if (base == 16 && *c >= 'a' && *c <= 'f')
            digit = unsigned(*c - 'a' + 10);
        else if (base == 16 && *c >= 'A' && *c <= 'F')
            digit = unsigned(*c - 'A' + 10);
        else
            return false;
        if (value > (max - digit) / base)
            return false;
        value = value * base + digit;
    }
    out = value;
    return true;
}

}  // namespace dwek::tools
