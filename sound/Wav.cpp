/*
 * Loads a wav file into a format and an owned block of sample bytes. load reads the whole file
 * into a temporary vector and _parse walks its chunks, copying what it keeps, so nothing points
 * into the vector afterwards. The walk ends at the first data chunk that has bytes in it. A failed
 * load leaves the object cleared.
 */
#include "sound/Wav.h"

#include "fs/FileSystem.h"
#include "fs/IRead.h"
#include "fs/ScopedRead.h"

#include <cstring>
#include <new>
#include <vector>

namespace sound {

namespace {

// Builds the little-endian value byte by byte, so p needs no alignment; the casts keep the shift
// by 24 out of signed int.
std::uint32_t locU32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint16_t locU16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

}  // namespace

Wav::~Wav() {
    clear();
}

void Wav::clear() {
    delete[] myData;
    myData = nullptr;
    myDataSize = 0;
    myFormat = WAVEFORMATEX{};
}

bool Wav::load(const char* path) {
    clear();
    fs::ScopedRead read(fs::impl()->openBinary(path, true));
    if (read.get() == nullptr) {
        return false;
    }
    const std::uint32_t size = read.get()->size();
    if (size == 0) {
        return false;
    }
    std::vector<std::uint8_t> bytes;
    try {
        bytes.resize(size);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (!read.get()->readExact(bytes.data(), size)) {
        return false;
    }
    return _parse(bytes.data(), size);
}

bool Wav::_parse(const std::uint8_t* bytes, std::uint32_t size) {
    clear();
    if (size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0) {
        return false;
    }
    // 64-bit offsets: a chunk size near 4 GiB cannot wrap round.
    std::uint64_t end = 8 + static_cast<std::uint64_t>(locU32(bytes + 4));
    // A header claiming more than the file holds is cut to the real size, which keeps the walk
    // inside bytes.
    if (end > size) {
        end = size;
    }
    std::uint64_t pos = 12;
    while (pos + 8 <= end) {
        const std::uint8_t* id = bytes + pos;
        const std::uint64_t chunkSize = locU32(bytes + pos + 4);
        const std::uint64_t start = pos + 8;
        // A chunk running past the end stops the walk, and the load fails.
        if (start + chunkSize > end) {
            break;
        }
        const std::uint8_t* chunk = bytes + start;
        if (std::memcmp(id, "fmt ", 4) == 0) {
            if (chunkSize < 16) {
                clear();
                return false;
            }
            myFormat.wFormatTag = locU16(chunk);
            myFormat.nChannels = locU16(chunk + 2);
            myFormat.nSamplesPerSec = locU32(chunk + 4);
            myFormat.nAvgBytesPerSec = locU32(chunk + 8);
            myFormat.nBlockAlign = locU16(chunk + 12);
            myFormat.wBitsPerSample = locU16(chunk + 14);
            // Bytes beyond the first 16 are not kept, so no extra format data is announced.
            myFormat.cbSize = 0;
        } else if (std::memcmp(id, "data", 4) == 0) {
            delete[] myData;
            myData = nullptr;
            myDataSize = 0;
            if (chunkSize > 0) {
                myData = new (std::nothrow) std::uint8_t[chunkSize];
                if (myData == nullptr) {
                    clear();
                    return false;
                }
                std::memcpy(myData, chunk, chunkSize);
                myDataSize = static_cast<std::uint32_t>(chunkSize);
            }
        }
        if (myDataSize > 0) {
            return true;
        }
        // Chunks are padded to even length: 5 bytes starting at 20 put the next header at 20 + 5 +
        // 1 = 26.
        pos = start + chunkSize + (chunkSize & 1);
    }
    clear();
    return false;
}

}  // namespace sound
