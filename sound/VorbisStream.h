#pragma once
// The decoding shared by both Ogg Vorbis sources: the decoder state and the
// reads, seeks and positions over it. The derived source supplies the data
// and its four callbacks.

#include "sound/IStreamSource.h"

#include "platform/audio/VorbisFile.h"

namespace sound {

class VorbisStream : public IStreamSource {
public:
    ~VorbisStream() override;

    bool read(void* buffer, std::uint32_t bytes, std::uint32_t& got) override;
    bool readLooping(void* buffer, std::uint32_t bytes) override;
    bool seek(float seconds) override;
    std::uint32_t tellBytes() override;
    std::uint32_t totalBytes() override { return myTotalBytes; }

protected:
    VorbisStream() = default;
    // Opens the decoder over the data source; fills the format and the
    // total. False when the data is not Ogg Vorbis.
    bool _openDecoder(void* dataSource, const ov_callbacks& callbacks);
    // Clears the decoder, which calls the close callback. Derived sources
    // call it first in their destructors, while their data still exists.
    void _closeDecoder();

private:
    OggVorbis_File myState{};
    bool myDecoderOpen = false;
    std::uint32_t myTotalBytes = 0;
};

}  // namespace sound
