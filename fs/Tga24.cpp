/*
 * Turns a TGA file into an RGB image in memory. Loading checks the header's type, depth and size
 * in turn, then leaves the row and channel reordering to the shared pixel reader. A rejected file
 * gives null; a returned image belongs to the caller and frees its pixels when deleted.
 */
#include "fs/Tga24.h"

#include "core/Log.h"
#include "core/String.h"
#include "fs/FileSystem.h"
#include "fs/ScopedRead.h"
#include "fs/TgaHeader.h"

namespace fs {

Tga24::~Tga24() {
    delete[] myPixels;
    myPixels = nullptr;
}

Tga24* Tga24::load(const char* path) {
    ScopedRead read(impl()->openBinary(path, true));
    if (!read) {
        return nullptr;
    }
    TgaHeader header;
    if (!header.read(*read.get())) {
        core::logMessage("ERROR: %s(): %s", "fs::Tga24::load",
                         core::String().format("(%s): file shorter than a TGA header", path).text());
        return nullptr;
    }
    if (header.myImageType != 2) {
        core::logMessage(
            "ERROR: %s(): %s", "fs::Tga24::load",
            core::String()
                .format("(%s): image was type %u, expected type 2", path, static_cast<unsigned>(header.myImageType))
                .text());
        return nullptr;
    }
    if (header.myBpp != 24) {
        core::logMessage("ERROR: %s(): %s", "fs::Tga24::load",
                         core::String()
                             .format("(%s): image bpp was %u, expected 24", path, static_cast<unsigned>(header.myBpp))
                             .text());
        return nullptr;
    }
    // An empty image is turned away without a log line, before a zero-byte pixel block is
    // requested.
    if (header.myWidth == 0 || header.myHeight == 0) {
        return nullptr;
    }
    std::uint8_t* pixels = readTgaPixels(*read.get(), header, 3, "fs::Tga24::load", path);
    if (pixels == nullptr) {
        return nullptr;
    }
    // Created last, so the failures above have no image to free; it takes ownership of the pixel
    // block.
    Tga24* image = new Tga24();
    image->myWidth = header.myWidth;
    image->myHeight = header.myHeight;
    image->myPixels = pixels;
    return image;
}

}  // namespace fs
