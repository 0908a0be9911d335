#include "platform/audio/SdlAudioDevice.h"

#include "platform/audio/Mixer.h"

#include <SDL.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace platform {

namespace {

// Never destroyed: the sound system closes its output from a static
// destructor at exit, in no fixed order with this file's statics.
std::mutex& locDevicesMutex = *new std::mutex;
std::vector<SdlAudioDevice*>& locDevices = *new std::vector<SdlAudioDevice*>;
bool locPaused = false;

}  // namespace

SdlAudioDevice::SdlAudioDevice(std::shared_ptr<Mixer> mixer) : myMixer(std::move(mixer)) {}

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::open(std::shared_ptr<Mixer> mixer) {
    if (!mixer || SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return nullptr;
    }
    std::unique_ptr<SdlAudioDevice> device(new SdlAudioDevice(std::move(mixer)));
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(Mixer::RATE);
    want.format = AUDIO_S16SYS;
    want.channels = static_cast<Uint8>(Mixer::CHANNELS);
    want.samples = static_cast<Uint16>(Mixer::BLOCK_FRAMES);
    want.callback = &SdlAudioDevice::_callback;
    want.userdata = device.get();
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts when the hardware differs, so the
    // mixer always renders exactly this format.
    device->myDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device->myDevice == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::lock_guard<std::mutex> guard(locDevicesMutex);
    locDevices.push_back(device.get());
    SDL_PauseAudioDevice(device->myDevice, locPaused ? 1 : 0);
    return device;
}

void SdlAudioDevice::pauseAll(bool paused) {
    std::lock_guard<std::mutex> guard(locDevicesMutex);
    locPaused = paused;
    for (SdlAudioDevice* device : locDevices) {
        device->setPaused(paused);
    }
}

bool SdlAudioDevice::allPaused() {
    std::lock_guard<std::mutex> guard(locDevicesMutex);
    return locPaused;
}

SdlAudioDevice::~SdlAudioDevice() {
    {
        std::lock_guard<std::mutex> guard(locDevicesMutex);
        locDevices.erase(std::remove(locDevices.begin(), locDevices.end(), this), locDevices.end());
    }
    // Closing waits for a running callback, so the mixer is not touched after.
    SDL_CloseAudioDevice(myDevice);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::setPaused(bool paused) {
    SDL_PauseAudioDevice(myDevice, paused ? 1 : 0);
}

void SdlAudioDevice::_callback(void* user, std::uint8_t* stream, int bytes) {
    auto* device = static_cast<SdlAudioDevice*>(user);
    auto* out = reinterpret_cast<std::int16_t*>(stream);
    std::uint32_t frames = static_cast<std::uint32_t>(bytes) / (Mixer::CHANNELS * 2);
    // Render in blocks no longer than the mixer's, so the play cursors never
    // run further ahead of the output than one block.
    while (frames > 0) {
        const std::uint32_t n = std::min(frames, Mixer::BLOCK_FRAMES);
        device->myMixer->render(out, n);
        out += n * Mixer::CHANNELS;
        frames -= n;
    }
}

}  // namespace platform
