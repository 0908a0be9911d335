/*
 * Tells whether saving over a stored text file would lose something, and can set that file aside
 * first. loadForUpdate judges the file by the object ids it yields for one class, and leaves the
 * context filled only when there is at least one. The caller acts on that result and calls
 * keepAside before it saves over a file that gave less than it held.
 */
#include "persist/LoadForUpdate.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "fs/FileSystem.h"
#include "fs/ScopedRead.h"
#include "platform/os/Files.h"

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
        return context.damaged() ? Stored::DAMAGED : Stored::LOADED;
    }
    // A file that parses cleanly but holds only other classes also gives no ids, so it ends here
    // as UNREADABLE unless its size is zero.
    context.clear();
    fs::IFileSystemImpl& disk = fs::disk();
    return disk.exists(path) && disk.stat(path).mySize > 0 ? Stored::UNREADABLE : Stored::NONE;
}

namespace {

bool copyFile(const char* from, const char* to, std::string& error) {
    fs::ScopedRead read(fs::disk().openBinary(from, false));
    if (!read) {
        error = "cannot open it";
        return false;
    }
    std::vector<char> bytes(read->size());
    if (!read->readExact(bytes.data(), bytes.size())) {
        error = "cannot read it";
        return false;
    }
    return platform::writeFileAtomic(to, bytes.data(), bytes.size(), error);
}

}  // namespace

std::string keepAside(const char* path, Aside how, std::string& error) {
    const std::string base = std::string(path) + ".unreadable";
    if (how == Aside::MOVE_REPLACING) {
        if (std::rename(path, base.c_str()) != 0) {
            error = std::strerror(errno);
            return {};
        }
        return base;
    }
    // Only a taken name leads to the next one. A copy or rename that fails ends the search at
    // once, with its reason in error.
    for (int i = 0; i < 100; ++i) {
        const std::string aside = i == 0 ? base : base + std::to_string(i);
        if (platform::fileExists(aside.c_str())) {
            continue;
        }
        if (how == Aside::COPY_NUMBERED) {
            if (!copyFile(path, aside.c_str(), error)) {
                return {};
            }
        } else if (std::rename(path, aside.c_str()) != 0) {
            error = std::strerror(errno);
            return {};
        }
        return aside;
    }
    error = "every name up to " + base + "99 is taken";
    return {};
}

}  // namespace persist
