/*
 * Mounts a version 1 archive as the current file system and reports the time stamp found in its
 * header.
 */
#include "qaf/v1/FileSystemImpl.h"

#include "core/Log.h"
#include "fs/FileSystem.h"

namespace qaf::v1 {

FileSystemImpl::FileSystemImpl(const char* archivePath) : BaseFileSystemImpl(archivePath, nullptr) {
    // The member directory is constructed after the base, so its address is stored here.
    myDirectory = &myDirectoryV1;
}

std::uint32_t FileSystemImpl::timeStamp() {
    return myDirectoryV1.myTimeStamp;
}

bool FileSystemImpl::create(const char* archivePath) {
    fs::releaseImpl();
    FileSystemImpl* impl = new FileSystemImpl(archivePath);
    bool ok = impl->myDirectory->read(impl->myArchivePath.text());
    if (!ok) {
        // The directory is a member, so its entries are freed along with the object.
        delete impl;
        impl = nullptr;
    }
    core::logMessage("%s(): %s", "qaf::v1::FileSystemImpl::create", archivePath);
    fs::locImpl = impl;
    return ok;
}

}  // namespace qaf::v1
