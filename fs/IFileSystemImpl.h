#pragma once

#include <cstdint>
#include <set>

#include "core/String.h"
#include "fs/Stat.h"

namespace fs {

class Directory;
class IRead;

// A source of files: the disk or the mounted data archive.
class IFileSystemImpl {
public:
    virtual ~IFileSystemImpl() = default;

    // The archive's stamp (version 1), else the current time (low 32 bits).
    virtual std::uint32_t timeStamp() = 0;
    virtual bool exists(const char* path) = 0;
    virtual Stat stat(const char* path) = 0;
    // A new reader owned by the caller, or null. With recordMissing a failed
    // open may be remembered in myMissing.
    virtual IRead* openBinary(const char* path, bool recordMissing) = 0;
    // Appends the entries of directory to node; filter is a list of
    // extensions or null.
    virtual void list(const char* directory, const char* filter, Directory& node) = 0;

    // Paths of required files that could not be opened.
    std::set<core::String> myMissing;
};

}  // namespace fs
