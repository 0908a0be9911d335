#pragma once
// One static secondary buffer of a bank, played with a linear volume, a pan
// in [-1, 1] and a pitch.

#include "platform/audio/DirectSound.h"

namespace sound {

class Voice {
public:
    Voice() = default;
    ~Voice();
    Voice(const Voice&) = delete;
    Voice& operator=(const Voice&) = delete;

    // Plays the sample once from its start.
    bool play(float volume, float pan, float pitch);
    // Starts the sample looping; when it already plays, only changes its
    // volume, pan and frequency.
    bool playLooping(float volume, float pan, float pitch);

    IDirectSoundBuffer* buffer() const { return myBuffer; }
    // Takes ownership of the buffer (released by the destructor).
    void setBuffer(IDirectSoundBuffer* buffer);

private:
    bool _apply(float volume, float pan, float pitch);

    IDirectSoundBuffer* myBuffer = nullptr;
};

}  // namespace sound
