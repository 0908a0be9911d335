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

}  // namespace gfxtest
