#pragma once

#include <cstdint>

#include "fs/IRead.h"

namespace fs {

// The first 18 bytes of a TGA file, little-endian.
struct TgaHeader {
    static constexpr std::uint32_t SIZE = 18;

    std::uint8_t myIdLength = 0;
    std::uint8_t myColourMapType = 0;
    std::uint8_t myImageType = 0;
    std::uint16_t myColourMapFirst = 0;
    std::uint16_t myColourMapLength = 0;
    std::uint8_t myColourMapEntrySize = 0;
    std::uint16_t myXOrigin = 0;
    std::uint16_t myYOrigin = 0;
    std::uint16_t myWidth = 0;
    std::uint16_t myHeight = 0;
    std::uint8_t myBpp = 0;
    std::uint8_t myDescriptor = 0;

    // Reads and decodes the 18 bytes.
    bool read(IRead& read);

    // Bytes of the colour map after the id field: length entries of
    // ceil(entry size / 8) bytes each when a map is declared (type 1), none
    // otherwise. A true-colour image does not use the map for its pixels.
    std::uint32_t colourMapBytes() const;
    // Where the pixels start: after the header, the id field and the map.
    std::uint32_t pixelOffset() const;
};

// Reads the pixels that follow the header, the id field and the colour map,
// and returns them top row first with B and R swapped, bytesPerPixel bytes
// each, or null when the file is shorter than the image (logged under
// function).
std::uint8_t* readTgaPixels(IRead& read, const TgaHeader& header, std::uint32_t bytesPerPixel, const char* function,
                            const char* path);

}  // namespace fs
