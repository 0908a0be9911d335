#pragma once
// A PCM wav file read into memory while a bank loads.

#include "platform/audio/DirectSound.h"

#include <cstdint>

namespace sound {

class Wav {
public:
    Wav() = default;
    ~Wav();
    Wav(const Wav&) = delete;
    Wav& operator=(const Wav&) = delete;

    // Reads the whole file through the current file system (a missing file
    // is recorded) and parses it. False for an empty, unopenable, short or
    // unparsable file.
    bool load(const char* path);
    void clear();

    std::uint32_t dataSize() const { return myDataSize; }
    const WAVEFORMATEX& format() const { return myFormat; }
    const std::uint8_t* data() const { return myData; }

    // Walks the RIFF chunks of a whole file in memory.
    bool _parse(const std::uint8_t* bytes, std::uint32_t size);

private:
    std::uint32_t myDataSize = 0;
    WAVEFORMATEX myFormat{};
    std::uint8_t* myData = nullptr;
};

}  // namespace sound
