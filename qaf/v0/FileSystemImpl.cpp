/*
 * Mounts a version 0 archive by reading its directory and installing the result as the current
 * file system.
 */
#include "qaf/v0/FileSystemImpl.h"

#include "core/Log.h"
#include "fs/FileSystem.h"
#include "platform/os/Files.h"

namespace qaf::v0 {

FileSystemImpl::FileSystemImpl(const char* archivePath) : BaseFileSystemImpl(archivePath, nullptr) {
    // Set here and not passed to the base constructor, because the member directory is constructed
    // after the base.
    myDirectory = &myDirectoryV0;
}

std::uint32_t FileSystemImpl::timeStamp() {
    return static_cast<std::uint32_t>(platform::now());
}

bool FileSystemImpl::create(const char* archivePath) {
    // The old file system goes before the new one is tried, so a failure does not bring it back.
    fs::releaseImpl();
    FileSystemImpl* impl = new FileSystemImpl(archivePath);
    bool ok = impl->myDirectory->read(impl->myArchivePath.text());
    if (!ok) {
        delete impl;
        impl = nullptr;
    }
    core::logMessage("%s(): %s", "qaf::v0::FileSystemImpl::create", archivePath);
    fs::locImpl = impl;
    return ok;
}

}  // namespace qaf::v0
