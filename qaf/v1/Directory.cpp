/*
 * Reads and writes the eight-byte header of version 1, four magic bytes and a 32-bit little-endian
 * time stamp, and keeps the stamp it read.
 */
#include "qaf/v1/Directory.h"

#include <cstring>

#include "platform/os/Files.h"

namespace qaf::v1 {

bool Directory::readHeader(fs::IRead& read) {
    unsigned char b[8];
    // A file of another version fails here, before myTimeStamp is touched.
    if (!read.readExact(b, 4) || std::memcmp(b, MAGIC_V1, 4) != 0) {
        return false;
    }
    if (!read.readExact(b + 4, 4)) {
        return false;
    }
    // Bytes 78 56 34 12 give 0x12345678, whatever the host's byte order.
    myTimeStamp = static_cast<std::uint32_t>(b[4]) | (static_cast<std::uint32_t>(b[5]) << 8) |
                  (static_cast<std::uint32_t>(b[6]) << 16) | (static_cast<std::uint32_t>(b[7]) << 24);
    return true;
}

bool Directory::writeHeader(std::FILE* stream) {
    // The stamp field has 32 bits, so the upper part of a wider time is cut off.
    std::uint32_t now = static_cast<std::uint32_t>(platform::now());
    unsigned char b[8] = {MAGIC_V1[0],
                          MAGIC_V1[1],
                          MAGIC_V1[2],
                          MAGIC_V1[3],
                          static_cast<unsigned char>(now),
                          static_cast<unsigned char>(now >> 8),
                          static_cast<unsigned char>(now >> 16),
                          static_cast<unsigned char>(now >> 24)};
    return stream != nullptr && std::fwrite(b, sizeof(b), 1, stream) == 1;
}

}  // namespace qaf::v1
