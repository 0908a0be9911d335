#pragma once
// An Ogg Vorbis source decoded while reading the file piecewise from the
// current file system (the music, from the archive).

#include "sound/VorbisStream.h"

#include <cstddef>

namespace fs {
class IRead;
}

namespace sound {

class VorbisFile final : public VorbisStream {
public:
    // Null when the file is missing (recorded) or not Ogg Vorbis.
    static VorbisFile* create(const char* path);
    ~VorbisFile() override;

    // The file callbacks of the decoder.
    static std::size_t _fileRead(void* dest, std::size_t size, std::size_t count, void* self);
    static int _fileSeek(void* self, ogg_int64_t offset, int origin);
    static int _fileClose(void* self);
    static long _fileTell(void* self);

private:
    VorbisFile() = default;
    bool _open(const char* path);

    fs::IRead* myRead = nullptr;
};

}  // namespace sound
