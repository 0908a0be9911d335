#pragma once
// Fuzz inputs reach the loaders as real files, so the disk reader is
// exercised too: one scratch file per process, rewritten for every input.

#include <unistd.h>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzzsupport {

inline const std::string& scratchPath(const char* suffix) {
    static const std::string path = [suffix] {
        const char* tmp = std::getenv("TMPDIR");
        std::string dir = tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp";
        return dir + "/dwek-fuzz-" + std::to_string(static_cast<long>(getpid())) + suffix;
    }();
    return path;
}

inline bool writeScratch(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        return false;
    }
    bool ok = size == 0 || std::fwrite(data, size, 1, f) == 1;
    return std::fclose(f) == 0 && ok;
}

// Removes the scratch file when the process ends.
struct ScratchCleanup {
    std::string path;
    ~ScratchCleanup() { std::remove(path.c_str()); }
};

}  // namespace fuzzsupport
