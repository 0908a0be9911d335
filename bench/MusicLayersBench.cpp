// Per-frame cost of the mission-wide sound layers: the eight adrenaline
// layers fading, the announcer with its reactor hum and the footsteps, on a
// sound system over a capture mixer; and the mixer rendering those nine
// looping voices, as a percentage of real time per 1024-frame block.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "model/Hero.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/SoundDevice.h"
#include "sound/Bank.h"
#include "sound/Device.h"
#include "sound/System.h"
#include "vc/audio/Adrenaline.h"
#include "vc/audio/Annix.h"
#include "vc/audio/HeroFeet.h"
#include "vc/audio/IHeroSteps.h"
#include "vc/audio/SoundSlots.h"

namespace {

// A 16-bit stereo 44.1 kHz wav of two seconds in the temporary folder.
std::string writeWav(const char* name, int tone) {
    const std::string path = (std::filesystem::temp_directory_path() / name).string();
    const std::uint32_t frames = 88200;
    std::vector<std::int16_t> samples(frames * 2);
    for (std::uint32_t i = 0; i < samples.size(); ++i) {
        // The modulus gives 0 to 3999 and the subtraction moves it to -2000 to 1999. With tone 7
        // the values climb -2000, -1993 and so on, reach 1997 at i = 571 and wrap to -1996 at i =
        // 572. i counts single samples, so left and right take alternate steps of one ramp.
        samples[i] = static_cast<std::int16_t>((i * static_cast<std::uint32_t>(tone)) % 4000) - 2000;
    }
    const std::uint32_t dataBytes = frames * 4;
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the fmt chunk and 8 for
    // the data header make 36, so here 36 + 352800 = 352836.
    const std::uint32_t riff = 36 + dataBytes;
    // The 16-byte format body as eight 16-bit words: PCM, two channels, 44100 split into low and
    // high word, 176400 bytes per second split likewise (45328 and 2), 4 bytes per frame, 16 bits.
    // The words go out in host order, so this needs a little-endian machine.
    const std::uint16_t fmt[8] = {1, 2, 44100 & 0xFFFF, 0, (176400 & 0xFFFF), 176400 >> 16, 4, 16};
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f != nullptr) {
        const std::uint32_t fmtBytes = 16;
        std::fwrite("RIFF", 1, 4, f);
        std::fwrite(&riff, 4, 1, f);
        std::fwrite("WAVEfmt ", 1, 8, f);
        std::fwrite(&fmtBytes, 4, 1, f);
        std::fwrite(fmt, 2, 8, f);
        std::fwrite("data", 1, 4, f);
        std::fwrite(&dataBytes, 4, 1, f);
        std::fwrite(samples.data(), 2, samples.size(), f);
        std::fclose(f);
    }
    return path;
}

// Stands in for the step sounds: it counts the calls that HeroFeet makes, so the benchmark has a
// result to keep.
class NoSteps : public dwek::vc::IHeroSteps {
public:
    void playHeroStep(const core::Vec3f&, const core::Vec3f&) override { ++steps; }
    int steps = 0;
};

// The sound system with the announcer slots, the hum and eight layers.
struct Scene {
    std::shared_ptr<platform::Mixer> mixer = std::make_shared<platform::Mixer>();
    dwek::vc::Adrenaline music;
    // Stays false when the constructor returns early. Such a return still completes the object, so
    // the destructor runs and undoes whatever was set up.
    bool ok = false;

    Scene() {
        // The capture mixer goes in before the system is created, so that the system comes up with
        // it already in place.
        platform::SoundDevice::setCaptureMixer(mixer);
        if (!sound::System::create(nullptr)) {
            return;
        }
        for (std::uint32_t s = dwek::vc::slot::ANNIX_WARNING; s <= dwek::vc::slot::REACTOR; ++s) {
            const std::string name = "dwek_bench_slot" + std::to_string(s) + ".wav";
            if (!sound::locSystem->loadSlot(writeWav(name.c_str(), static_cast<int>(s)).c_str(), s)) {
                return;
            }
        }
        for (std::uint32_t i = 0; i < dwek::vc::Adrenaline::LAYERS; ++i) {
            const std::string name = "dwek_bench_layer" + std::to_string(i) + ".wav";
            const std::string path = writeWav(name.c_str(), static_cast<int>(7 + i));
            // Each bank is made on the sound system's own DirectSound object, so this must follow
            // System::create.
            music.myLayers[i].myBank = sound::Bank::create(path.c_str(), sound::locSystem->device()->directSound());
            if (music.myLayers[i].myBank == nullptr) {
                return;
            }
        }
        ok = true;
    }
    ~Scene() {
        // The reverse of the set-up: the layers' banks go while the system they were made on still
        // exists, and the mixer is withdrawn last.
        music.release();
        sound::System::destroy();
        platform::SoundDevice::setCaptureMixer(nullptr);
    }
};

void BM_LayersPerFrame(benchmark::State& state) {
    Scene scene;
    if (!scene.ok) {
        state.SkipWithError("cannot set up the sound system");
        return;
    }
    dwek::vc::Annix annix;
    dwek::vc::HeroFeet feet;
    dwek::model::Hero hero;
    // The loop never moves the hero or changes his buttons and velocity, so it adds no variation
    // of its own to the footstep cost.
    hero.myButtons = dwek::model::Hero::IN_FORWARD;
    hero.myVelocity = core::Vec3f{16.0f, 0.0f, 0.0f};
    NoSteps steps;
    std::uint32_t frame = 0;
    for (auto _ : state) {
        // A threat that rises and falls, and a countdown that runs and wraps.
        scene.music.myTarget = static_cast<float>(frame % 600) / 600.0f;
        scene.music.update(true, 0.7f);
        annix.update(true, static_cast<float>(frame % 5400) / 60.0f, 0.8f);
        // Runs after the update on frames 0, 5400 and so on, the frames where the time handed to
        // annix is 0 again after climbing to just under 90.
        if (frame % 5400 == 0) {
            annix.reset();
        }
        feet.update(hero, hero.eyePosition(), steps);
        ++frame;
    }
    benchmark::DoNotOptimize(steps.steps);
}
BENCHMARK(BM_LayersPerFrame);

void BM_MixLayers(benchmark::State& state) {
    Scene scene;
    if (!scene.ok) {
        state.SkipWithError("cannot set up the sound system");
        return;
    }
    scene.music.myTarget = 0.6f;
    // The layers and the announcer are updated once, outside the loop, so the timed part is mixing
    // alone.
    scene.music.update(true, 0.7f);
    dwek::vc::Annix annix;
    annix.update(true, 45.0f, 0.8f);
    std::vector<std::int16_t> out(platform::Mixer::BLOCK_FRAMES * 2);
    double seconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        scene.mixer->render(out.data(), platform::Mixer::BLOCK_FRAMES);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(out.data());
    }
    const double block = static_cast<double>(platform::Mixer::BLOCK_FRAMES) / platform::Mixer::RATE;
    // Time spent rendering against the playing time of the blocks rendered: 0.2 s for 1000 blocks
    // of 0.02 s each would give 1 percent.
    state.counters["percent_of_realtime"] = 100.0 * seconds / (static_cast<double>(state.iterations()) * block);
}
BENCHMARK(BM_MixLayers);

}  // namespace

BENCHMARK_MAIN();
