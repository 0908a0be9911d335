#pragma once
// The game's effect sources, read from the source tree for the tests that
// compile them.

#include <fstream>
#include <iterator>
#include <string>

namespace rendertest {

// The text of data/effects/<name>, empty when it cannot be read.
inline std::string effectSource(const char* name) {
    std::ifstream in(std::string(DWEK_SOURCE_DIR) + "/data/effects/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace rendertest
