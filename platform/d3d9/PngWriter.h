#pragma once
// Writes 8-bit RGBA pixels (top row first) as a PNG file.

#include <cstdint>

namespace platform {

bool writePng(const char* path, int width, int height, const std::uint8_t* rgba);

}  // namespace platform
