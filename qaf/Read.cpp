/*
 * Presents one archive entry as if it were a file of its own. _init() opens the archive and seeks
 * to the entry; after that the stream's real position is the sole record of where the reader
 * stands, and the other methods convert it to and from the range [_start(), _end()).
 */
#include "qaf/Read.h"

#include <cstdint>
#include <limits>

#include "core/Log.h"
#include "core/String.h"

namespace qaf {

Read::~Read() {
    if (myStream != nullptr) {
        std::fclose(myStream);
        myStream = nullptr;
    }
}

// On failure the stream may stay open until the destructor closes it, so a reader whose _init()
// failed should just be deleted.
bool Read::_init(const char* archivePath) {
    myStream = archivePath != nullptr ? std::fopen(archivePath, "rbe") : nullptr;
    if (myStream == nullptr) {
        return false;
    }
    if (fseeko(myStream, static_cast<off_t>(_start()), SEEK_SET) != 0) {
        core::logMessage("%s(): %s", "qaf::Read::_init",
                         core::String().format("initial seek failure (%s)", archivePath).text());
        return false;
    }
    return _position() == _start();
}

std::int64_t Read::_position() {
    if (myStream == nullptr) {
        return -1;
    }
    return static_cast<std::int64_t>(ftello(myStream));
}

// Clamps the request to the entry's end: for an entry at 100 with size 50, asking for 64 bytes at
// position 140 returns 10. A missing stream gives position -1, which is below any start, so 0 is
// returned.
std::size_t Read::read(void* buffer, std::size_t n) {
    std::int64_t pos = _position();
    if (pos < _start() || pos >= _end() || n == 0) {
        return 0;
    }
    std::uint64_t left = static_cast<std::uint64_t>(_end() - pos);
    if (n > left) {
        n = static_cast<std::size_t>(left);
    }
    return std::fread(buffer, 1, n, myStream);
}

// A short read returns false but has already moved the position past the bytes it got.
bool Read::readExact(void* buffer, std::size_t n) {
    if (n == 0) {
        return myStream != nullptr;
    }
    return read(buffer, n) == n;
}

bool Read::seek(std::int64_t offset, int origin) {
    if (myStream == nullptr) {
        return false;
    }
    constexpr std::int64_t MAX = std::numeric_limits<std::int64_t>::max();
    std::int64_t target = 0;
    switch (origin) {
    case 0:
        // Only the start is enforced here. With start 100 and size 50, seek(60, 0) lands on 160;
        // read() then returns 0 and eof() is true.
        if (offset < 0 || offset > MAX - _start()) {
            return false;
        }
        target = _start() + offset;
        break;
    case 1:
    case 2: {
        // Origin 2 counts from the entry's end, not the archive's: with end 150, an offset of -10
        // gives 140, which tell() reports as 40.
        std::int64_t base = origin == 1 ? _position() : _end();
        if (base < 0) {
            return false;
        }
        // Both bounds are 32-bit, so a target outside them is caught without
        // overflow once offset is clamped to a safe range.
        if (offset < -(std::int64_t(1) << 40) || offset > (std::int64_t(1) << 40)) {
            return false;
        }
        target = base + offset;
        if (target < _start() || target > _end()) {
            return false;
        }
        break;
    }
    default:
        return false;
    }
    if (target > std::numeric_limits<off_t>::max()) {
        return false;
    }
    return fseeko(myStream, static_cast<off_t>(target), SEEK_SET) == 0;
}

std::int64_t Read::tell() {
    std::int64_t pos = _position();
    return pos < 0 ? -1 : pos - _start();
}

bool Read::eof() {
    std::int64_t pos = _position();
    return pos < 0 || pos >= _end();
}

}  // namespace qaf
