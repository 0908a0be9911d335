/*
 * Opens DirectSound and sets its primary buffer looping in PRIMARY_FORMAT. create runs _init and,
 * when a step fails, deletes the object, so the destructor does the clean-up for every partial
 * set-up. That works because _init leaves each pointer either valid or null.
 */
#include "sound/Device.h"

namespace sound {

// The derived fields have to agree with the others: 2 channels of 2 bytes make 4 bytes a frame,
// and 44100 x 4 = 176400 bytes a second.
const WAVEFORMATEX PRIMARY_FORMAT = {WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0};

Device* Device::create(HWND window) {
    Device* device = new Device();
    if (!device->_init(window)) {
        delete device;
        return nullptr;
    }
    return device;
}

Device::~Device() {
    // The primary buffer goes before the device object that made it.
    if (myPrimary != nullptr) {
        myPrimary->Release();
        myPrimary = nullptr;
    }
    if (myDirectSound != nullptr) {
        myDirectSound->Release();
        myDirectSound = nullptr;
    }
}

bool Device::_init(HWND window) {
    if (FAILED(DirectSoundCreate(nullptr, &myDirectSound, nullptr))) {
        myDirectSound = nullptr;
        return false;
    }
    // DirectSound allows SetFormat on the primary buffer only from priority level up, so this
    // comes first.
    if (FAILED(myDirectSound->SetCooperativeLevel(window, DSSCL_PRIORITY))) {
        return false;
    }
    DSBUFFERDESC desc{};
    desc.dwSize = sizeof(DSBUFFERDESC);
    desc.dwFlags = DSBCAPS_PRIMARYBUFFER;
    // A primary buffer must be described with size 0 and no format; the format is set separately
    // below.
    desc.dwBufferBytes = 0;
    desc.lpwfxFormat = nullptr;
    if (FAILED(myDirectSound->CreateSoundBuffer(&desc, &myPrimary, nullptr))) {
        myPrimary = nullptr;
        return false;
    }
    WAVEFORMATEX format{};
    if (FAILED(myPrimary->GetFormat(&format, sizeof(format), nullptr))) {
        return false;
    }
    if (format.wFormatTag != PRIMARY_FORMAT.wFormatTag || format.nChannels != PRIMARY_FORMAT.nChannels ||
        format.nSamplesPerSec != PRIMARY_FORMAT.nSamplesPerSec ||
        format.nAvgBytesPerSec != PRIMARY_FORMAT.nAvgBytesPerSec || format.nBlockAlign != PRIMARY_FORMAT.nBlockAlign ||
        format.wBitsPerSample != PRIMARY_FORMAT.wBitsPerSample || format.cbSize != PRIMARY_FORMAT.cbSize) {
        if (FAILED(myPrimary->SetFormat(&PRIMARY_FORMAT))) {
            return false;
        }
    }
    // A looping primary buffer keeps the output running with silence.
    return SUCCEEDED(myPrimary->Play(0, 0, DSBPLAY_LOOPING));
}

}  // namespace sound
