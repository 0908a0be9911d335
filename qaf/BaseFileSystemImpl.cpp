/*
 * Answers file queries from a mounted archive's directory: paths are lower-cased and looked up in
 * myDirectory, and openBinary() gives each caller a Read with its own stream on the archive. The
 * directory object is supplied by the derived class and must be set before the first lookup.
 */
#include "qaf/BaseFileSystemImpl.h"

#include <cstring>
#include <string>

#include "core/Log.h"
#include "fs/Directory.h"
#include "qaf/Read.h"

namespace qaf {

// "Data/Demo.QAF" becomes "Data/demo.qaf". Without a slash the whole string is lowered, and null
// gives an empty path.
core::String archiveFilePath(const char* archivePath) {
    std::string path = archivePath != nullptr ? archivePath : "";
    std::size_t slash = path.find_last_of('/');
    std::size_t from = slash == std::string::npos ? 0 : slash + 1;
    lowerAscii(path.data() + from);
    return core::String(path.c_str());
}

BaseFileSystemImpl::BaseFileSystemImpl(const char* archivePath, BaseDirectory* directory)
    : myArchivePath(archiveFilePath(archivePath)), myDirectory(directory) {}

// Leaves the lowered name in the caller's string, so that openBinary() can log the name that was
// really searched for.
const VirtualFile* BaseFileSystemImpl::_find(const char* path, core::String& lowered) const {
    lowered.assign(path != nullptr ? path : "");
    std::string copy = lowered.text();
    lowerAscii(copy.data());
    lowered.assign(copy.c_str());
    return myDirectory->find(lowered);
}

bool BaseFileSystemImpl::exists(const char* path) {
    core::String lowered;
    return _find(path, lowered) != nullptr;
}

// An unknown path returns the default Stat, with no error logged; use exists() to tell the cases
// apart.
fs::Stat BaseFileSystemImpl::stat(const char* path) {
    core::String lowered;
    fs::Stat st;
    if (const VirtualFile* file = _find(path, lowered)) {
        st.myTime = file->myTime;
        st.mySize = file->mySize;
    }
    return st;
}

// The caller owns the returned reader. It works on its own copy of the entry, so it does not point
// into the directory.
fs::IRead* BaseFileSystemImpl::openBinary(const char* path, bool recordMissing) {
    core::String lowered;
    const VirtualFile* file = _find(path, lowered);
    if (file == nullptr) {
        core::logIndent();
        core::logMessage("ERROR: %s(): %s", "qaf::BaseFileSystemImpl::openBinary",
                         core::String().format("directory did not include %s", lowered.text()).text());
        core::logOutdent();
        return nullptr;
    }
    Read* read = new Read(*file);
    if (read->_init(myArchivePath.text())) {
        return read;
    }
    delete read;
    core::logMessage("ERROR: %s(): %s", "qaf::BaseFileSystemImpl::openBinary",
                     core::String().format("failed to open %s", path).text());
    if (recordMissing) {
        myMissing.insert(core::String(path));
    }
    return nullptr;
}

void BaseFileSystemImpl::list(const char* directory, const char*, fs::Directory& node) {
    std::string prefix = directory != nullptr ? directory : "";
    lowerAscii(prefix.data());
    // The slash keeps "maps" from matching "maps2/a". A null or empty directory searches for names
    // that begin with "/".
    prefix += '/';
    core::String from(prefix.c_str());
    // Starts at the first name not below the prefix and stops at the first without it, which
    // relies on the map's order keeping names with a common prefix together.
    for (auto it = myDirectory->myFiles.lower_bound(from); it != myDirectory->myFiles.end(); ++it) {
        if (std::strncmp(it->first.text(), prefix.c_str(), prefix.size()) != 0) {
            break;
        }
        node.myFiles.push_back(it->first);
    }
}

}  // namespace qaf
