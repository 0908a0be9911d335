/*
 * Checks and writes the four-byte header of version 0; the base class reads the record count
 * straight after it.
 */
#include "qaf/v0/Directory.h"

#include <cstring>

namespace qaf::v0 {

bool Directory::readHeader(fs::IRead& read) {
    unsigned char b[4];
    return read.readExact(b, 4) && std::memcmp(b, MAGIC_V0, 4) == 0;
}

bool Directory::writeHeader(std::FILE* stream) {
    return stream != nullptr && std::fwrite(MAGIC_V0, 4, 1, stream) == 1;
}

}  // namespace qaf::v0
