// Mixing cost of a full game scene: 87 static buffers (a quarter audible,
// the rest muted but advancing) and 3 streams, in 1024-frame blocks. One
// block is 23.2 ms of sound; "percent_of_realtime" is the time per block as a
// percentage of that.

#include "platform/audio/Mixer.h"
#include "platform/audio/DirectSound.h"
#include "platform/audio/MixBuffer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// Makes one 16-bit PCM buffer on the mixer and fills it with a sine wave of amplitude 8000. The
// caller owns the returned reference and must Release it.
IDirectSoundBuffer* makeBuffer(const std::shared_ptr<platform::Mixer>& mixer, WORD channels, DWORD rate, DWORD bytes,
                               DWORD flags) {
    const WORD align = static_cast<WORD>(channels * 2);
    // The fourth field is bytes per second: 22050 Hz mono gives 22050 * 2 = 44100, and 44100 Hz
    // stereo gives 44100 * 4 = 176400.
    WAVEFORMATEX f{WAVE_FORMAT_PCM, channels, rate, rate * align, align, 16, 0};
    DSBUFFERDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = flags;
    desc.dwBufferBytes = bytes;
    desc.lpwfxFormat = &f;
    IDirectSoundBuffer* b = nullptr;
    platform::MixBuffer::create(mixer, desc, &b);
    void* p = nullptr;
    DWORD n = 0;
    b->Lock(0, bytes, &p, &n, nullptr, nullptr, 0);
    auto* s = static_cast<std::int16_t*>(p);
    // Lock reports bytes, so n / 2 is the count of 16-bit samples, taken over both channels when
    // the buffer is stereo.
    for (DWORD i = 0; i < n / 2; ++i) {
        s[i] = static_cast<std::int16_t>(8000.0 * std::sin(i * 0.01));
    }
    b->Unlock(p, n, nullptr, 0);
    return b;
}

void BM_MixGameScene(benchmark::State& state) {
    auto mixer = std::make_shared<platform::Mixer>();
    std::vector<IDirectSoundBuffer*> buffers;
    for (int i = 0; i < 87; ++i) {
        // Mostly 22050 Hz mono effects, some 44100 Hz stereo, played at
        // pitches around 1.
        const bool stereo = i % 5 == 0;
        // By those rates a stereo buffer holds one second of sound and a mono one two seconds.
        IDirectSoundBuffer* b =
            makeBuffer(mixer, stereo ? 2 : 1, stereo ? 44100 : 22050, stereo ? 176400 : 88200, 0xEA);
        b->SetFrequency(static_cast<DWORD>(44100 * (0.9 + 0.005 * i)));
        // Volume is in hundredths of a decibel, so -600 is 6 dB down. Every fourth index from 0 to
        // 84 is audible, which makes 22 of the 87.
        b->SetVolume(i % 4 == 0 ? -600 : DSBVOLUME_MIN);
        b->SetPan(i % 3 == 0 ? 1250 : 0);
        b->Play(0, 0, DSBPLAY_LOOPING);
        buffers.push_back(b);
    }
    for (int i = 0; i < 3; ++i) {
        // At 4 bytes a frame, 409600 bytes are 102400 frames, about 2.3 seconds per loop.
        IDirectSoundBuffer* b = makeBuffer(mixer, 2, 44100, 409600, 0x10080);
        b->SetVolume(-300);
        b->Play(0, 0, DSBPLAY_LOOPING);
        buffers.push_back(b);
    }
    std::vector<std::int16_t> out(platform::Mixer::BLOCK_FRAMES * 2);
    double seconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        mixer->render(out.data(), platform::Mixer::BLOCK_FRAMES);
        benchmark::DoNotOptimize(out.data());
        // Only the render and the optimisation barrier fall between the two clock reads; the sum
        // feeds the counter below.
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double blockSeconds = static_cast<double>(platform::Mixer::BLOCK_FRAMES) / platform::Mixer::RATE;
    state.counters["percent_of_realtime"] = 100.0 * seconds / (static_cast<double>(state.iterations()) * blockSeconds);
    // The buffers go before the local mixer pointer leaves scope.
    for (IDirectSoundBuffer* b : buffers) {
        b->Release();
    }
}
BENCHMARK(BM_MixGameScene)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
