#include "platform/os/ProgramPath.h"

#include <unistd.h>

namespace platform {

bool programPath(char* out, std::size_t size) {
    if (out == nullptr || size == 0) {
        return false;
    }
    out[0] = '\0';
    // readlink cuts silently; a result that fills the buffer may be cut.
    const ssize_t n = ::readlink("/proc/self/exe", out, size);
    if (n <= 0 || static_cast<std::size_t>(n) >= size) {
        out[0] = '\0';
        return false;
    }
    out[n] = '\0';
    return true;
}

}  // namespace platform
