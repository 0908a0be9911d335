/*
 * Decodes single directory records and lower-cases names, for the directory loader and the path
 * lookup.
 */
#include "qaf/VirtualFile.h"

#include "fs/FileSystem.h"

namespace qaf {

namespace {

// Starts at the last byte and shifts upwards, so bytes 34 12 give 0x12 and then 0x1234 on any
// host. n may be at most 8.
std::uint64_t locLittle(const unsigned char* p, int n) {
    std::uint64_t v = 0;
    for (int i = n - 1; i >= 0; --i) {
        v = (v << 8) | p[i];
    }
    return v;
}

}  // namespace

// file is filled after both reads have succeeded, so a failed call leaves it as it was; name may
// have changed.
bool readVirtualFile(fs::IRead& read, core::String& name, VirtualFile& file) {
    if (!fs::readString(read, name)) {
        return false;
    }
    unsigned char b[16];
    if (!read.readExact(b, sizeof(b))) {
        return false;
    }
    file.myTime = static_cast<std::int64_t>(locLittle(b, 8));
    file.myOffset = static_cast<std::uint32_t>(locLittle(b + 8, 4));
    file.mySize = static_cast<std::uint32_t>(locLittle(b + 12, 4));
    return true;
}

// Works in place up to the terminating zero. Bytes outside A to Z, including those of UTF-8
// sequences, stay unchanged.
void lowerAscii(char* text) {
    for (char* p = text; *p != '\0'; ++p) {
        if (*p >= 'A' && *p <= 'Z') {
            *p = static_cast<char>(*p - 'A' + 'a');
        }
    }
}

}  // namespace qaf
