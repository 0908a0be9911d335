#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace fs {

// A reader over one open file. Positions and sizes are in bytes from the
// start of the file.
class IRead {
public:
    virtual ~IRead() = default;

    // The underlying stream (null when closed).
    virtual std::FILE* file() = 0;
    // True when all n bytes were read (always for n = 0).
    virtual bool readExact(void* buffer, std::size_t n) = 0;
    // The number of bytes read, 0 at the end.
    virtual std::size_t read(void* buffer, std::size_t n) = 0;
    // origin 0 from the start, 1 from the current position, 2 from the end.
    virtual bool seek(std::int64_t offset, int origin) = 0;
    // The current position, -1 on error.
    virtual std::int64_t tell() = 0;
    // At or past the end, or without a stream.
    virtual bool eof() = 0;
    virtual std::uint32_t size() = 0;
};

}  // namespace fs
