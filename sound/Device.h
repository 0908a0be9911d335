#pragma once
// The process's one sound device: the device object and its primary buffer.

#include "platform/audio/DirectSound.h"

namespace sound {

// The format the primary buffer must have: 44100 Hz, 16-bit stereo PCM. Its
// byte rate also turns stream positions into seconds.
extern const WAVEFORMATEX PRIMARY_FORMAT;

class Device {
public:
    // Null when the device cannot be set up; whatever was obtained is
    // released again.
    static Device* create(HWND window);

    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    IDirectSound* directSound() const { return myDirectSound; }
    IDirectSoundBuffer* primary() const { return myPrimary; }

private:
    Device() = default;
    bool _init(HWND window);

    IDirectSound* myDirectSound = nullptr;
    IDirectSoundBuffer* myPrimary = nullptr;
};

}  // namespace sound
