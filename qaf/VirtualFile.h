#pragma once

#include <cstdint>

#include "core/String.h"
#include "fs/IRead.h"

namespace qaf {

// One archive entry as the directory stores it.
struct VirtualFile {
    std::int64_t myTime = 0;     // modification time, seconds since 1970
    std::uint32_t myOffset = 0;  // first byte, from the start of the archive
    std::uint32_t mySize = 0;
};

// Reads one directory record: the name (fs::readString), then 8 bytes of
// modification time, 4 of offset and 4 of size, little-endian.
bool readVirtualFile(fs::IRead& read, core::String& name, VirtualFile& file);

// The magic bytes of the two archive versions.
inline constexpr unsigned char MAGIC_V1[4] = {0x60, 'f', 'a', 'q'};
inline constexpr unsigned char MAGIC_V0[4] = {'0', 'f', 'a', 'q'};

// ASCII lower-casing, independent of the process locale.
void lowerAscii(char* text);

}  // namespace qaf
