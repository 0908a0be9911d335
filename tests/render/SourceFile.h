#pragma once
// A file of the source tree read whole, for tests that feed the game's own
// data sources (effects) to the code under test. Empty when it is missing.

#include <cstdio>
#include <string>

namespace rendertest {

inline std::string sourceFile(const char* relative) {
    std::string out;
    if (std::FILE* f = std::fopen((std::string(DWEK_SOURCE_DIR) + "/" + relative).c_str(), "rb")) {
        char buf[4096];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) {
            out.append(buf, n);
        }
        std::fclose(f);
    }
    return out;
}

}  // namespace rendertest
