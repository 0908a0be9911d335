/*
 * Tests volume, pan and pitch conversion, WAV parsing and loading, and the sound system's slots,
 * banks and voices. The playback tests run against a capture mixer: a test puts WAV bytes into the
 * fixture's file table, loads them through the system, plays them and calls render to move time
 * forward. Results are then read from the voice's DirectSound buffer or from the mixer's counts
 * and event log. The system is a global, sound::locSystem, so the tests that use it create it
 * first.
 */
#include "SoundFixtures.h"

#include "platform/audio/Mixer.h"
#include "platform/audio/SoundDevice.h"
#include "sound/Bank.h"
#include "sound/Conversions.h"
#include "sound/Device.h"
#include "sound/System.h"
#include "sound/Voice.h"
#include "sound/Wav.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using soundtest::fmtChunk;
using soundtest::pcm16;
using soundtest::SoundTest;
using soundtest::wavFile;

namespace {

// Builds a 16-bit 44100 Hz file whose samples all hold the same level. One frame takes 2 bytes per
// channel, so tone(100) with two channels carries 100 * 2 * 2 = 400 data bytes.
std::string tone(std::size_t frames, std::uint16_t channels = 2, std::int16_t level = 1000) {
    return wavFile({{"fmt ", fmtChunk(channels, 44100, 16)},
                    {"data", pcm16(std::vector<std::int16_t>(frames * channels, level))}});
}

// Reads the play cursor, which DirectSound gives in bytes from the start of the buffer. A failed
// call is reported without ending the test, and the result is then 0 unless the call wrote a
// value.
DWORD cursorOf(sound::Voice& voice) {
    DWORD play = 0;
    EXPECT_EQ(DS_OK, voice.buffer()->GetCurrentPosition(&play, nullptr));
    return play;
}

LONG volumeOf(sound::Voice& voice) {
    LONG v = 0;
    EXPECT_EQ(DS_OK, voice.buffer()->GetVolume(&v));
    return v;
}

DWORD frequencyOf(sound::Voice& voice) {
    DWORD f = 0;
    EXPECT_EQ(DS_OK, voice.buffer()->GetFrequency(&f));
    return f;
}

}  // namespace

TEST(SoundConversions, VolumePanPitch) {
    struct VolumeCase {
        float volume;
        int millibels;
    };
    // The expected values follow 2000 * log10(volume), cut toward zero: 0.8125 gives -180.35 and
    // so -180. Zero and negative volumes, which have no logarithm, map to -10000, and volumes
    // above 1 are held at 0.
    const VolumeCase volumes[] = {{0.5f, -602},   {0.25f, -1204},  {0.1f, -2000}, {0.8125f, -180},
                                  {0.0f, -10000}, {-1.0f, -10000}, {1.0f, 0},     {2.0f, 0}};
    for (const VolumeCase& c : volumes) {
        EXPECT_EQ(c.millibels, sound::toMillibels(c.volume)) << c.volume;
    }
    // Below 0.00001 the attenuation goes under what a buffer accepts.
    EXPECT_LT(sound::toMillibels(0.000005f), DSBVOLUME_MIN);

    struct PanCase {
        float pan;
        long value;
    };
    // The values fit the cube of the pan times 10000, with its sign kept: 0.3 gives 0.027 * 10000
    // = 270. A pan of 3 would give 270000 and is held at 10000.
    const PanCase pans[] = {{0.5f, 1250}, {-0.5f, -1250}, {0.3f, 270}, {3.0f, 10000}, {-3.0f, -10000}, {0.0f, 0}};
    for (const PanCase& c : pans) {
        EXPECT_EQ(c.value, sound::toPan(c.pan)) << c.pan;
    }

    struct PitchCase {
        float pitch;
        std::uint32_t hz;
    };
    // The pitch multiplies 44100 and the fraction is dropped: 1.025 gives 45202.5 and so 45202.
    const PitchCase pitches[] = {{1.025f, 45202}, {0.975f, 42997}, {2.0f, 88200}, {4.5f, 198450}, {1.0f, 44100}};
    for (const PitchCase& c : pitches) {
        EXPECT_EQ(c.hz, sound::toFrequency(c.pitch)) << c.pitch;
    }

    // The lowest attenuation must come back as true silence. The plain formula would give 0.00001
    // here, which this comparison rejects.
    EXPECT_FLOAT_EQ(0.0f, sound::toLinear(-10000));
    EXPECT_FLOAT_EQ(1.0f, sound::toLinear(0));
    EXPECT_NEAR(0.5f, sound::toLinear(-602), 0.001f);
}

TEST(SoundWav, ChunkWalk) {
    const std::string fmt = fmtChunk(1, 22050, 16);
    const std::string data = pcm16({1, 2, 3, 4});
    struct Case {
        const char* name;
        std::string file;
        bool ok;
        std::uint32_t dataSize;
        std::uint16_t channels;
    };
    // The chunk claims 0xFFFFFFF0 bytes. Its data starts at offset 44, and 44 + 0xFFFFFFF0 wraps
    // to 28 in 32 bits, which lies inside the 52-byte file, so a bounds check made on a wrapped
    // sum would accept it. The RIFF size is raised as well, so that it isn't the reason for the
    // refusal.
    std::string hugeChunk = wavFile({{"fmt ", fmt}});
    hugeChunk += "data";
    hugeChunk += std::string("\xF0\xFF\xFF\xFF", 4);
    hugeChunk += data;
    hugeChunk.replace(4, 4, std::string("\xF0\xFF\xFF\xFF", 4));  // RIFF size too
    std::string riffShort = wavFile({{"fmt ", fmt}, {"data", data}});
    // 0x1C is 28: 4 bytes of "WAVE", 8 of chunk header and 16 of format. The data chunk is present
    // in the bytes but lies beyond the declared end. The explicit length of 4 keeps the zero bytes
    // in the string.
    riffShort.replace(4, 4, std::string("\x1C\x00\x00\x00", 4));  // ends after "fmt "
    std::string cut = wavFile({{"fmt ", fmt}, {"data", data}});
    cut.resize(cut.size() - 2);
    // A refused file must report no data and no channels, even when its format chunk was good, as
    // in "no data". With the data ahead of the format the parse succeeds but the channel count is
    // still 0, so callers can't take success as proof of a usable format.
    const Case cases[] = {
        {"plain", wavFile({{"fmt ", fmt}, {"data", data}}), true, 8, 1},
        {"LIST between fmt and data", wavFile({{"fmt ", fmt}, {"LIST", "INFOabcd"}, {"data", data}}), true, 8, 1},
        {"odd chunk with pad", wavFile({{"fmt ", fmt}, {"junk", "abc"}, {"data", data}}), true, 8, 1},
        {"odd data size", wavFile({{"fmt ", fmt}, {"data", "abc"}}), true, 3, 1},
        {"data before fmt", wavFile({{"data", data}, {"fmt ", fmt}}), true, 8, 0},
        {"fmt under 16 bytes", wavFile({{"fmt ", fmt.substr(0, 14)}, {"data", data}}), false, 0, 0},
        {"no data", wavFile({{"fmt ", fmt}}), false, 0, 0},
        {"empty data", wavFile({{"fmt ", fmt}, {"data", ""}}), false, 0, 0},
        {"data past the end", cut, false, 0, 0},
        {"huge chunk size", hugeChunk, false, 0, 0},
        {"RIFF size ends early", riffShort, false, 0, 0},
        {"not RIFF", "RIFX" + wavFile({{"fmt ", fmt}, {"data", data}}).substr(4), false, 0, 0},
        {"not WAVE", wavFile({{"fmt ", fmt}, {"data", data}}).replace(8, 4, "AVI "), false, 0, 0},
        {"too short", "RIFF", false, 0, 0},
    };
    for (const Case& c : cases) {
        sound::Wav wav;
        const bool ok =
            wav._parse(reinterpret_cast<const std::uint8_t*>(c.file.data()), static_cast<std::uint32_t>(c.file.size()));
        EXPECT_EQ(c.ok, ok) << c.name;
        EXPECT_EQ(c.dataSize, wav.dataSize()) << c.name;
        EXPECT_EQ(c.channels, wav.format().nChannels) << c.name;
        EXPECT_EQ(0, wav.format().cbSize) << c.name;
    }
}

TEST_F(SoundTest, WavLoadRecordsMissingAndRefusesShortReads) {
    files->files["short.wav"] = tone(100);
    // The file holds more than 50 bytes but a read is limited to 50, so the load has to notice
    // that it got less than the whole file.
    files->readLimit["short.wav"] = 50;
    files->files["empty.wav"] = "";
    sound::Wav wav;
    EXPECT_FALSE(wav.load("missing.wav"));
    EXPECT_EQ(1u, files->myMissing.count(core::String("missing.wav")));
    EXPECT_FALSE(wav.load("short.wav"));
    EXPECT_FALSE(wav.load("empty.wav"));
    files->files["ok.wav"] = tone(100);
    EXPECT_TRUE(wav.load("ok.wav"));
    EXPECT_EQ(400u, wav.dataSize());
}

TEST_F(SoundTest, SecondCreateMakesNothing) {
    createSystem();
    sound::System* first = sound::locSystem;
    // A repeated create reports success and keeps the existing object, so pointers taken before it
    // stay valid.
    EXPECT_TRUE(sound::System::create(nullptr));
    EXPECT_EQ(first, sound::locSystem);
    EXPECT_EQ(73u, first->slotCount());
    sound::System::destroy();
    EXPECT_EQ(nullptr, sound::locSystem);
}

TEST_F(SoundTest, LoadSlotAndBank) {
    createSystem();
    files->files["a.wav"] = tone(100);
    // This file passes the WAV parser with an empty format, so the refusal has to come at a later
    // step of loading the slot.
    files->files["before.wav"] = wavFile({{"data", pcm16({1, 2})}, {"fmt ", fmtChunk(1, 44100, 16)}});
    EXPECT_TRUE(sound::locSystem->loadSlot("a.wav", 0));
    EXPECT_NE(nullptr, sound::locSystem->slot(0));
    // A failed reload leaves the slot empty.
    EXPECT_FALSE(sound::locSystem->loadSlot("before.wav", 0));
    EXPECT_EQ(nullptr, sound::locSystem->slot(0));
    EXPECT_FALSE(sound::locSystem->loadSlot("gone.wav", 1));
    // The count is 1 because before.wav was found and merely refused; a missing file is what gets
    // recorded.
    EXPECT_EQ(1u, files->myMissing.size());
    // Out of range: nothing to do.
    EXPECT_TRUE(sound::locSystem->loadSlot("a.wav", 73));

    sound::Bank* bank = sound::locSystem->loadBank("a.wav");
    ASSERT_NE(nullptr, bank);
    EXPECT_EQ(1u, bank->voiceCount());
    EXPECT_EQ(nullptr, sound::locSystem->loadBank("gone.wav"));
    // The caller owns a bank from loadBank. Once it is deleted no buffer may remain, which also
    // shows that the failed reload of slot 0 released the old one.
    delete bank;
    EXPECT_EQ(0u, mixer->bufferCount());
}

TEST_F(SoundTest, PlaySlotRefusals) {
    createSystem();
    files->files["a.wav"] = tone(100);
    ASSERT_TRUE(sound::locSystem->loadSlot("a.wav", 5));
    mixer->setEventLog(true);
    struct Case {
        const char* name;
        std::uint32_t slot;
        float volume;
    };
    // The last row has a positive volume, but 0.000005 converts to about -10602, below the -10000
    // a buffer accepts. It must be refused like volume 0.
    const Case cases[] = {
        {"volume 0", 5, 0.0f},
        {"negative volume", 5, -0.5f},
        {"index 73", 73, 1.0f},
        {"empty slot", 6, 1.0f},
        {"below the quietest attenuation", 5, 0.000005f},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(sound::locSystem->playSlot(c.slot, c.volume, 0.0f, 1.0f)) << c.name;
    }
    render(1);
    EXPECT_TRUE(mixer->takeEvents().empty());
    EXPECT_EQ(0u, mixer->playingCount());
    // The same slot plays at a normal volume, so the refusals above came from the arguments and
    // not from a bad load.
    EXPECT_TRUE(sound::locSystem->playSlot(5, 1.0f, 0.0f, 1.0f));
    EXPECT_EQ(1u, mixer->playingCount());
}

TEST_F(SoundTest, OneVoiceBankRestarts) {
    createSystem();
    files->files["a.wav"] = tone(44100);
    ASSERT_TRUE(sound::locSystem->loadSlot("a.wav", 0));
    sound::Voice& voice = sound::locSystem->slot(0)->voice(0);
    ASSERT_TRUE(sound::locSystem->playSlot(0, 0.5f, 0.5f, 1.025f));
    EXPECT_EQ(-602, volumeOf(voice));
    EXPECT_EQ(45202u, frequencyOf(voice));
    render(3);
    EXPECT_GT(cursorOf(voice), 0u);
    EXPECT_TRUE(sound::locSystem->slot(0)->isPlaying());
    // The single voice is still busy, so the second play has to rewind it to 0 and start again
    // with the new settings.
    ASSERT_TRUE(sound::locSystem->playSlot(0, 1.0f, 0.0f, 1.0f));
    EXPECT_EQ(0u, cursorOf(voice));
    EXPECT_TRUE(sound::locSystem->slot(0)->isPlaying());
    // The whole sample at pitch 1 lasts 44100 frames, ending in block 44.
    render(43);
    EXPECT_TRUE(sound::locSystem->slot(0)->isPlaying());
    render(1);
    EXPECT_FALSE(sound::locSystem->slot(0)->isPlaying());
}

TEST_F(SoundTest, HalfRateSampleAtPitchOnePlaysTwiceAsFast) {
    createSystem();
    files->files["slow.wav"] =
        wavFile({{"fmt ", fmtChunk(1, 22050, 16)}, {"data", pcm16(std::vector<std::int16_t>(2048, 100))}});
    ASSERT_TRUE(sound::locSystem->loadSlot("slow.wav", 0));
    ASSERT_TRUE(sound::locSystem->playSlot(0, 1.0f, 0.0f, 1.0f));
    // Pitch 1 means 44100 Hz whatever rate the file declares, so a 22050 Hz sample runs at double
    // speed.
    EXPECT_EQ(44100u, frequencyOf(sound::locSystem->slot(0)->voice(0)));
    // 2048 frames last 4096 output frames at their own rate, 2048 here.
    render(1);
    EXPECT_TRUE(sound::locSystem->slot(0)->isPlaying());
    render(1);
    EXPECT_FALSE(sound::locSystem->slot(0)->isPlaying());
}

TEST_F(SoundTest, PickVoiceTakesIdleThenQuietest) {
    createSystem();
    files->files["a.wav"] = tone(4096);
    // Creates the bank directly to get three voices; loadBank gives one. The unique_ptr frees it
    // when the test body ends, before the fixture's own cleanup.
    std::unique_ptr<sound::Bank> bank(sound::Bank::create("a.wav", sound::locSystem->device()->directSound(), 3));
    ASSERT_NE(nullptr, bank);
    EXPECT_EQ(&bank->voice(0), bank->pickVoice());
    ASSERT_TRUE(bank->voice(0).playLooping(1.0f, 0.0f, 1.0f));
    ASSERT_TRUE(bank->voice(1).playLooping(0.25f, 0.0f, 1.0f));
    EXPECT_EQ(&bank->voice(2), bank->pickVoice());
    ASSERT_TRUE(bank->voice(2).playLooping(0.5f, 0.0f, 1.0f));
    // No voice is idle now. The volumes are 1.0, 0.25 and 0.5, so voice 1 is the quietest.
    EXPECT_EQ(&bank->voice(1), bank->pickVoice());
    // Among equals the first wins.
    ASSERT_TRUE(bank->voice(2).playLooping(0.25f, 0.0f, 1.0f));
    EXPECT_EQ(&bank->voice(1), bank->pickVoice());
    // A loop may be started at volume 0, unlike playSlot, which refuses it.
    ASSERT_TRUE(bank->voice(0).playLooping(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(&bank->voice(0), bank->pickVoice());
    EXPECT_TRUE(bank->isPlaying());
    EXPECT_TRUE(bank->stop());
    EXPECT_FALSE(bank->isPlaying());
    EXPECT_EQ(&bank->voice(0), bank->pickVoice());
}

TEST_F(SoundTest, PlayLoopingTwiceStartsOnce) {
    createSystem();
    files->files["loop.wav"] = tone(1000);
    std::unique_ptr<sound::Bank> bank(sound::locSystem->loadBank("loop.wav"));
    ASSERT_NE(nullptr, bank);
    sound::Voice* voice = bank->pickVoice();
    mixer->setEventLog(true);
    ASSERT_TRUE(voice->playLooping(1.0f, 0.0f, 1.0f));
    render(1, 300);
    // Nothing is rendered between the two cursor reads, so an equal position means the second call
    // changed volume, pan and frequency in place. A restart would have set the cursor back to 0.
    const DWORD before = cursorOf(*voice);
    ASSERT_TRUE(voice->playLooping(0.25f, -0.5f, 2.0f));
    EXPECT_EQ(before, cursorOf(*voice));
    EXPECT_EQ(-1204, volumeOf(*voice));
    EXPECT_EQ(88200u, frequencyOf(*voice));
    LONG pan = 0;
    ASSERT_EQ(DS_OK, voice->buffer()->GetPan(&pan));
    EXPECT_EQ(-1250, pan);
    render(3, 300);
    const std::vector<platform::MixEvent> events = mixer->takeEvents();
    // The log was switched on before the first play, so it holds that one start. Neither the
    // second call nor running on through a 1000-frame loop may add an event.
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ(platform::MixEvent::START, events[0].kind);
    EXPECT_TRUE(bank->isPlaying());
}

TEST_F(SoundTest, StopAllStopsEverySlot) {
    createSystem();
    files->files["a.wav"] = tone(4096);
    for (std::uint32_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(sound::locSystem->loadSlot("a.wav", i));
        ASSERT_TRUE(sound::locSystem->playSlot(i, 1.0f, 0.0f, 1.0f));
    }
    EXPECT_EQ(3u, mixer->playingCount());
    sound::locSystem->stopAll();
    // Checked without a render in between: stopAll takes effect at once.
    EXPECT_EQ(0u, mixer->playingCount());
    sound::locSystem->freeBanks();
    EXPECT_EQ(0u, mixer->bufferCount());
}

TEST_F(SoundTest, WithoutADeviceEverythingIsSilent) {
    platform::SoundDevice::setCaptureMixer(nullptr);
    const char* old = std::getenv("SDL_AUDIODRIVER");
    // The name is copied because a later setenv may invalidate the pointer from getenv.
    const std::string saved = old != nullptr ? old : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    files->files["a.wav"] = tone(100);
    const bool created = sound::System::create(nullptr);
    // The variable is restored before the first ASSERT, since a failing ASSERT leaves the function
    // and later tests would inherit the bad driver name.
    if (old != nullptr) {
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    } else {
        unsetenv("SDL_AUDIODRIVER");
    }
    ASSERT_TRUE(created);
    ASSERT_NE(nullptr, sound::locSystem);
    EXPECT_EQ(nullptr, sound::locSystem->device());
    // Without a device a load counts as success but opens no file, so a caller sees no error.
    // Playing, loading a bank and opening a stream do report that they have nothing.
    EXPECT_TRUE(sound::locSystem->loadSlot("a.wav", 0));
    EXPECT_EQ(0, files->opens);
    EXPECT_FALSE(sound::locSystem->playSlot(0, 1.0f, 0.0f, 1.0f));
    EXPECT_EQ(nullptr, sound::locSystem->loadBank("a.wav"));
    EXPECT_EQ(nullptr, sound::locSystem->openStream("music.ogg", false));
    sound::locSystem->stopAll();
    sound::locSystem->freeBanks();
}
