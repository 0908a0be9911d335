/*
 * Wraps the system calls that locate the user's data folder, make, examine and list paths, and
 * replace a file in one step. The functions share no state, and output parameters are reset before
 * the work starts. The replacement is the involved part: data goes to a temporary file, which is
 * flushed, closed and renamed over the target, and an error at any of these steps skips the
 * rename.
 */
#include "platform/os/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace platform {

bool userDataRoot(std::string& out) {
    out.clear();
    // A relative XDG_DATA_HOME is ignored, since it would name a different folder for each working
    // directory.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/') {
        out = xdg;
        return true;
    }
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0') {
        // getpwuid returns static storage that a later call may overwrite, so the path is copied
        // into out below and the pointer is not kept.
        struct passwd* pw = getpwuid(getuid());
        home = pw != nullptr ? pw->pw_dir : nullptr;
    }
    if (home == nullptr || home[0] == '\0') {
        return false;
    }
    out = home;
    // Trailing slashes go before the suffix is added: "/home/u//" gives "/home/u/.local/share".
    while (out.size() > 1 && out.back() == '/') {
        out.pop_back();
    }
    out += "/.local/share";
    return true;
}

MakeDirResult makeDirectory(const char* path) {
    if (path == nullptr || path[0] == '\0') {
        return MakeDirResult::FAILED;
    }
    if (mkdir(path, 0700) == 0) {
        return MakeDirResult::CREATED;
    }
    // Creating first and asking afterwards leaves no gap between a check and mkdir in which
    // another process could act. A missing parent is not created and ends as FAILED.
    if (errno == EEXIST) {
        struct stat st;
        if (stat(path, &st) == 0 && S_ISDIR(st.st_mode)) {
            return MakeDirResult::EXISTS;
        }
    }
    return MakeDirResult::FAILED;
}

bool fileExists(const char* path) {
    return path != nullptr && access(path, F_OK) == 0;
}

bool fileStat(const char* path, std::int64_t& mtime, std::uint64_t& size) {
    mtime = 0;
    size = 0;
    struct stat st;
    if (path == nullptr || stat(path, &st) != 0) {
        return false;
    }
    mtime = static_cast<std::int64_t>(st.st_mtime);
    size = static_cast<std::uint64_t>(st.st_size);
    return true;
}

bool listDirectory(const char* path, std::vector<DirEntry>& out) {
    out.clear();
    if (path == nullptr) {
        return false;
    }
    DIR* dir = opendir(path);
    if (dir == nullptr) {
        return false;
    }
    std::string base = path;
    while (struct dirent* e = readdir(dir)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) {
            continue;
        }
        DirEntry entry;
        entry.name = e->d_name;
        if (e->d_type == DT_DIR) {
            entry.isDirectory = true;
        } else if (e->d_type == DT_UNKNOWN) {
            // Some file systems report no entry type. lstat then decides without following a link;
            // if it fails, the entry stays listed as a file.
            struct stat st;
            std::string full = base + "/" + entry.name;
            entry.isDirectory = lstat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        }
        out.push_back(std::move(entry));
    }
    closedir(dir);
    std::sort(out.begin(), out.end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    return true;
}

namespace {

// write may take only a part: of 10000 bytes, a return of 4096 leaves 5904 for the next turn. On
// false, errno still holds the cause for the caller.
bool writeAll(int fd, const unsigned char* p, std::size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

std::string describe(const char* what, int err) {
    std::string s = what;
    s += ": ";
    s += std::strerror(err);
    return s;
}

}  // namespace

bool writeFileAtomic(const char* path, const void* data, std::size_t size, std::string& error, unsigned newFileMode) {
    error.clear();
    if (path == nullptr || path[0] == '\0') {
        error = "empty path";
        return false;
    }
    std::string target = path;
    // The temporary file sits beside the target because rename is atomic only within one file
    // system. mkostemp replaces the six X's in place, so temp then holds the real name.
    std::string temp = target + ".tmpXXXXXX";
    int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        error = describe("cannot create a temporary file", errno);
        return false;
    }
    // Keep the permissions of the file being replaced.
    struct stat st;
    mode_t mode = static_cast<mode_t>(newFileMode & 07777);
    if (stat(path, &st) == 0 && S_ISREG(st.st_mode)) {
        mode = st.st_mode & 07777;
    }
    bool ok = true;
    (void)fchmod(fd, mode);  // not fatal: the data is what matters
    // The data must be on disk before the rename, or a crash could leave the target's name on an
    // incomplete file.
    if (!writeAll(fd, static_cast<const unsigned char*>(data), size)) {
        error = describe("write failed", errno);
        ok = false;
    } else if (fsync(fd) != 0) {
        error = describe("flush to disk failed", errno);
        ok = false;
    }
    // The descriptor is closed in either case; testing ok second keeps the first error message.
    if (::close(fd) != 0 && ok) {
        error = describe("close failed", errno);
        ok = false;
    }
    if (ok && std::rename(temp.c_str(), path) != 0) {
        error = describe("rename failed", errno);
        ok = false;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    // Make the rename itself durable.
    std::string folder = target;
    // "a/b" gives "a", "/b" gives "/" and a bare "b" gives ".".
    std::size_t slash = folder.find_last_of('/');
    folder = slash == std::string::npos ? std::string(".") : (slash == 0 ? std::string("/") : folder.substr(0, slash));
    // A failure from here on is not reported, because the new file is already in place.
    int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        fsync(dfd);
        ::close(dfd);
    }
    return true;
}

std::int64_t now() {
    return static_cast<std::int64_t>(std::time(nullptr));
}

}  // namespace platform
