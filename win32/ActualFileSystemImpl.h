#pragma once

#include <cstdint>

#include "fs/IFileSystemImpl.h"

namespace win32 {

// The disk file system: loose files relative to the working directory.
class ActualFileSystemImpl : public fs::IFileSystemImpl {
public:
    explicit ActualFileSystemImpl(std::uint8_t logFlags = 2) : myLogFlags(logFlags) {}

    // The one instance (logging switches 2), made on first use.
    static ActualFileSystemImpl& instance();

    std::uint32_t timeStamp() override;
    bool exists(const char* path) override;
    fs::Stat stat(const char* path) override;
    fs::IRead* openBinary(const char* path, bool recordMissing) override;
    // Entries sorted by name; symbolic links to folders are listed as files
    // and never descended into.
    void list(const char* directory, const char* filter, fs::Directory& node) override;

    // True when name passes the extension filter: it has a '.', the text
    // after its first '.' is not empty and occurs inside filter.
    static bool passesFilter(const char* name, const char* filter);

    // bit 0: log successful opens; bit 1: log failed opens to be recorded.
    std::uint8_t myLogFlags;

private:
    void addFindData(const char* name, bool isDirectory, const char* directory, const char* filter,
                     fs::Directory& node);
};

}  // namespace win32
