/*
 * Keeps one stdio stream in a single pointer, where null means nothing is held.
 */
#include "core/ScopedFile.h"

namespace core {

bool ScopedFile::open(const char* path, const char* mode) {
    close();
    if (!path || !mode) {
        return false;
    }
    myFile = std::fopen(path, mode);
    return myFile != nullptr;
}

bool ScopedFile::close() noexcept {
    if (!myFile) {
        return true;
    }
    const bool ok = std::fclose(myFile) == 0;
    // Cleared even when fclose fails: the stream is gone either way and must not be closed twice.
    myFile = nullptr;
    return ok;
}

std::FILE* ScopedFile::release() noexcept {
    std::FILE* file = myFile;
    myFile = nullptr;
    return file;
}

}  // namespace core
