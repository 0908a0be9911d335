#pragma once
// The audio tests' fixture: the sound tests' memory files and capture mixer,
// with effect slots loaded from short tones, and a probe that reads back what
// a voice's buffer was told (playing, looping, volume, pan, frequency).

#include "sound/SoundFixtures.h"

#include "platform/audio/DirectSound.h"

#include <cstdint>
#include <initializer_list>
#include <string>

namespace sound {
class Voice;
}

namespace audiotest {

// A stereo 16-bit 44.1 kHz wav of the given length holding a steady level.
std::string toneWav(std::uint32_t frames, std::int16_t level = 2000);

struct VoiceState {
    bool playing = false;
    bool looping = false;
    LONG volume = 0;
    LONG pan = 0;
    DWORD frequency = 0;
    DWORD cursor = 0;
};
VoiceState probe(sound::Voice& voice);
// The first voice of an effect slot of the sound system.
VoiceState probeSlot(std::uint32_t slot);

class AudioTest : public soundtest::SoundTest {
protected:
    void TearDown() override;
    // Creates the sound system and loads the slots from tones.
    void loadSlots(std::initializer_list<std::uint32_t> slots);
};

}  // namespace audiotest
