#pragma once
// A PNG file in memory, written by the project's own writer, for the image
// loading tests.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3d9/PngWriter.h"
#include "tests/support/TempDir.h"

namespace gfxtest {

// w x h pixels of RGBA bytes.
inline std::vector<unsigned char> pngOf(int w, int h, const std::vector<std::uint8_t>& rgba) {
    testsupport::TempDir dir;
    const std::string path = dir.file("i.png");
    EXPECT_TRUE(platform::writePng(path.c_str(), w, h, rgba.data()));
    const std::string bytes = testsupport::readFile(path);
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

// The bytes of a w x h PNG whose every RGBA byte is the value, as a file's
// text.
inline std::string pngFile(int w, int h, std::uint8_t value) {
    const std::vector<unsigned char> bytes =
        pngOf(w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4, value));
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace gfxtest
