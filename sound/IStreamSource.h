#pragma once
// A source of 16-bit little-endian signed PCM for a streaming voice.

#include "core/String.h"
#include "platform/audio/DirectSound.h"

#include <cstdint>

namespace sound {

class IStreamSource {
public:
    virtual ~IStreamSource() = default;
    // Decodes up to bytes; at the end of the stream got falls short and the
    // result is still true.
    virtual bool read(void* buffer, std::uint32_t bytes, std::uint32_t& got) = 0;
    // Fills exactly bytes, going back to 0 s whenever the stream ends.
    virtual bool readLooping(void* buffer, std::uint32_t bytes) = 0;
    // Goes to seconds modulo the stream's length.
    virtual bool seek(float seconds) = 0;
    // Decoded position and length in bytes; 0 when the decoder cannot tell.
    virtual std::uint32_t tellBytes() = 0;
    virtual std::uint32_t totalBytes() = 0;

    std::uint32_t myChunkSize = 4096;
    WAVEFORMATEX myFormat{};
    // The file decoded, for log lines; empty when the source has none.
    core::String myName;
};

}  // namespace sound
