#pragma once

#include <cstdint>
#include <cstdio>

#include "fs/IRead.h"

namespace win32 {

// A reader over one disk file.
class ActualRead : public fs::IRead {
public:
    ActualRead() = default;
    ~ActualRead() override;
    ActualRead(const ActualRead&) = delete;
    ActualRead& operator=(const ActualRead&) = delete;

    // Opens path and measures it. switches: bit 0 logs successful opens,
    // bit 1 logs failed opens that are to be recorded.
    bool open(const char* path, std::uint8_t switches, bool recordMissing);

    std::FILE* file() override { return myFile; }
    bool readExact(void* buffer, std::size_t n) override;
    std::size_t read(void* buffer, std::size_t n) override;
    bool seek(std::int64_t offset, int origin) override;
    std::int64_t tell() override;
    bool eof() override;
    std::uint32_t size() override { return mySize; }

private:
    bool _openRead(const char* path, std::uint8_t switches, bool recordMissing);

    std::FILE* myFile = nullptr;
    std::uint32_t mySize = 0;
};

}  // namespace win32
