#pragma once
// Holds a sound device's mixer lock for a scope, so that buffers started
// inside it begin on the same output sample. Does nothing for a null device.

#include "platform/audio/DirectSound.h"

namespace platform {

class Mixer;

class MixerLock {
public:
    explicit MixerLock(IDirectSound* device);
    ~MixerLock();
    MixerLock(const MixerLock&) = delete;
    MixerLock& operator=(const MixerLock&) = delete;

private:
    Mixer* myMixer;
};

}  // namespace platform
