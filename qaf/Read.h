#pragma once

#include <cstdint>
#include <cstdio>

#include "fs/IRead.h"
#include "qaf/VirtualFile.h"

namespace qaf {

// A reader over one archive entry, with a stream of its own on the archive
// file. Positions are relative to the entry's first byte, and the reader
// never reads before the entry's start or past its end.
class Read : public fs::IRead {
public:
    explicit Read(const VirtualFile& file) : myFile(file) {}
    ~Read() override;
    Read(const Read&) = delete;
    Read& operator=(const Read&) = delete;

    // Opens the archive and moves to the entry's start.
    bool _init(const char* archivePath);

    std::FILE* file() override { return myStream; }
    bool readExact(void* buffer, std::size_t n) override;
    std::size_t read(void* buffer, std::size_t n) override;
    // A seek to a position before the entry's start fails; origins 1 and 2
    // fail outside [start, end]. A failed seek leaves the position alone.
    bool seek(std::int64_t offset, int origin) override;
    std::int64_t tell() override;
    bool eof() override;
    std::uint32_t size() override { return myFile.mySize; }

private:
    std::int64_t _start() const { return myFile.myOffset; }
    std::int64_t _end() const { return static_cast<std::int64_t>(myFile.myOffset) + myFile.mySize; }
    std::int64_t _position();

    VirtualFile myFile;
    std::FILE* myStream = nullptr;
};

}  // namespace qaf
