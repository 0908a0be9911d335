/*
 * Holds the mounted file system, with the disk as the fallback, and adds two read helpers. The
 * global pointer owns the mounted object, so releasing it deletes that object and lookups return
 * the disk again.
 */
#include "fs/FileSystem.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/Md5.h"
#include "fs/ScopedRead.h"

namespace fs {

IFileSystemImpl* locImpl = nullptr;

IFileSystemImpl* impl() {
    if (locImpl != nullptr) {
        return locImpl;
    }
    return &disk();
}

void releaseImpl() {
    delete locImpl;
    locImpl = nullptr;
}

bool readString(IRead& read, core::String& out) {
    unsigned char len[4];
    if (!read.readExact(len, 4)) {
        return false;
    }
    // Built byte by byte, so the host's byte order does not matter: 05 01 00 00 gives 261.
    std::uint32_t n = static_cast<std::uint32_t>(len[0]) | (static_cast<std::uint32_t>(len[1]) << 8) |
                      (static_cast<std::uint32_t>(len[2]) << 16) | (static_cast<std::uint32_t>(len[3]) << 24);
    char buffer[4096];
    if (n > sizeof(buffer) - 1) {
        return false;
    }
    if (!read.readExact(buffer, n)) {
        return false;
    }
    buffer[n] = '\0';
    // A NUL inside the stored bytes ends the text, as with any C string.
    out.assign(buffer);
    return true;
}

void md5File(char* out, const char* path) {
    // The fallback text goes in first, so each early return leaves it in place and only a complete
    // read replaces it.
    std::strcpy(out, "baadf00d");
    ScopedRead read(disk().openBinary(path, false));
    if (!read || read->size() == 0) {
        return;
    }
    std::vector<unsigned char> data(read->size());
    if (!read->readExact(data.data(), data.size())) {
        return;
    }
    core::Md5 md5;
    md5.update(data.data(), data.size());
    md5.final();
    core::Md5::toHex(md5.digest(), out);
}

}  // namespace fs
