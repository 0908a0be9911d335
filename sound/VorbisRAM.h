#pragma once
// An Ogg Vorbis source decoded from a copy of the whole file in memory, so
// that decoding never waits for file input (the drones).

#include "sound/VorbisStream.h"

#include <cstddef>
#include <cstdint>

namespace sound {

class VorbisRAM final : public VorbisStream {
public:
    // Null when the file is missing (recorded), empty or not Ogg Vorbis.
    static VorbisRAM* create(const char* path);
    ~VorbisRAM() override;

    // The memory callbacks of the decoder.
    static std::size_t _memRead(void* dest, std::size_t size, std::size_t count, void* self);
    static int _memSeek(void* self, ogg_int64_t offset, int origin);
    static int _memClose(void* self);
    static long _memTell(void* self);

private:
    VorbisRAM() = default;
    bool _open(const char* path);
    bool _loadFile(const char* path);
    void _free();

    // The copy, and the cursor as an offset into it. A seek may put the
    // cursor anywhere; reads take bytes only while it lies inside the copy.
    std::uint8_t* myBegin = nullptr;
    std::uint8_t* myEnd = nullptr;
    std::int64_t myCursor = 0;
};

}  // namespace sound
