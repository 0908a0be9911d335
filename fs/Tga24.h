#pragma once

#include <cstdint>

namespace fs {

// An uncompressed 24-bit TGA image in memory: width x height pixels of
// R, G, B, top row first.
class Tga24 {
public:
    Tga24() = default;
    virtual ~Tga24();
    Tga24(const Tga24&) = delete;
    Tga24& operator=(const Tga24&) = delete;

    // Loads path through the current file system (recording it when
    // missing). Null when it cannot be read, is not an uncompressed 24-bit
    // true-colour image, has a zero width or height, or is cut short.
    static Tga24* load(const char* path);

    std::uint32_t myWidth = 0;
    std::uint32_t myHeight = 0;
    std::uint8_t* myPixels = nullptr;
};

}  // namespace fs
