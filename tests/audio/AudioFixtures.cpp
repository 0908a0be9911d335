/*
 * Makes the tones the audio tests play and reads back the state of the buffers that play them.
 * loadSlots creates the sound system, writes one tone file per slot and loads it; probeSlot then
 * finds the slot's bank and hands its first voice to probe.
 */
#include "AudioFixtures.h"

#include "model/BeastBase.h"
#include "model/Breaches.h"
#include "sound/Bank.h"
#include "sound/System.h"
#include "sound/Voice.h"

#include <cstdio>
#include <vector>

namespace audiotest {

std::string toneWav(std::uint32_t frames, std::int16_t level) {
    // The samples are interleaved stereo, hence two per frame.
    return soundtest::wavFile({{"fmt ", soundtest::fmtChunk(2, 44100, 16)},
                               {"data", soundtest::pcm16(std::vector<std::int16_t>(frames * 2, level))}});
}

VoiceState probe(sound::Voice& voice) {
    VoiceState state;
    IDirectSoundBuffer* buffer = voice.buffer();
    EXPECT_NE(nullptr, buffer);
    if (buffer == nullptr) {
        // The failure is already recorded; the caller goes on with a silent, stopped state instead
        // of a null buffer.
        return state;
    }
    DWORD status = 0;
    EXPECT_EQ(DS_OK, buffer->GetStatus(&status));
    state.playing = (status & DSBSTATUS_PLAYING) != 0;
    state.looping = (status & DSBSTATUS_LOOPING) != 0;
    EXPECT_EQ(DS_OK, buffer->GetVolume(&state.volume));
    EXPECT_EQ(DS_OK, buffer->GetPan(&state.pan));
    EXPECT_EQ(DS_OK, buffer->GetFrequency(&state.frequency));
    EXPECT_EQ(DS_OK, buffer->GetCurrentPosition(&state.cursor, nullptr));
    return state;
}

VoiceState probeSlot(std::uint32_t slot) {
    sound::Bank* bank = sound::locSystem != nullptr ? sound::locSystem->slot(slot) : nullptr;
    EXPECT_NE(nullptr, bank) << "slot " << slot;
    return bank != nullptr ? probe(bank->voice(0)) : VoiceState{};
}

void AudioTest::TearDown() {
    // Beasts and breach timers are global and would leak into the next test.
    dwek::model::BeastBase::deleteAll();
    dwek::model::BREACH_TIMERS.clear();
    soundtest::SoundTest::TearDown();
}

void AudioTest::loadSlots(std::initializer_list<std::uint32_t> slots) {
    createSystem();
    for (std::uint32_t slot : slots) {
        char name[32];
        std::snprintf(name, sizeof name, "slot%u.wav", slot);
        files->files[name] = toneWav(4410);
        // A failed ASSERT leaves only this function, so the calling test runs on without the
        // remaining slots.
        ASSERT_TRUE(sound::locSystem->loadSlot(name, slot)) << name;
    }
}

}  // namespace audiotest
