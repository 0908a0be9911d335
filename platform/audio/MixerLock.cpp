/*
 * Holds the mutex of the mixer behind a device from construction to destruction; a device
 * SoundDevice::mixerOf does not recognise locks nothing.
 */
#include "platform/audio/MixerLock.h"

#include "platform/audio/Mixer.h"
#include "platform/audio/SoundDevice.h"

namespace platform {

MixerLock::MixerLock(IDirectSound* device) : myMixer(device != nullptr ? SoundDevice::mixerOf(device) : nullptr) {
    if (myMixer != nullptr) {
        myMixer->mutex().lock();
    }
}

MixerLock::~MixerLock() {
    if (myMixer != nullptr) {
        myMixer->mutex().unlock();
    }
}

}  // namespace platform
