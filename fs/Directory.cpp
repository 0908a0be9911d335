/*
 * Fills a listing node by passing it to a file system, and deletes the child nodes it owns, which
 * frees the tree recursively.
 */
#include "fs/Directory.h"

#include "fs/FileSystem.h"

namespace fs {

Directory::Directory(const char* path, const char* filter, bool useDisk) : myPath(path), myUseDisk(useDisk) {
    if (useDisk || locImpl == nullptr) {
        disk().list(path, filter, *this);
    } else {
        locImpl->list(path, filter, *this);
    }
}

Directory::~Directory() {
    for (Directory* d : myDirectories) {
        delete d;
    }
    myDirectories.clear();
}

}  // namespace fs
