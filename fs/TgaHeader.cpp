/*
 * Decodes the TGA header and reads the pixel block for the image loaders. The header's id length
 * and colour map fields decide where the pixels start, and its width and height how many bytes are
 * needed. The header has to be read first, since the pixel reader takes its sizes from it and,
 * when nothing lies in between, relies on the stream already standing right after it.
 */
#include "fs/TgaHeader.h"

#include <cstring>
#include <new>
#include <vector>

#include "core/Log.h"
#include "core/String.h"

namespace fs {

namespace {

// Low byte first: 80 02 gives 0x0280, which is 640.
std::uint16_t locU16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

}  // namespace

bool TgaHeader::read(IRead& read) {
    unsigned char b[SIZE];
    if (!read.readExact(b, SIZE)) {
        return false;
    }
    // Fields are picked out by byte offset rather than by copying the block over the struct, whose
    // 16-bit members are padded to even addresses while the file has them at offsets 3 and 5.
    myIdLength = b[0];
    myColourMapType = b[1];
    myImageType = b[2];
    myColourMapFirst = locU16(b + 3);
    myColourMapLength = locU16(b + 5);
    myColourMapEntrySize = b[7];
    myXOrigin = locU16(b + 8);
    myYOrigin = locU16(b + 10);
    myWidth = locU16(b + 12);
    myHeight = locU16(b + 14);
    myBpp = b[16];
    myDescriptor = b[17];
    return true;
}

std::uint32_t TgaHeader::colourMapBytes() const {
    if (myColourMapType != 1) {
        return 0;
    }
    // Rounds up to whole bytes, so a 15-bit entry takes (15 + 7) / 8 = 2.
    const std::uint32_t entryBytes = (static_cast<std::uint32_t>(myColourMapEntrySize) + 7) / 8;
    return static_cast<std::uint32_t>(myColourMapLength) * entryBytes;  // at most 65535 * 32
}

// With a 10-byte id and a map of 256 24-bit entries the pixels start at 18 + 10 + 768 = 796.
std::uint32_t TgaHeader::pixelOffset() const {
    return SIZE + myIdLength + colourMapBytes();
}

std::uint8_t* readTgaPixels(IRead& read, const TgaHeader& header, std::uint32_t bytesPerPixel, const char* function,
                            const char* path) {
    const std::uint64_t width = header.myWidth;
    const std::uint64_t height = header.myHeight;
    const std::uint64_t row = width * bytesPerPixel;
    const std::uint64_t bytes = row * height;  // at most 65535^2 * 4: no overflow
    const std::uint64_t offset = header.pixelOffset();
    // The comparison keeps the unsigned subtraction from wrapping when the file ends before the
    // pixels start.
    const std::uint64_t available = read.size() > offset ? read.size() - offset : 0;
    // Tested before anything is allocated: a tiny file announcing 65535 x 65535 pixels at 4 bytes
    // would otherwise ask for about 17 GB.
    if (bytes > available) {
        core::logMessage("ERROR: %s(): %s", function,
                         core::String()
                             .format("(%s): %ux%u image needs %llu bytes of pixels, the file holds %llu", path,
                                     header.myWidth, header.myHeight, static_cast<unsigned long long>(bytes),
                                     static_cast<unsigned long long>(available))
                             .text());
        return nullptr;
    }
    // The image id field and the colour map sit between the header and the
    // pixels.
    if (offset != TgaHeader::SIZE && !read.seek(static_cast<std::int64_t>(offset), 0)) {
        core::logMessage("ERROR: %s(): %s", function,
                         core::String().format("(%s): cannot skip the image id", path).text());
        return nullptr;
    }
    std::vector<std::uint8_t> file;
    std::uint8_t* pixels = new (std::nothrow) std::uint8_t[bytes];
    if (pixels == nullptr) {
        return nullptr;
    }
    file.resize(static_cast<std::size_t>(bytes));
    if (!read.readExact(file.data(), file.size())) {
        core::logMessage("ERROR: %s(): %s", function, core::String().format("(%s): pixel data cut short", path).text());
        delete[] pixels;
        return nullptr;
    }
    // File rows are bottom first; the image is top first, with R and B swapped.
    for (std::uint64_t y = 0; y < height; ++y) {
        // For a height of 3, image row 0 comes from file row 2 and row 2 from file row 0.
        const std::uint8_t* src = file.data() + (height - 1 - y) * row;
        std::uint8_t* dst = pixels + y * row;
        std::memcpy(dst, src, static_cast<std::size_t>(row));
        for (std::uint64_t x = 0; x < width; ++x) {
            // Just bytes 0 and 2 trade places, so green, and alpha in a 4-byte pixel, stay as
            // copied. At least 3 bytes per pixel are required here.
            std::uint8_t* p = dst + x * bytesPerPixel;
            std::uint8_t t = p[0];
            p[0] = p[2];
            p[2] = t;
        }
    }
    return pixels;
}

}  // namespace fs
