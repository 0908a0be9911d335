#pragma once
// The SDL2 audio output that feeds the software mixer: 44100 Hz, 16-bit
// stereo, blocks of 1024 frames. It holds its own reference on SDL's audio
// subsystem, so it may outlive the window shell's SDL shutdown order.

#include <cstdint>
#include <memory>

namespace platform {

class Mixer;

class SdlAudioDevice {
public:
    // Null when the audio subsystem or the output cannot be opened.
    static std::unique_ptr<SdlAudioDevice> open(std::shared_ptr<Mixer> mixer);

    // Pauses or resumes every open output, and outputs opened later (the
    // application pauses sound while it is inactive).
    static void pauseAll(bool paused);
    static bool allPaused();

    ~SdlAudioDevice();
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    void setPaused(bool paused);
    Mixer& mixer() { return *myMixer; }

private:
    explicit SdlAudioDevice(std::shared_ptr<Mixer> mixer);
    static void _callback(void* user, std::uint8_t* stream, int bytes);

    std::shared_ptr<Mixer> myMixer;
    std::uint32_t myDevice = 0;
};

}  // namespace platform
