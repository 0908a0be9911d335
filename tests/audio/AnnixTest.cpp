/*
 * Checks the spoken countdown and the reactor hum that rises with it. The fixture gives the state
 * a mission runtime, the tests set its myCountdownStart, and frame() turns the current tick into
 * seconds and hands them to Annix::update. myNext indexes the next cue to play, so the tests
 * recognise a started cue by the index moving on. What was actually played is read back from the
 * effect slots that SetUp fills with tones.
 */
#include "AudioFixtures.h"

#include "model/Breaches.h"
#include "model/State.h"
#include "sound/Bank.h"
#include "sound/Conversions.h"
#include "sound/System.h"
#include "vc/audio/Annix.h"
#include "vc/audio/SoundSlots.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using audiotest::AudioTest;
using audiotest::probeSlot;
using dwek::vc::Annix;
namespace slot = dwek::vc::slot;

namespace {

const float TIMING[4] = {1.0f, 2.0f, 3.0f, 4.0f};

class AnnixTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        loadSlots({41, 42, 43, 44, 45, 46, 47, 48});
        auto runtime = std::make_unique<dwek::model::Breaches>(TIMING, 0);
        // The state owns the runtime and breaches only watches it, so it must not be used once a
        // test has reset myRuntime.
        breaches = runtime.get();
        state.myRuntime = std::move(runtime);
    }
    // One frame of the running countdown at the state's tick.
    void frame(bool pauseMenuOpen = false) {
        const bool active = !pauseMenuOpen && Annix::countdownStarted(state);
        annix.update(active, Annix::secondsSinceCountdown(state), 0.75f);
    }
    dwek::model::State state;
    dwek::model::Breaches* breaches = nullptr;
    Annix annix;
};

TEST_F(AnnixTest, CountdownTimesComeFromTheMissionRuntime) {
    EXPECT_FALSE(Annix::countdownStarted(state));  // -1 until the last coolant
    // Tick 6870 is 114.5 s of model time, so 14.5 s after the start set below.
    state.myTick = 6870;
    breaches->myTimes.myCountdownStart = 100.0f;
    EXPECT_TRUE(Annix::countdownStarted(state));
    EXPECT_FLOAT_EQ(state.now() - 100.0f, Annix::secondsSinceCountdown(state));
    state.myRuntime.reset();
    EXPECT_FALSE(Annix::countdownStarted(state));
    EXPECT_EQ(0.0f, Annix::secondsSinceCountdown(state));
}

TEST_F(AnnixTest, CuesPlayOnTheirFramesOverTheCountdown) {
    breaches->myTimes.myCountdownStart = 100.0f;
    struct Start {
        std::uint32_t tick;
        std::uint32_t slot;
    };
    std::vector<Start> starts;
    // Tick 6000 is 100 s, the start of the countdown, and the loop runs for its full 90 s at 60
    // ticks a second.
    for (state.myTick = 6000; state.myTick < 6000 + 90 * 60; ++state.myTick) {
        const std::uint32_t before = annix.myNext;
        frame();
        if (annix.myNext != before) {
            const std::uint32_t played = Annix::CUES[before].mySlot;
            EXPECT_TRUE(probeSlot(played).playing);
            EXPECT_EQ(sound::toMillibels(0.75f), probeSlot(played).volume);
            starts.push_back({state.myTick, played});
            // probeSlot looks at the first voice only. Stopping it keeps a later cue on the same
            // slot, such as the repeated 42, from passing just because the earlier one is still
            // playing.
            sound::locSystem->slot(played)->stop();
        }
    }
    // Model time: the first frame whose tick x (1/60) reaches the cue.
    const Start expected[] = {{6000, 42}, {6570, 43}, {7200, 42},  {7770, 44}, {8400, 42},
                              {8970, 45}, {9600, 42}, {10170, 46}, {10800, 47}};
    // The sizes must agree before the arrays are indexed together. In seconds after the start,
    // tick 6570 is 570 / 60 = 9.5, 7200 is 20 and 7770 is 29.5.
    ASSERT_EQ(std::size(expected), starts.size());
    for (std::size_t i = 0; i < starts.size(); ++i) {
        EXPECT_EQ(expected[i].tick, starts[i].tick) << "cue " << i;
        EXPECT_EQ(expected[i].slot, starts[i].slot) << "cue " << i;
    }
    EXPECT_EQ(Annix::CUE_COUNT, annix.myNext);

    // At 145 s of model time the hum is at half volume and 2.75 x 44100 Hz.
    state.myTick = 8700;
    // The tick has gone back from 11400. The hum depends on the seconds passed in, not on earlier
    // frames.
    frame();
    EXPECT_EQ(sound::toMillibels(0.5f), probeSlot(slot::REACTOR).volume);
    EXPECT_EQ(121275u, probeSlot(slot::REACTOR).frequency);
}

TEST_F(AnnixTest, CuesDueTogetherFollowOnePerFrame) {
    // At 25 s the cues of 0, 9.5 and 20 s are all due, but each update plays one at most, so they
    // take three calls.
    annix.update(true, 25.0f, 1.0f);
    EXPECT_EQ(1u, annix.myNext);
    annix.update(true, 25.0f, 1.0f);
    EXPECT_EQ(2u, annix.myNext);
    annix.update(true, 25.0f, 1.0f);
    EXPECT_EQ(3u, annix.myNext);
    annix.update(true, 25.0f, 1.0f);
    EXPECT_EQ(3u, annix.myNext);  // the sixty is due at 29.5
    EXPECT_TRUE(probeSlot(slot::ANNIX_EIGHTY).playing);
}

TEST_F(AnnixTest, HumGrowsLouderAndHigherOverTheCountdown) {
    struct Case {
        float seconds;
        float volume;
        DWORD frequency;
    };
    // The volume is t / 90 and the pitch 1 + 3.5 x t / 90. At 9 s that is 0.1 and 1.35 x 44100 =
    // 59535. The last row goes back in time, so the hum must be able to fall as well.
    const Case cases[] = {{45.0f, 0.5f, 121275}, {90.0f, 1.0f, 198450}, {9.0f, 0.1f, 59535}};
    for (const Case& c : cases) {
        annix.update(true, c.seconds, 0.2f);
        const audiotest::VoiceState hum = probeSlot(slot::REACTOR);
        EXPECT_TRUE(hum.playing && hum.looping) << c.seconds;
        // The effects slider does not scale the hum.
        EXPECT_EQ(sound::toMillibels(c.volume), hum.volume) << c.seconds;
        EXPECT_EQ(c.frequency, hum.frequency) << c.seconds;
        EXPECT_EQ(0, hum.pan);
    }
    annix.update(true, 0.0f, 0.2f);
    EXPECT_FALSE(probeSlot(slot::REACTOR).playing);
}

TEST_F(AnnixTest, PauseStopsTheVoiceAndHumButKeepsTheCueAndTheKlaxon) {
    breaches->myTimes.myCountdownStart = 100.0f;
    // The test starts the klaxon itself, to show that a pause leaves alone what Annix did not
    // start.
    sound::locSystem->slot(slot::KLAXON)->pickVoice()->playLooping(0.75f, 0.0f, 1.0f);
    for (state.myTick = 6000; state.myTick <= 6570; ++state.myTick) {
        frame();
    }
    ASSERT_EQ(2u, annix.myNext);
    ASSERT_TRUE(probeSlot(slot::ANNIX_EIGHTY).playing);

    // Paused from 109.5 s to 125 s.
    for (; state.myTick < 7500; ++state.myTick) {
        frame(true);
    }
    // This walk relies on the slot numbers from ANNIX_WARNING to REACTOR being consecutive, with
    // KLAXON outside them.
    for (std::uint32_t s = slot::ANNIX_WARNING; s <= slot::REACTOR; ++s) {
        EXPECT_FALSE(probeSlot(s).playing) << "slot " << s;
    }
    EXPECT_TRUE(probeSlot(slot::KLAXON).playing);
    EXPECT_EQ(2u, annix.myNext);

    // Resumed: the hum is back at the level of the countdown time and the
    // overdue warning of 120 s follows at once, the sixty on its time.
    frame();
    const float t = state.now() - 100.0f;
    EXPECT_EQ(sound::toMillibels(t / 90.0f), probeSlot(slot::REACTOR).volume);
    EXPECT_EQ(sound::toFrequency(1.0f + 3.5f * t / 90.0f), probeSlot(slot::REACTOR).frequency);
    EXPECT_EQ(3u, annix.myNext);
    EXPECT_TRUE(probeSlot(slot::ANNIX_WARNING).playing);
    // Tick 7500 was used by the frame above, so the loop steps on first. It ends before 7770, the
    // frame at which the sixty falls due.
    for (++state.myTick; state.myTick < 7770; ++state.myTick) {
        frame();
        ASSERT_EQ(3u, annix.myNext);
    }
    frame();
    EXPECT_EQ(4u, annix.myNext);
    EXPECT_TRUE(probeSlot(slot::ANNIX_SIXTY).playing);
}

// There is no fixture, so no sound system is created. The cue index must not advance either,
// although cues are due at 50 s.
TEST(AnnixWithoutSound, DoesNothingWithoutASoundSystem) {
    Annix annix;
    annix.update(true, 50.0f, 1.0f);
    annix.update(false, 50.0f, 1.0f);
    EXPECT_EQ(0u, annix.myNext);
}

}  // namespace
