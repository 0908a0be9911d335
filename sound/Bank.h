#pragma once
// One effect sample in a static buffer, with its voices (one in this game:
// playing a bank again restarts it).

#include "platform/audio/DirectSound.h"
#include "sound/Voice.h"

#include <cstdint>

namespace sound {

class Bank {
public:
    // A bank for a wav file, of one voice unless asked otherwise (the
    // further voices are duplicates sharing the sample); null when anything
    // fails.
    static Bank* create(const char* path, IDirectSound* directSound, std::uint32_t voiceCount = 1);
    // A static buffer holding the wav's samples; null on failure.
    static IDirectSoundBuffer* load(const char* path, IDirectSound* directSound);

    ~Bank();
    Bank(const Bank&) = delete;
    Bank& operator=(const Bank&) = delete;

    // The first idle voice, else the quietest busy one; null without voices.
    Voice* pickVoice();
    // Stops every voice in order; false at the first Stop that fails.
    bool stop();
    bool isPlaying();

    std::uint32_t voiceCount() const { return myVoiceCount; }
    Voice& voice(std::uint32_t index) { return myVoices[index]; }

private:
    explicit Bank(std::uint32_t voiceCount);
    bool _makeVoices(IDirectSound* directSound, IDirectSoundBuffer* buffer);

    std::uint32_t myVoiceCount;
    Voice* myVoices;
};

}  // namespace sound
