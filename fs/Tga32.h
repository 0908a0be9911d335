#pragma once

#include <cstdint>

namespace fs {

// An uncompressed 32-bit TGA image in memory: width x height pixels of
// R, G, B, A, top row first.
class Tga32 {
public:
    Tga32() = default;
    virtual ~Tga32();
    Tga32(const Tga32&) = delete;
    Tga32& operator=(const Tga32&) = delete;

    // Loads path through the current file system (recording it when
    // missing). Null when it cannot be read, is not an uncompressed 32-bit
    // true-colour image, has a zero width or height, or is cut short.
    static Tga32* load(const char* path);

    std::uint32_t myWidth = 0;
    std::uint32_t myHeight = 0;
    std::uint8_t* myPixels = nullptr;
};

}  // namespace fs
