#pragma once
// The per-user folder ("Talvane/dwek" under the user's data folder) and the
// fixed-size path buffers file names are built in.

#include <cstddef>

namespace core {

// Size of a path buffer, terminator included.
inline constexpr std::size_t MAX_PATH_LENGTH = 260;

// out (MAX_PATH_LENGTH bytes) receives the path of fileName in the per-user
// folder, which is created when missing. When the folder cannot be found or
// made, or the path would not fit, out is all zero bytes (an empty path that
// every later open rejects) and the result is false.
bool userDataPath(char* out, const char* fileName);

// Creates path and, when needed, its parents. Backslashes count as '/'. True
// when the directory exists afterwards.
bool makeDirectories(const char* path);

// printf-style formatting into out (MAX_PATH_LENGTH bytes). A result that
// does not fit is not cut: out is emptied and the result is false.
bool formatPath(char* out, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace core
