/*
 * Loads a TGA file as RGBA by the same path as the 24-bit loader, with four bytes per pixel. The
 * header must pass before the pixels are read, and the caller owns the resulting image.
 */
#include "fs/Tga32.h"

#include "core/Log.h"
#include "core/String.h"
#include "fs/FileSystem.h"
#include "fs/ScopedRead.h"
#include "fs/TgaHeader.h"

namespace fs {

Tga32::~Tga32() {
    delete[] myPixels;
    myPixels = nullptr;
}

Tga32* Tga32::load(const char* path) {
    ScopedRead read(impl()->openBinary(path, true));
    if (!read) {
        return nullptr;
    }
    TgaHeader header;
    if (!header.read(*read.get())) {
        core::logMessage("ERROR: %s(): %s", "fs::Tga32::load",
                         core::String().format("(%s): file shorter than a TGA header", path).text());
        return nullptr;
    }
    // Both tests share one message, so it prints both values whichever one failed.
    if (header.myImageType != 2 || header.myBpp != 32) {
        core::logMessage("ERROR: %s(): %s", "fs::Tga32::load",
                         core::String()
                             .format("(%s): header.myImageType == %d (!= 2) || header.myBpp == %d (!= 32)", path,
                                     static_cast<int>(header.myImageType), static_cast<int>(header.myBpp))
                             .text());
        return nullptr;
    }
    if (header.myWidth == 0 || header.myHeight == 0) {
        return nullptr;
    }
    // The reader swaps bytes 0 and 2 of each pixel, turning the stored B, G, R, A into R, G, B, A;
    // alpha keeps its place.
    std::uint8_t* pixels = readTgaPixels(*read.get(), header, 4, "fs::Tga32::load", path);
    if (pixels == nullptr) {
        return nullptr;
    }
    Tga32* image = new Tga32();
    image->myWidth = header.myWidth;
    image->myHeight = header.myHeight;
    image->myPixels = pixels;
    return image;
}

}  // namespace fs
