#pragma once
// Holds one open buffered file and closes it at the end of its scope.

#include <cstdio>

namespace core {

class ScopedFile {
public:
    constexpr explicit ScopedFile(std::FILE* file = nullptr) noexcept : myFile(file) {}
    ~ScopedFile() { close(); }
    ScopedFile(const ScopedFile&) = delete;
    ScopedFile& operator=(const ScopedFile&) = delete;

    // Closes any file held, then opens path; false when it cannot.
    bool open(const char* path, const char* mode);
    // Closes the file when one is open; returns fclose's success.
    bool close() noexcept;
    // Hands the file over; the holder no longer closes it.
    std::FILE* release() noexcept;

    std::FILE* get() const noexcept { return myFile; }
    bool isOpen() const noexcept { return myFile != nullptr; }
    explicit operator bool() const noexcept { return myFile != nullptr; }

private:
    std::FILE* myFile;
};

}  // namespace core
