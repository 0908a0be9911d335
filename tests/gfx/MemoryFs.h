/*
 * Stands in for the real file system by serving reads from a map of path to contents. Constructing
 * a MemoryFs installs it in fs::locImpl and destroying it puts the previous one back, so nested
 * instances must end in reverse order. A test fills myFiles, runs the code under test, and can
 * then look at myOpens for the paths asked for. An open hands out a MemoryRead with its own
 * position.
 */
#pragma once
// A file system of files in memory, mounted as the current one for a test's
// lifetime; it records opens and missing files.

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "fs/FileSystem.h"
#include "fs/IFileSystemImpl.h"
#include "fs/IRead.h"

namespace gfxtest {

class MemoryRead : public fs::IRead {
public:
    // The bytes are copied, so an open reader is unaffected when the map entry changes or the
    // MemoryFs goes away.
    explicit MemoryRead(const std::string& data) : myData(data) {}
    std::FILE* file() override { return nullptr; }
    // A short read still moves the position: with 10 bytes left, asking for 16 copies 10, ends at
    // the end of the file and returns false.
    bool readExact(void* buffer, std::size_t n) override { return read(buffer, n) == n; }
    std::size_t read(void* buffer, std::size_t n) override {
        // This cannot wrap below zero, since read() and seek() both keep myAt at or below the
        // size.
        const std::size_t left = myData.size() - myAt;
        const std::size_t k = n < left ? n : left;
        std::memcpy(buffer, myData.data() + myAt, k);
        myAt += k;
        return k;
    }
    bool seek(std::int64_t offset, int origin) override {
        // Origins 0, 1 and any other value count from the start, the position and the end. In a 10
        // byte file, offset -4 from the end gives 6; a target of 11 is refused and the position
        // stays.
        const std::int64_t base = origin == 0   ? 0
                                  : origin == 1 ? static_cast<std::int64_t>(myAt)
                                                : static_cast<std::int64_t>(myData.size());
        const std::int64_t at = base + offset;
        if (at < 0 || at > static_cast<std::int64_t>(myData.size())) {
            return false;
        }
        myAt = static_cast<std::size_t>(at);
        return true;
    }
    std::int64_t tell() override { return static_cast<std::int64_t>(myAt); }
    // True as soon as the position reaches the end, without a failed read first, and at once for
    // an empty file.
    bool eof() override { return myAt >= myData.size(); }
    std::uint32_t size() override { return static_cast<std::uint32_t>(myData.size()); }

private:
    std::string myData;
    std::size_t myAt = 0;
};

class MemoryFs : public fs::IFileSystemImpl {
public:
    MemoryFs() {
        myPrevious = fs::locImpl;
        fs::locImpl = this;
    }
    ~MemoryFs() override { fs::locImpl = myPrevious; }

    std::uint32_t timeStamp() override { return 1; }
    bool exists(const char* path) override { return myFiles.count(path) > 0; }
    fs::Stat stat(const char* path) override {
        fs::Stat s;
        const auto it = myFiles.find(path);
        if (it != myFiles.end()) {
            s.mySize = static_cast<std::uint32_t>(it->second.size());
        }
        return s;
    }
    fs::IRead* openBinary(const char* path, bool recordMissing) override {
        // Recorded before the lookup, so failed and repeated opens are listed too, in order.
        myOpens.push_back(path);
        const auto it = myFiles.find(path);
        if (it == myFiles.end()) {
            if (recordMissing) {
                myMissing.insert(path);
            }
            return nullptr;
        }
        // No pointer is kept here, so the reader is the caller's to delete.
        return new MemoryRead(it->second);
    }
    void list(const char*, const char*, fs::Directory&) override {}

    std::map<std::string, std::string> myFiles;
    std::vector<std::string> myOpens;

private:
    fs::IFileSystemImpl* myPrevious;
};

}  // namespace gfxtest
