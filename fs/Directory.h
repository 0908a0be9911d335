#pragma once

#include <vector>

#include "core/String.h"

namespace fs {

// One node of a directory listing: its sub-directories (listed at once,
// recursively) and the full paths of its files, in listing order.
class Directory {
public:
    // Lists path with the disk file system when useDisk is set or no file
    // system is mounted, else with the mounted one.
    Directory(const char* path, const char* filter, bool useDisk);
    ~Directory();
    Directory(const Directory&) = delete;
    Directory& operator=(const Directory&) = delete;

    core::String myPath;
    bool myUseDisk;
    std::vector<Directory*> myDirectories;
    std::vector<core::String> myFiles;
};

}  // namespace fs
