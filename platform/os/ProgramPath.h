#pragma once
// The path of the running program file.

#include <cstddef>

namespace platform {

// The absolute path of the program file into out (size bytes, terminator
// included). A path that does not fit, or none at all, gives "" and false:
// a cut path would name another file.
bool programPath(char* out, std::size_t size);

}  // namespace platform
