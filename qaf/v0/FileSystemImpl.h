#pragma once

#include <cstdint>

#include "qaf/BaseFileSystemImpl.h"
#include "qaf/v0/Directory.h"

namespace qaf::v0 {

// A mounted version-0 archive.
class FileSystemImpl : public BaseFileSystemImpl {
public:
    explicit FileSystemImpl(const char* archivePath);

    // Replaces the current file system (fs::locImpl) with the archive at
    // archivePath read as version 0; on failure fs::locImpl is null.
    static bool create(const char* archivePath = "dwek_demo.qaf");

    // Version 0 stores no stamp: the current time.
    std::uint32_t timeStamp() override;

    Directory myDirectoryV0;
};

}  // namespace qaf::v0
