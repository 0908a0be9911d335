/*
 * Serves file requests straight from the disk through the platform layer, with one shared instance
 * that fs::disk() hands out. Opening goes through ActualRead, which does the logging, while the
 * names of files that could not be opened gather in myMissing if the caller asks for it. Listing
 * fills an fs::Directory node: files become paths and folders become child nodes.
 */
#include "win32/ActualFileSystemImpl.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/String.h"
#include "fs/Directory.h"
#include "fs/FileSystem.h"
#include "platform/os/Files.h"
#include "win32/ActualRead.h"

namespace win32 {

ActualFileSystemImpl& ActualFileSystemImpl::instance() {
    // Being a local static, it is built by the first call, so callers in other static initialisers
    // can already use it.
    static ActualFileSystemImpl locInstance(2);
    return locInstance;
}

std::uint32_t ActualFileSystemImpl::timeStamp() {
    return static_cast<std::uint32_t>(platform::now());
}

bool ActualFileSystemImpl::exists(const char* path) {
    return platform::fileExists(path);
}

fs::Stat ActualFileSystemImpl::stat(const char* path) {
    fs::Stat st;
    std::int64_t mtime = 0;
    std::uint64_t size = 0;
    if (platform::fileStat(path, mtime, size)) {
        st.myTime = mtime;
        st.mySize = static_cast<std::uint32_t>(size);
    }
    return st;
}

fs::IRead* ActualFileSystemImpl::openBinary(const char* path, bool recordMissing) {
    ActualRead* read = new ActualRead();
    if (read->open(path, myLogFlags, recordMissing)) {
        return read;
    }
    // A reader can fail after its stream was opened, when measuring the size fails; deleting it
    // closes that stream.
    delete read;
    if (recordMissing && path != nullptr) {
        myMissing.insert(core::String(path));
    }
    return nullptr;
}

bool ActualFileSystemImpl::passesFilter(const char* name, const char* filter) {
    if (filter == nullptr) {
        return true;
    }
    // The search takes the first dot: "a.tar.gz" is tested as "tar.gz", which filter "gz" does not
    // contain, so the name fails.
    const char* dot = std::strchr(name, '.');
    if (dot == nullptr || dot[1] == '\0') {
        return false;
    }
    return std::strstr(filter, dot + 1) != nullptr;
}

void ActualFileSystemImpl::list(const char* directory, const char* filter, fs::Directory& node) {
    std::vector<platform::DirEntry> entries;
    if (directory == nullptr || !platform::listDirectory(directory, entries)) {
        return;
    }
    for (const platform::DirEntry& e : entries) {
        if (passesFilter(e.name.c_str(), filter)) {
            addFindData(e.name.c_str(), e.isDirectory, directory, filter, node);
        }
    }
}

void ActualFileSystemImpl::addFindData(const char* name, bool isDirectory, const char* directory, const char* filter,
                                       fs::Directory& node) {
    // With a null filter these two pass, and a node for "." would name the same folder again.
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) {
        return;
    }
    std::string full = std::string(directory) + "/" + name;
    if (isDirectory) {
        node.myDirectories.push_back(new fs::Directory(full.c_str(), filter, node.myUseDisk));
    } else {
        node.myFiles.push_back(core::String(full.c_str()));
    }
}

}  // namespace win32

namespace fs {

IFileSystemImpl& disk() {
    return win32::ActualFileSystemImpl::instance();
}

}  // namespace fs
