/*
 * Decodes Vorbis from a heap copy of the file. create loads everything through _loadFile, then
 * opens the decoder with callbacks that imitate stdio over the range from myBegin to myEnd,
 * sharing one cursor. _memClose frees the copy, so the decoder must be closed before the object
 * lets go of its memory.
 */
#include "sound/VorbisRAM.h"

#include "fs/FileSystem.h"
#include "fs/IRead.h"
#include "fs/ScopedRead.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace sound {

VorbisRAM* VorbisRAM::create(const char* path) {
    auto* source = new VorbisRAM();
    source->myName = path;
    if (!source->_open(path)) {
        delete source;
        return nullptr;
    }
    return source;
}

VorbisRAM::~VorbisRAM() {
    _closeDecoder();
    _free();
}

void VorbisRAM::_free() {
    delete[] myBegin;
    myBegin = nullptr;
    myEnd = nullptr;
    myCursor = 0;
}

bool VorbisRAM::_loadFile(const char* path) {
    _free();
    fs::ScopedRead read(fs::impl()->openBinary(path, true));
    if (read.get() == nullptr) {
        return false;
    }
    const std::uint32_t size = read.get()->size();
    if (size == 0) {
        return false;
    }
    myBegin = new (std::nothrow) std::uint8_t[size];
    if (myBegin == nullptr) {
        return false;
    }
    myEnd = myBegin + size;
    myCursor = 0;
    // A short read drops the whole copy, so the decoder never sees a partly filled buffer.
    if (!read.get()->readExact(myBegin, size)) {
        _free();
        return false;
    }
    return true;
}

bool VorbisRAM::_open(const char* path) {
    if (!_loadFile(path)) {
        return false;
    }
    const ov_callbacks callbacks = {&VorbisRAM::_memRead, &VorbisRAM::_memSeek, &VorbisRAM::_memClose,
                                    &VorbisRAM::_memTell};
    return _openDecoder(this, callbacks);
}

std::size_t VorbisRAM::_memRead(void* dest, std::size_t size, std::size_t count, void* self) {
    auto* source = static_cast<VorbisRAM*>(self);
    if (source->myBegin == nullptr) {
        return 0;
    }
    const std::int64_t length = source->myEnd - source->myBegin;
    // After a seek outside the copy, the read reports end of data instead of touching memory
    // beyond it.
    if (source->myCursor < 0 || source->myCursor >= length) {
        return 0;
    }
    std::size_t n = size * count;
    const std::size_t left = static_cast<std::size_t>(length - source->myCursor);
    // With 100 bytes and the cursor at 90, a request for 1 * 32 copies 10 and moves the cursor to
    // 100.
    if (n > left) {
        n = left;
    }
    std::memcpy(dest, source->myBegin + source->myCursor, n);
    source->myCursor += static_cast<std::int64_t>(n);
    return n;
}

int VorbisRAM::_memSeek(void* self, ogg_int64_t offset, int origin) {
    auto* source = static_cast<VorbisRAM*>(self);
    const std::int64_t length = source->myEnd - source->myBegin;
    std::int64_t place = 0;
    switch (origin) {
    case SEEK_SET:
        place = offset;
        break;
    case SEEK_CUR:
        place = source->myCursor + offset;
        break;
    case SEEK_END:
        place = length + offset;
        break;
    default:
        return -1;
    }
    // The cursor moves even when the result is -1: in a 100-byte copy, SEEK_END with offset 0
    // returns -1, yet _memTell then gives 100, which is how the decoder learns the length.
    source->myCursor = place;
    return place >= 0 && place < length ? 0 : -1;
}

int VorbisRAM::_memClose(void* self) {
    static_cast<VorbisRAM*>(self)->_free();
    return 0;
}

long VorbisRAM::_memTell(void* self) {
    return static_cast<long>(static_cast<VorbisRAM*>(self)->myCursor);
}

}  // namespace sound
