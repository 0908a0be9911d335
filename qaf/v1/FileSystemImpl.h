#pragma once

#include <cstdint>

#include "qaf/BaseFileSystemImpl.h"
#include "qaf/v1/Directory.h"

namespace qaf::v1 {

// A mounted version-1 archive.
class FileSystemImpl : public BaseFileSystemImpl {
public:
    explicit FileSystemImpl(const char* archivePath);

    // Replaces the current file system (fs::locImpl) with the archive at
    // archivePath read as version 1; on failure fs::locImpl is null.
    static bool create(const char* archivePath = "dwek_demo.qaf");

    // The stamp stored in the header.
    std::uint32_t timeStamp() override;

    Directory myDirectoryV1;
};

}  // namespace qaf::v1
