// The sounds made by dwek-soundgen: every file the game's sound code asks
// for is in the build's archive and loads through the game's own wav reader
// and Vorbis stream; loops join without a step; the adrenaline layers run
// in step; and the generator writes the same bytes on every run.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "fs/FileSystem.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/SoundDevice.h"
#include "qaf/Factory.h"
#include "sound/StreamVoice.h"
#include "sound/System.h"
#include "sound/VorbisRAM.h"
#include "sound/Wav.h"
#include "tests/support/Command.h"
#include "tests/support/TempDir.h"
#include "vc/audio/Sound.h"

namespace {

// One file the game reads, and whether it plays it looped.
struct Expected {
    std::string name;
    bool loop;
};

std::string numbered(const char* stem, int n) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "sound/%s_%02d.wav", stem, n);
    return buffer;
}

// The 73 effect slots in slot order.
std::vector<Expected> slotFiles() {
    std::vector<Expected> e{{"sound/danger_close.wav", false}};
    const struct {
        const char* stem;
        int count;
    } groups[] = {{"rand_amb", 7}, {"rand_sting", 4}};
    for (const auto& g : groups) {
        for (int i = 1; i <= g.count; ++i) {
            e.push_back({numbered(g.stem, i), false});
        }
    }
    for (const char* c : {"light", "medium", "heavy", "superheavy"}) {
        e.push_back({std::string("sound/weapon_") + c + "_bolter.wav", false});
    }
    const struct {
        const char* stem;
        int count;
    } creatures[] = {{"bst_pain", 7}, {"bst_step", 8}, {"hero_step", 4}, {"gib", 3}, {"splat", 3}};
    for (const auto& g : creatures) {
        for (int i = 1; i <= g.count; ++i) {
            e.push_back({numbered(g.stem, i), false});
        }
    }
    const Expected middle[] = {
        {"sound/klaxon_01.wav", true},        {"sound/annix_warning.wav", false},
        {"sound/annix_eigh.wav", false},      {"sound/annix_six.wav", false},
        {"sound/annix_four.wav", false},      {"sound/annix_twen.wav", false},
        {"sound/annix_countdown.wav", false}, {"sound/reactor.wav", true},
        {"sound/core_access_01.wav", false},  {"sound/core_disconnect_01.wav", false},
        {"sound/downloading.wav", true},      {"sound/core_complete_01.wav", false},
        {"sound/door_start_01.wav", false},   {"sound/door_cycle_01.wav", true},
        {"sound/door_open_01.wav", false},    {"sound/door_close_01.wav", false},
    };
    e.insert(e.end(), std::begin(middle), std::end(middle));
    for (int i = 1; i <= 4; ++i) {
        e.push_back({numbered("door_damage", i), false});
    }
    const Expected late[] = {
        {"sound/door_break_01.wav", false},  {"sound/gui_scan_01.wav", true},          {"sound/gui_log_01.wav", false},
        {"sound/ammo_warning_01.wav", true}, {"sound/sentry_obstructed_01.wav", true},
    };
    e.insert(e.end(), std::begin(late), std::end(late));
    for (int i = 1; i <= 3; ++i) {
        e.push_back({numbered("sentry_shot", i), false});
    }
    for (int i = 1; i <= 4; ++i) {
        e.push_back({numbered("world_hit", i), false});
    }
    return e;
}

// The further banks, the adrenaline layers: every wav the game loads.
std::vector<Expected> wavFiles() {
    std::vector<Expected> e = slotFiles();
    for (int i = 1; i <= 4; ++i) {
        e.push_back({"sound/bst_detect" + std::to_string(i) + ".wav", false});
    }
    e.push_back({"sound/bst_breathe1.wav", true});
    e.push_back({"sound/doom_computer_loop04.wav", true});
    for (int i = 0; i < 8; ++i) {
        e.push_back({"adrenaline/adrenaline02_" + std::to_string(i) + ".wav", true});
    }
    return e;
}

// The drones in the order of the mission seed, then the menu themes.
std::vector<Expected> oggFiles() {
    std::vector<Expected> e;
    for (const char* d :
         {"deep_air_drone", "dread_drone", "drone1", "eerie_room_drone", "empty_space_drone", "good_lo_tech_drone",
          "good_mid_drone", "low_sweep_drone", "lo_bouncy_drone", "lo_good_room_drone", "machine_drone_hisweep",
          "pure_low_tense_drone", "pure_lo_drone", "pure_lo_tensedrone", "scary_drone_breath",
          "simple_drone_pulse_1s_40hz", "simple_drone_pulse_2s_40hz", "sweep_drone"}) {
        e.push_back({std::string("drone/") + d + ".ogg", true});
    }
    e.push_back({"theme3.ogg", true});
    e.push_back({"theme4.ogg", true});
    return e;
}

std::string archivePath() {
    return std::string(DWEK_BINARY_DIR) + "/dwek_demo.qaf";
}

// Interleaved 16-bit samples split into channels.
std::vector<std::vector<int>> channelsOf(const std::uint8_t* bytes, std::size_t size, int channels) {
    std::vector<std::vector<int>> out(static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        const int v = static_cast<std::int16_t>(bytes[i] | bytes[i + 1] << 8);
        out[(i / 2) % static_cast<std::size_t>(channels)].push_back(v);
    }
    return out;
}

// How far the loop jumps from its last sample back to its first, against
// the signal's own root-mean-square step between neighbours: a seamless
// loop steps across its seam no more than it steps anywhere else.
struct Seam {
    double jump = 0;
    double typicalStep = 0;
};

Seam seamOf(const std::vector<int>& s) {
    Seam seam;
    if (s.size() < 2) {
        return seam;
    }
    double sum = 0;
    for (std::size_t i = 1; i < s.size(); ++i) {
        const double d = s[i] - s[i - 1];
        sum += d * d;
    }
    seam.typicalStep = std::sqrt(sum / static_cast<double>(s.size() - 1));
    seam.jump = std::fabs(static_cast<double>(s.back() - s.front()));
    return seam;
}

class SoundFiles : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(qaf::factory::create(archivePath().c_str())) << archivePath(); }
    void TearDown() override { fs::releaseImpl(); }
};

TEST_F(SoundFiles, EveryWavLoadsThroughTheGamesReaderAs44100HzPcm) {
    const std::vector<Expected> files = wavFiles();
    ASSERT_EQ(slotFiles().size(), 73u);
    ASSERT_EQ(files.size(), 73u + 6u + 8u);
    for (const Expected& e : files) {
        SCOPED_TRACE(e.name);
        sound::Wav wav;
        ASSERT_TRUE(wav.load(e.name.c_str()));
        const WAVEFORMATEX& f = wav.format();
        EXPECT_EQ(f.wFormatTag, 1);
        EXPECT_EQ(f.nSamplesPerSec, 44100u);
        EXPECT_EQ(f.wBitsPerSample, 16);
        EXPECT_TRUE(f.nChannels == 1 || f.nChannels == 2);
        EXPECT_EQ(f.nBlockAlign, f.nChannels * 2);
        EXPECT_EQ(f.nAvgBytesPerSec, 44100u * f.nBlockAlign);
        EXPECT_EQ(wav.dataSize() % f.nBlockAlign, 0u);
        // Something to hear: at least a twentieth of a second, not silent.
        ASSERT_GE(wav.dataSize(), 44100u / 20 * f.nBlockAlign);
        int peak = 0;
        for (const std::vector<int>& c : channelsOf(wav.data(), wav.dataSize(), f.nChannels)) {
            for (int v : c) {
                peak = std::max(peak, std::abs(v));
            }
        }
        EXPECT_GT(peak, 32768 / 10);
    }
    EXPECT_TRUE(fs::locImpl->myMissing.empty());
}

TEST_F(SoundFiles, LoopsJoinWithoutAStepAndOneShotsEndInSilence) {
    for (const Expected& e : wavFiles()) {
        SCOPED_TRACE(e.name);
        sound::Wav wav;
        ASSERT_TRUE(wav.load(e.name.c_str()));
        for (const std::vector<int>& c : channelsOf(wav.data(), wav.dataSize(), wav.format().nChannels)) {
            if (e.loop) {
                const Seam seam = seamOf(c);
                EXPECT_LE(seam.jump, 4.0 * seam.typicalStep + 32.0) << "typical step " << seam.typicalStep;
            } else {
                // A one-shot that stops mid-wave clicks when it ends.
                EXPECT_LE(std::abs(c.front()), 328);
                EXPECT_LE(std::abs(c.back()), 328);
            }
        }
    }
}

TEST_F(SoundFiles, TheAdrenalineLayersHaveOneLengthAndFormat) {
    sound::Wav first;
    ASSERT_TRUE(first.load("adrenaline/adrenaline02_0.wav"));
    for (int i = 1; i < 8; ++i) {
        const std::string name = "adrenaline/adrenaline02_" + std::to_string(i) + ".wav";
        SCOPED_TRACE(name);
        sound::Wav layer;
        ASSERT_TRUE(layer.load(name.c_str()));
        EXPECT_EQ(layer.dataSize(), first.dataSize());
        EXPECT_EQ(layer.format().nChannels, first.format().nChannels);
        EXPECT_EQ(layer.format().nSamplesPerSec, first.format().nSamplesPerSec);
    }
    // Long enough to carry a phrase, not a stutter.
    EXPECT_GE(first.dataSize() / first.format().nBlockAlign, 4u * 44100u);
}

// With the threat at its height all eight layers play at full level; their
// sum must not clip.
TEST_F(SoundFiles, AllEightAdrenalineLayersTogetherStayInsideFullScale) {
    std::vector<long> sum;
    for (int i = 0; i < 8; ++i) {
        sound::Wav layer;
        ASSERT_TRUE(layer.load(("adrenaline/adrenaline02_" + std::to_string(i) + ".wav").c_str()));
        ASSERT_EQ(layer.format().nChannels, 1);
        const std::vector<int> samples = channelsOf(layer.data(), layer.dataSize(), 1)[0];
        sum.resize(samples.size(), 0);
        for (std::size_t k = 0; k < samples.size(); ++k) {
            sum[k] += samples[k];
        }
    }
    long peak = 0;
    for (long v : sum) {
        peak = std::max(peak, std::labs(v));
    }
    EXPECT_LE(peak, 32767);
    // ... and the first layer alone is still heard.
    EXPECT_GT(peak, 32768 / 4);
}

// The hum loops up to 4.5 times its pitch as the countdown ends, so it must
// be a low sound: its mean frequency (from the ratio of the signal's step
// to its level) stays low enough that 4.5 times it is still a hum, not a
// hiss.
TEST_F(SoundFiles, TheReactorHumStaysLowEnoughToRiseFourAndAHalfTimes) {
    sound::Wav hum;
    ASSERT_TRUE(hum.load("sound/reactor.wav"));
    const std::vector<int> s = channelsOf(hum.data(), hum.dataSize(), hum.format().nChannels)[0];
    double level = 0, step = 0;
    for (std::size_t i = 1; i < s.size(); ++i) {
        level += static_cast<double>(s[i]) * s[i];
        const double d = s[i] - s[i - 1];
        step += d * d;
    }
    const double meanHz = std::sqrt(step / level) * 44100.0 / (2.0 * 3.14159265358979);
    EXPECT_LT(meanHz * 4.5, 4000.0) << meanHz;
    EXPECT_GT(meanHz, 40.0);
}

// The countdown cue starts when ten seconds remain: it says one number a
// second, each loud at the start of its own second, after the last one
// has died down.
void expectANumberEverySecond(const std::vector<int>& s) {
    ASSERT_GE(s.size(), 9u * 44100u + 44100u / 2);
    EXPECT_LE(s.size(), 11u * 44100u);
    int peak = 0;
    for (int v : s) {
        peak = std::max(peak, std::abs(v));
    }
    for (std::size_t second = 0; second < 10; ++second) {
        SCOPED_TRACE(second);
        int onset = 0;
        for (std::size_t i = second * 44100; i < second * 44100 + 44100 * 2 / 5; ++i) {
            onset = std::max(onset, std::abs(s[i]));
        }
        EXPECT_GT(onset, peak / 3);
        int before = 0;
        if (second > 0) {
            for (std::size_t i = second * 44100 - 44100 / 20; i < second * 44100; ++i) {
                before = std::max(before, std::abs(s[i]));
            }
        }
        EXPECT_LT(before, peak / 2);
    }
}

TEST_F(SoundFiles, TheCountdownSaysANumberEverySecond) {
    sound::Wav countdown;
    ASSERT_TRUE(countdown.load("sound/annix_countdown.wav"));
    expectANumberEverySecond(channelsOf(countdown.data(), countdown.dataSize(), countdown.format().nChannels)[0]);
}

TEST_F(SoundFiles, EveryOggDecodesThroughTheGamesStreamAndLoopsSeamlessly) {
    const std::vector<Expected> files = oggFiles();
    ASSERT_EQ(files.size(), 20u);
    for (const Expected& e : files) {
        SCOPED_TRACE(e.name);
        std::unique_ptr<sound::VorbisRAM> source(sound::VorbisRAM::create(e.name.c_str()));
        ASSERT_NE(source, nullptr);
        const WAVEFORMATEX& f = source->myFormat;
        EXPECT_EQ(f.nSamplesPerSec, 44100u);
        EXPECT_EQ(f.wBitsPerSample, 16);
        ASSERT_TRUE(f.nChannels == 1 || f.nChannels == 2);
        // Decoded whole, the stream gives as many bytes as it announced.
        std::vector<std::uint8_t> pcm(source->totalBytes());
        ASSERT_GT(pcm.size(), 4u * 44100u * f.nBlockAlign);
        std::uint32_t got = 0;
        ASSERT_TRUE(source->read(pcm.data(), static_cast<std::uint32_t>(pcm.size()), got));
        EXPECT_EQ(got, pcm.size());
        std::uint8_t extra[64];
        std::uint32_t more = 0;
        ASSERT_TRUE(source->read(extra, sizeof extra, more));
        EXPECT_EQ(more, 0u);
        // A loop's next turn starts by seeking to 0 s: it gives the same
        // first samples as the first turn.
        ASSERT_TRUE(source->seek(0.0f));
        std::vector<std::uint8_t> again(16384);
        ASSERT_TRUE(source->read(again.data(), static_cast<std::uint32_t>(again.size()), more));
        ASSERT_EQ(more, again.size());
        EXPECT_TRUE(std::equal(again.begin(), again.end(), pcm.begin()));
        // Lossy coding leaves a little error that differs between the two
        // ends of the stream, worst on low pure tones, so the seam may step
        // by a few hundredths of the peak more; a loop whose ends do not
        // meet steps by a large part of it.
        for (const std::vector<int>& c : channelsOf(pcm.data(), got, f.nChannels)) {
            const Seam seam = seamOf(c);
            int peak = 0;
            for (int v : c) {
                peak = std::max(peak, std::abs(v));
            }
            EXPECT_LE(seam.jump, 6.0 * seam.typicalStep + peak / 25.0)
                << "typical step " << seam.typicalStep << ", peak " << peak;
        }
    }
    EXPECT_TRUE(fs::locImpl->myMissing.empty());
}

// On a sound device, the game's sound object loads every effect, bank and
// music layer from the archive; each slot sounds, and every drone and
// theme streams.
TEST_F(SoundFiles, TheGamesSoundObjectLoadsAndPlaysThemOnADevice) {
    auto mixer = std::make_shared<platform::Mixer>();
    platform::SoundDevice::setCaptureMixer(mixer);
    {
        dwek::vc::Sound game(nullptr);
        ASSERT_TRUE(game.init(nullptr));
        sound::System* system = sound::locSystem;
        ASSERT_NE(system, nullptr);
        std::vector<std::int16_t> out(2 * 4096);
        for (std::uint32_t slot = 0; slot < 73; ++slot) {
            SCOPED_TRACE(slot);
            system->stopAll();
            ASSERT_TRUE(system->playSlot(slot, 1.0f, 0.0f, 1.0f));
            int loudest = 0;
            for (int block = 0; block < 4; ++block) {
                mixer->render(out.data(), 4096);
                for (std::int16_t v : out) {
                    loudest = std::max(loudest, std::abs(static_cast<int>(v)));
                }
            }
            EXPECT_GT(loudest, 0);
        }
        system->stopAll();
        for (const Expected& e : oggFiles()) {
            SCOPED_TRACE(e.name);
            // Drones stream from memory, the themes from the archive.
            const bool inRam = e.name.compare(0, 6, "drone/") == 0;
            std::unique_ptr<sound::StreamVoice> stream(system->openStream(e.name.c_str(), inRam));
            ASSERT_NE(stream, nullptr);
            EXPECT_TRUE(stream->start(1.0f, 0.0f, true));
            mixer->render(out.data(), 4096);
            EXPECT_TRUE(stream->update());
        }
        game.myAdrenaline.release();
    }
    platform::SoundDevice::setCaptureMixer(nullptr);
    EXPECT_TRUE(fs::locImpl->myMissing.empty());
}

// The drones are told apart by the mission seed: no two may be the same
// sound under another name.
TEST_F(SoundFiles, TheDronesAreEighteenDifferentSounds) {
    std::vector<std::string> seen;
    for (const Expected& e : oggFiles()) {
        std::unique_ptr<fs::IRead> read(fs::impl()->openBinary(e.name.c_str(), false));
        ASSERT_NE(read, nullptr) << e.name;
        std::string bytes(read->size(), '\0');
        ASSERT_TRUE(read->readExact(&bytes[0], bytes.size()));
        for (const std::string& other : seen) {
            EXPECT_NE(other, bytes) << e.name;
        }
        seen.push_back(bytes);
    }
}

std::string tool() {
    return std::string("'") + DWEK_BINARY_DIR + "/tools/dwek-soundgen' ";
}

std::string speakerArgs() {
    const std::string speaker = DWEK_SOUNDGEN_SPEAKER;
    return speaker.empty() ? std::string() : " --speaker '" + speaker + "'";
}

// Run again, the generator writes exactly the files the build packed.
TEST(SoundGenerator, WritesTheSameBytesEveryRun) {
    testsupport::TempDir dir;
    const testsupport::CommandRun r =
        testsupport::runCommand(tool() + "'" + dir.path() + "'" + speakerArgs() + " 2>&1");
    ASSERT_EQ(r.status, 0) << r.out;
    ASSERT_TRUE(qaf::factory::create(archivePath().c_str()));
    std::vector<Expected> all = wavFiles();
    for (const Expected& e : oggFiles()) {
        all.push_back(e);
    }
    for (const Expected& e : all) {
        std::unique_ptr<fs::IRead> read(fs::impl()->openBinary(e.name.c_str(), false));
        ASSERT_NE(read, nullptr) << e.name;
        std::string packed(read->size(), '\0');
        ASSERT_TRUE(read->readExact(&packed[0], packed.size()));
        EXPECT_TRUE(testsupport::readFile(dir.file(e.name)) == packed) << e.name;
    }
    fs::releaseImpl();
}

// Without a speech program the announcer speaks with the generator's own
// voice: still valid lines, the countdown still in time, the same bytes
// every time.
TEST(SoundGenerator, TheOwnVoiceSpeaksTheSameLinesEveryRun) {
    testsupport::TempDir first, second;
    for (const testsupport::TempDir* dir : {&first, &second}) {
        for (const char* name : {"sound/annix_six.wav", "sound/annix_countdown.wav"}) {
            const testsupport::CommandRun r =
                testsupport::runCommand(tool() + "'" + dir->path() + "' --only " + name + " 2>&1");
            ASSERT_EQ(r.status, 0) << r.out;
        }
    }
    for (const char* name : {"sound/annix_six.wav", "sound/annix_countdown.wav"}) {
        SCOPED_TRACE(name);
        const std::string bytes = testsupport::readFile(first.file(name));
        EXPECT_TRUE(bytes == testsupport::readFile(second.file(name)));
        sound::Wav wav;
        ASSERT_TRUE(
            wav._parse(reinterpret_cast<const std::uint8_t*>(bytes.data()), static_cast<std::uint32_t>(bytes.size())));
        EXPECT_EQ(wav.format().nSamplesPerSec, 44100u);
        EXPECT_GE(wav.dataSize(), 44100u);
        if (std::string(name) == "sound/annix_countdown.wav") {
            expectANumberEverySecond(channelsOf(wav.data(), wav.dataSize(), wav.format().nChannels)[0]);
        }
    }
}

TEST(SoundGenerator, RefusesUnknownArgumentsAndNames) {
    const testsupport::TempDir dir;
    const struct {
        const char* args;
        const char* says;
    } cases[] = {
        {"", "usage: dwek-soundgen"},
        {"'DIR' --loud", "usage: dwek-soundgen"},
        {"'DIR' --only", "usage: dwek-soundgen"},
        {"'DIR' --only sound/nothing.wav", "no sound is called sound/nothing.wav"},
    };
    for (const auto& c : cases) {
        std::string args = c.args;
        const std::size_t at = args.find("DIR");
        if (at != std::string::npos) {
            args.replace(at, 3, dir.path());
        }
        const testsupport::CommandRun r = testsupport::runCommand(tool() + args + " 2>&1");
        EXPECT_NE(r.status, 0) << args;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << args << ": " << r.out;
    }
}

}  // namespace
