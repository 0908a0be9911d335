#pragma once

#include <cstdint>
#include <cstdio>
#include <map>

#include "core/String.h"
#include "fs/IRead.h"
#include "qaf/VirtualFile.h"

namespace qaf {

// The archive's directory: entry name (as stored) to entry.
class BaseDirectory {
public:
    BaseDirectory() = default;
    virtual ~BaseDirectory();
    BaseDirectory(const BaseDirectory&) = delete;
    BaseDirectory& operator=(const BaseDirectory&) = delete;

    // Checks the magic and reads what the version's header holds.
    virtual bool readHeader(fs::IRead& read) = 0;
    // Writes the version's magic (and, for version 1, the current time).
    virtual bool writeHeader(std::FILE* stream) = 0;

    // Reads the directory of the archive at archivePath from disk. Fails on
    // a short read, a name longer than 4095 bytes or an entry that lies
    // outside the archive file.
    bool read(const char* archivePath);
    void clear();

    // Entry by name as stored, or null.
    const VirtualFile* find(const core::String& name) const;

    std::map<core::String, VirtualFile*> myFiles;
};

}  // namespace qaf
