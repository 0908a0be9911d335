/*
 * Implements the reference-counted device that DirectSoundCreate hands out. A device shares one
 * mixer with the buffers it creates and, unless a capture mixer is set, owns the SDL output that
 * pulls sound from it. The capture mixer is process-wide state under its own mutex, read once as
 * each device is made.
 */
#include "platform/audio/SoundDevice.h"

#include "platform/audio/MixBuffer.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/SdlAudioDevice.h"

#include <mutex>

namespace platform {

namespace {

// Never destroyed, like the output registry: devices may be made and
// released from static constructors and destructors.
std::mutex& locCaptureMutex = *new std::mutex;
std::shared_ptr<Mixer>& locCaptureMixer = *new std::shared_ptr<Mixer>;

}  // namespace

void SoundDevice::setCaptureMixer(std::shared_ptr<Mixer> mixer) {
    std::lock_guard<std::mutex> guard(locCaptureMutex);
    // Devices made earlier hold their own reference, so a change here affects later
    // DirectSoundCreate calls only.
    locCaptureMixer = std::move(mixer);
}

Mixer* SoundDevice::mixerOf(IDirectSound* device) {
    // The cast gives null both for a null device and for another implementation of the interface.
    auto* own = dynamic_cast<SoundDevice*>(device);
    return own != nullptr ? own->myMixer.get() : nullptr;
}

SoundDevice::SoundDevice(std::shared_ptr<Mixer> mixer, std::unique_ptr<SdlAudioDevice> output)
    : myMixer(std::move(mixer)), myOutput(std::move(output)) {}

// Buffers still alive keep the mixer; only the output closes here.
SoundDevice::~SoundDevice() = default;

ULONG SoundDevice::AddRef() {
    return ++myRefs;
}

ULONG SoundDevice::Release() {
    // The count is kept in a local because the members are gone once delete this has run.
    const ULONG left = --myRefs;
    if (left == 0) {
        delete this;
    }
    return left;
}

HRESULT SoundDevice::CreateSoundBuffer(LPCDSBUFFERDESC desc, IDirectSoundBuffer** buffer, void* outer) {
    if (desc == nullptr || buffer == nullptr || outer != nullptr) {
        return DSERR_INVALIDPARAM;
    }
    return MixBuffer::create(myMixer, *desc, buffer);
}

HRESULT SoundDevice::DuplicateSoundBuffer(IDirectSoundBuffer* original, IDirectSoundBuffer** duplicate) {
    // Duplication needs the concrete buffer, so null and foreign buffers are both refused.
    auto* own = dynamic_cast<MixBuffer*>(original);
    if (own == nullptr || duplicate == nullptr) {
        return DSERR_INVALIDPARAM;
    }
    return own->duplicate(duplicate);
}

HRESULT SoundDevice::SetCooperativeLevel(HWND /*window*/, DWORD level) {
    if (level < DSSCL_NORMAL || level > DSSCL_WRITEPRIMARY) {
        return DSERR_INVALIDPARAM;
    }
    myLevel = level;
    return DS_OK;
}

}  // namespace platform

HRESULT DirectSoundCreate(LPCGUID device, IDirectSound** out, void* outer) {
    if (out == nullptr || outer != nullptr) {
        return DSERR_INVALIDPARAM;
    }
    *out = nullptr;
    // Only the default device, a null GUID, can be opened.
    if (device != nullptr) {
        return DSERR_NODRIVER;
    }
    std::shared_ptr<platform::Mixer> capture;
    {
        // The pointer is copied under the lock and used outside it, so setCaptureMixer is held up
        // only briefly.
        std::lock_guard<std::mutex> guard(platform::locCaptureMutex);
        capture = platform::locCaptureMixer;
    }
    if (capture) {
        *out = new platform::SoundDevice(std::move(capture), nullptr);
        return DS_OK;
    }
    // The output and the device share this mixer. If opening fails, it is freed on return and *out
    // stays null.
    auto mixer = std::make_shared<platform::Mixer>();
    auto output = platform::SdlAudioDevice::open(mixer);
    if (!output) {
        return DSERR_NODRIVER;
    }
    *out = new platform::SoundDevice(std::move(mixer), std::move(output));
    return DS_OK;
}
