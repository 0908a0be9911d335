#include "persist/LoadForUpdate.h"

#include "fs/FileSystem.h"

namespace persist {

Stored loadForUpdate(TextContext& context, const char* path, const char* className, std::set<std::uint32_t>& ids) {
    context.clear();
    ids.clear();
    if (path == nullptr || path[0] == '\0') {
        return Stored::NONE;
    }
    if (context.load(path, true, false)) {
        context.getAllKeys(className, ids);
    }
    if (!ids.empty()) {
        return Stored::LOADED;
    }
    context.clear();
    fs::IFileSystemImpl& disk = fs::disk();
    return disk.exists(path) && disk.stat(path).mySize > 0 ? Stored::UNREADABLE : Stored::NONE;
}

}  // namespace persist
