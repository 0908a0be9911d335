// dwek-md5: prints the MD5 digest of each file named, one line per file
// ("<32 hex digits>  <name>"), the same way md5sum does.

#include "core/Md5.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

void locUsage(std::FILE* out) {
    std::fputs(
        "usage: dwek-md5 FILE...\n"
        "Prints the MD5 digest of each FILE, as \"<digest>  <name>\".\n",
        out);
}

// Streams the file through the digest; false (with errno set) on failure.
bool locDigestFile(const char* path, char hex[33]) {
    std::FILE* file = std::fopen(path, "rb");
    if (!file) {
        return false;
    }
    // Small enough to stay in the first-level cache between the read and
    // the digest; a larger buffer only misses it.
    static unsigned char buffer[32 * 1024];
    core::Md5 md5;
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        md5.update(buffer, n);
    }
    const bool failed = std::ferror(file) != 0;
    const int error = errno;
    std::fclose(file);
    if (failed) {
        errno = error ? error : EIO;
        return false;
    }
    md5.final();
    core::Md5::toHex(md5.digest(), hex);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        locUsage(stdout);
        return 2;
    }
    if (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0) {
        locUsage(stdout);
        return 0;
    }
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        char hex[33];
        errno = 0;
        if (!locDigestFile(argv[i], hex)) {
            std::fprintf(stderr, "dwek-md5: %s: %s\n", argv[i], std::strerror(errno ? errno : EIO));
            status = 1;
            continue;
        }
        std::printf("%s  %s\n", hex, argv[i]);
    }
    return std::fflush(stdout) == 0 ? status : 1;
}
