/*
 * Loads an archive's directory from disk into a map from entry name to heap-allocated entry, which
 * the map owns. read() empties the map, lets the derived class check the header through
 * readHeader(), then takes a record count and that many records. A failure at any stage leaves the
 * map empty.
 */
#include "qaf/BaseDirectory.h"

#include <new>
#include <string>

#include "core/Log.h"
#include "fs/FileSystem.h"
#include "fs/ScopedRead.h"

namespace qaf {

BaseDirectory::~BaseDirectory() {
    clear();
}

// Deletes the entries before the map drops its pointers. Pointers handed out by find() dangle
// after this, and read() calls it too.
void BaseDirectory::clear() {
    for (auto& entry : myFiles) {
        delete entry.second;
    }
    myFiles.clear();
}

const VirtualFile* BaseDirectory::find(const core::String& name) const {
    auto it = myFiles.find(name);
    return it == myFiles.end() ? nullptr : it->second;
}

bool BaseDirectory::read(const char* archivePath) {
    clear();
    fs::ScopedRead read(fs::disk().openBinary(archivePath, true));
    if (!read) {
        return false;
    }
    // Must leave the reader just behind the header, because the little-endian record count is read
    // from there.
    if (!readHeader(*read.get())) {
        return false;
    }
    unsigned char b[4];
    if (!read->readExact(b, 4)) {
        return false;
    }
    std::uint32_t count = static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
                          (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
    const std::uint64_t archiveSize = read->size();
    for (std::uint32_t i = 0; i < count; ++i) {
        core::String name;
        VirtualFile entry;
        if (!readVirtualFile(*read.get(), name, entry)) {
            clear();
            return false;
        }
        // 64-bit sum: offset + size may wrap in 32 bits.
        if (static_cast<std::uint64_t>(entry.myOffset) + entry.mySize > archiveSize) {
            // With offset 0xFFFFFFF0 and size 0x20 the 64-bit sum is 0x100000010, while 32 bits
            // would wrap to 0x10 and look valid. An entry that ends exactly at the archive's end
            // is accepted.
            core::logMessage(
                "ERROR: %s(): %s", "qaf::BaseDirectory::read",
                core::String()
                    .format("entry %s (offset %u, size %u) lies outside the archive (%llu bytes)", name.text(),
                            entry.myOffset, entry.mySize, static_cast<unsigned long long>(archiveSize))
                    .text());
            clear();
            return false;
        }
        // The record has been read and range-checked by now, so skipping it keeps the reader
        // aligned on the next one.
        if (myFiles.count(name) != 0) {
            continue;  // the first entry of a name stays
        }
        VirtualFile* file = new (std::nothrow) VirtualFile(entry);
        if (file == nullptr) {
            core::logMessage("ERROR: %s(): %s", "qaf::BaseDirectory::read", "failed to allocate a VirtualFile entry!");
            clear();
            return false;
        }
        myFiles.emplace(name, file);
    }
    return true;
}

}  // namespace qaf
