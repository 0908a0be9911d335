#pragma once
// The DirectSound-shaped device object: creates buffers on a mixer that an
// SDL audio output feeds. DirectSoundCreate makes one.

#include "platform/audio/DirectSound.h"

#include <atomic>
#include <memory>

namespace platform {

class Mixer;
class SdlAudioDevice;

class SoundDevice final : public IDirectSound {
public:
    // Test seam: while a mixer is set, DirectSoundCreate builds its device on
    // that mixer and opens no output; the test renders the mixer itself.
    // Pass null to go back to the real output.
    static void setCaptureMixer(std::shared_ptr<Mixer> mixer);

    // The mixer behind a device made by DirectSoundCreate (null for others).
    static Mixer* mixerOf(IDirectSound* device);

    SoundDevice(std::shared_ptr<Mixer> mixer, std::unique_ptr<SdlAudioDevice> output);

    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT CreateSoundBuffer(LPCDSBUFFERDESC desc, IDirectSoundBuffer** buffer, void* outer) override;
    HRESULT DuplicateSoundBuffer(IDirectSoundBuffer* original, IDirectSoundBuffer** duplicate) override;
    HRESULT SetCooperativeLevel(HWND window, DWORD level) override;

    Mixer& mixer() { return *myMixer; }
    bool hasOutput() const { return myOutput != nullptr; }

private:
    ~SoundDevice() override;

    std::shared_ptr<Mixer> myMixer;
    std::unique_ptr<SdlAudioDevice> myOutput;
    std::atomic<ULONG> myRefs{1};
    DWORD myLevel = 0;
};

}  // namespace platform
