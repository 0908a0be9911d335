/*
 * Builds file paths in fixed-size buffers and makes the folders they need. userDataPath asks the
 * platform for a root, formats the folder, creates it, and only then writes the final path,
 * stopping at the first step that fails.
 */
#include "core/UserDataPath.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/os/Files.h"

namespace core {

namespace {

bool locMake(const std::string& path) {
    platform::MakeDirResult r = platform::makeDirectory(path.c_str());
    return r != platform::MakeDirResult::FAILED;
}

bool locMakeDirectories(const std::string& path) {
    if (locMake(path)) {
        return true;
    }
    std::size_t slash = path.find_last_of('/');
    // A slash at index 0 leaves no parent to make, which ends the recursion.
    if (slash == std::string::npos || slash < 1) {
        return false;
    }
    // The result is ignored because the retry decides. For "a/b/c" with only "a" present, this
    // makes "a/b" and the retry then makes "c".
    locMakeDirectories(path.substr(0, slash));
    return locMake(path);
}

}  // namespace

bool makeDirectories(const char* path) {
    if (path == nullptr || path[0] == '\0') {
        return false;
    }
    std::string copy = path;
    for (char& c : copy) {
        if (c == '\\') {
            c = '/';
        }
    }
    return locMakeDirectories(copy);
}

bool formatPath(char* out, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    int n = std::vsnprintf(out, MAX_PATH_LENGTH, format, args);
    va_end(args);
    // n leaves out the terminator, so 259 characters fit and 260 do not.
    if (n < 0 || static_cast<std::size_t>(n) >= MAX_PATH_LENGTH) {
        std::memset(out, 0, MAX_PATH_LENGTH);
        return false;
    }
    return true;
}

bool userDataPath(char* out, const char* fileName) {
    std::memset(out, 0, MAX_PATH_LENGTH);
    std::string root;
    if (!platform::userDataRoot(root)) {
        return false;
    }
    char folder[MAX_PATH_LENGTH];
    if (!formatPath(folder, "%s/%s", root.c_str(), "Talvane/dwek")) {
        return false;
    }
    if (!makeDirectories(folder)) {
        return false;
    }
    return formatPath(out, "%s/%s", folder, fileName != nullptr ? fileName : "");
}

}  // namespace core
