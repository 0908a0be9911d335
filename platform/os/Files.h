#pragma once
// File and folder services of the operating system: the per-user data folder,
// directory creation and listing, status queries and crash-safe writes.
// Everything above the layer reaches POSIX only through these functions.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// The per-user data root: $XDG_DATA_HOME when it is an absolute path, else
// $HOME/.local/share, else the password database's home plus /.local/share.
// False when no home folder can be found.
bool userDataRoot(std::string& out);

enum class MakeDirResult { CREATED, EXISTS, FAILED };

// Creates one directory (mode 0700). EXISTS also when a directory (or a
// symbolic link to one) is already there; a regular file of that name fails.
MakeDirResult makeDirectory(const char* path);

bool fileExists(const char* path);

// Modification time and size of a file; false (and zeros) when it cannot be
// examined.
bool fileStat(const char* path, std::int64_t& mtime, std::uint64_t& size);

struct DirEntry {
    std::string name;
    bool isDirectory = false;  // a real directory, never a link to one
};

// The entries of a directory without "." and "..", sorted by name (byte
// order). Symbolic links are reported as files, so a listing that recurses
// into directories never follows a link loop. False when the directory
// cannot be opened.
bool listDirectory(const char* path, std::vector<DirEntry>& out);

// Replaces the file at path with the given bytes: writes a temporary file in
// the same folder, flushes it to disk and renames it over the old one. On any
// failure the old file is left as it was, the temporary file is removed and
// error receives a short description. A replaced file keeps its permissions;
// a new one gets newFileMode (private to the user by default).
bool writeFileAtomic(const char* path, const void* data, std::size_t size, std::string& error,
                     unsigned newFileMode = 0600);

// Seconds since 1970.
std::int64_t now();

}  // namespace platform
