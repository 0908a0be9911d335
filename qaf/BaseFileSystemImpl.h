#pragma once

#include "core/String.h"
#include "fs/IFileSystemImpl.h"
#include "qaf/BaseDirectory.h"

namespace qaf {

// The mounted archive as a file system. Every path is lower-cased (ASCII)
// before it is looked up, byte-exact, in the directory.
class BaseFileSystemImpl : public fs::IFileSystemImpl {
public:
    BaseFileSystemImpl(const char* archivePath, BaseDirectory* directory);

    bool exists(const char* path) override;
    fs::Stat stat(const char* path) override;
    fs::IRead* openBinary(const char* path, bool recordMissing) override;
    // Every entry whose name starts with directory + '/', deeper ones
    // included; the filter is ignored and no sub-nodes are made.
    void list(const char* directory, const char* filter, fs::Directory& node) override;

    core::String myArchivePath;
    BaseDirectory* myDirectory;

protected:
    const VirtualFile* _find(const char* path, core::String& lowered) const;
};

// The archive path as it is opened: its file name lower-cased (the folder
// part is left alone, since Linux folders are case-sensitive).
core::String archiveFilePath(const char* archivePath);

}  // namespace qaf
