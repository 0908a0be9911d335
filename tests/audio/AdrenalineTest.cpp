/*
 * Checks the layered threat music from the threat formula down to the mixed samples. The formula
 * is tested on plain numbers; the other tests write myTarget by hand, call update with an active
 * flag and a music volume, and read back myCurrent, the layer levels and the voices' buffers.
 * update moves myCurrent towards myTarget, spreads it over the layers and starts or stops their
 * loops. loadLayers must run before a test looks at a layer's bank, since a layer has none until
 * init has loaded it.
 */
#include "AudioFixtures.h"

#include "model/BeastBase.h"
#include "model/Breaches.h"
#include "model/Seeker.h"
#include "model/State.h"
#include "platform/audio/Mixer.h"
#include "sound/Bank.h"
#include "sound/Conversions.h"
#include "sound/System.h"
#include "vc/audio/Adrenaline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

using audiotest::AudioTest;
using audiotest::probe;
using dwek::vc::Adrenaline;

namespace {

// 40 is half of the 80 range, which gives 0.5. One beast of 128 then fills its share of half the
// remaining 0.5: 0.5 + 0.001953125 = 0.501953125.
constexpr float ONE_BEAST_AT_40 = 0.5f + (1.0f / 128.0f) * 0.5f * 0.5f;

class AdrenalineTest : public AudioTest {
protected:
    void loadLayers() {
        createSystem();
        for (std::uint32_t i = 0; i < Adrenaline::LAYERS; ++i) {
            // The files must be in place before init asks for them. 22050 frames make a loop of
            // half a second.
            files->files[Adrenaline::layerFile(i)] = audiotest::toneWav(22050);
        }
        ASSERT_TRUE(music.init());
    }
    void TearDown() override {
        // The banks are given back before the base fixture is taken down, not later when the
        // members are destroyed. Tests that loaded nothing or already released come through here
        // too, so release has to accept empty layers.
        music.release();
        AudioTest::TearDown();
    }
    Adrenaline music;
};

// The expected values follow nearness + crowd x 0.5 x (1 - nearness), where nearness falls from 1
// at distance 0 to 0 at 80 and beyond. The last row is 0.75 + 0.5 x 0.5 x 0.25 = 0.8125. The crowd
// can only fill what nearness leaves, so the sum stays within 1.
TEST(AdrenalineThreat, FollowsDistanceAndCrowd) {
    struct Case {
        float distance;
        std::size_t beasts;
        float expected;
    };
    const Case cases[] = {
        {40.0f, 1, ONE_BEAST_AT_40},  // one beast half-way in
        {FLT_MAX, 1, 1.0f / 256.0f},  // it left; only the crowd counts
        {FLT_MAX, 128, 0.5f},         // a full ship with nothing near
        {80.0f, 0, 0.0f},             // at the edge of the range
        {0.0f, 128, 1.0f},            // at arm's length
        {20.0f, 64, 0.75f + 0.5f * 0.25f * 0.5f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(c.expected, Adrenaline::threat(c.distance, c.beasts, 128, 0.5f), 1e-6f)
            << c.distance << " " << c.beasts;
    }
    // No division by a zero ship size.
    EXPECT_EQ(0.0f, Adrenaline::threat(FLT_MAX, 5, 0, 0.5f));
}

TEST_F(AdrenalineTest, ThreatAtCountsTheBeastsMapFromThePoint) {
    // The beast stands 140 - 100 = 40 away along x. Matching the constant this closely also pins
    // the ship size that threatAt uses to 128.
    dwek::model::Seeker::create(core::Vec3f{140.0f, 0.0f, 100.0f});
    EXPECT_NEAR(ONE_BEAST_AT_40, Adrenaline::threatAt(core::Vec3f{100.0f, 0.0f, 100.0f}, 0.5f), 1e-6f);
    dwek::model::BeastBase::deleteAll();
    EXPECT_EQ(0.0f, Adrenaline::threatAt(core::Vec3f{100.0f, 0.0f, 100.0f}, 0.5f));
}

TEST_F(AdrenalineTest, ActiveOnlyWhenEnabledWithARunningMissionAndAnOpenBreach) {
    dwek::model::State state;
    EXPECT_FALSE(Adrenaline::isActive(true, state));
    const float timing[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    state.myRuntime = std::make_unique<dwek::model::Breaches>(timing, 0);
    EXPECT_FALSE(Adrenaline::isActive(true, state));
    // One open timer is enough. The map is global, so the entry lasts beyond this test's locals
    // until AudioTest::TearDown clears it.
    dwek::model::BREACH_TIMERS[7] = std::make_unique<float>(5.0f);
    EXPECT_TRUE(Adrenaline::isActive(true, state));
    EXPECT_FALSE(Adrenaline::isActive(false, state));
}

TEST_F(AdrenalineTest, LayersFadeInOneAfterAnotherAndAllLoopInStep) {
    loadLayers();
    music.myTarget = ONE_BEAST_AT_40;
    music.update(true, 1.0f);
    EXPECT_EQ(ONE_BEAST_AT_40, music.myCurrent);
    // The level is stretched over the eight layers: 0.501953125 x 8 = 4.015625, so four layers are
    // full, the fifth gets the remaining 0.015625 and the rest get 0.
    const float expected[Adrenaline::LAYERS] = {1.0f, 1.0f, 1.0f, 1.0f, 0.015625f, 0.0f, 0.0f, 0.0f};
    for (std::uint32_t i = 0; i < Adrenaline::LAYERS; ++i) {
        EXPECT_NEAR(expected[i], music.myLayers[i].myLevel, 1e-4f) << i;
        const audiotest::VoiceState voice = probe(music.myLayers[i].myBank->voice(0));
        EXPECT_TRUE(voice.playing && voice.looping) << i;
        EXPECT_EQ(sound::toMillibels(music.myLayers[i].myLevel), voice.volume) << i;
        EXPECT_EQ(0, voice.pan);
        EXPECT_EQ(44100u, voice.frequency);
    }
    // A layer at level 0 keeps looping at the lowest volume instead of stopping, so it is already
    // in step when it fades in.
    EXPECT_EQ(DSBVOLUME_MIN, probe(music.myLayers[5].myBank->voice(0)).volume);

    // The music volume scales every layer.
    music.update(true, 0.5f);
    EXPECT_EQ(sound::toMillibels(0.5f), probe(music.myLayers[0].myBank->voice(0)).volume);

    render(7);
    const DWORD cursor = probe(music.myLayers[0].myBank->voice(0)).cursor;
    EXPECT_GT(cursor, 0u);
    for (std::uint32_t i = 1; i < Adrenaline::LAYERS; ++i) {
        EXPECT_EQ(cursor, probe(music.myLayers[i].myBank->voice(0)).cursor) << "layer " << i << " out of step";
    }
}

TEST_F(AdrenalineTest, LevelJumpsUpAndFallsByALerpOfTheGap) {
    // No layers are loaded here. The level moves without them, and also while the music is
    // inactive.
    music.myTarget = 0.5f;
    music.update(false, 1.0f);
    EXPECT_EQ(0.5f, music.myCurrent);

    const float low = 1.0f / 256.0f;
    music.myTarget = low;
    float current = music.myCurrent;
    music.update(false, 1.0f);
    // One update closes 1/240 of the gap: from 0.5 towards 0.00390625 that is about 0.00207. The
    // loop below starts at 1 because this update is the first of the 240.
    EXPECT_FLOAT_EQ(current + (low - current) / 240.0f, music.myCurrent);
    for (int i = 1; i < 240; ++i) {
        current = music.myCurrent;
        music.update(true, 1.0f);
        ASSERT_LT(music.myCurrent, current);
        ASSERT_GT(music.myCurrent, low);
    }
    // Four seconds: a time constant of the fall, about 63 % of the way.
    const float fallen = (0.5f - music.myCurrent) / (0.5f - low);
    EXPECT_NEAR(0.632f, fallen, 0.01f);

    music.myTarget = 0.9f;
    music.update(true, 1.0f);
    EXPECT_EQ(0.9f, music.myCurrent);
}

TEST_F(AdrenalineTest, InactiveStopsEveryLayerAndRestartsThemFromTheBeginning) {
    loadLayers();
    music.myTarget = 1.0f;
    music.update(true, 1.0f);
    // This moves the cursors off 0, so the cursor check at the end proves a real restart and not a
    // resume.
    render(5);
    music.update(false, 1.0f);
    for (const Adrenaline::Layer& layer : music.myLayers) {
        EXPECT_FALSE(probe(layer.myBank->voice(0)).playing);
    }
    // Even at full threat nothing plays while inactive.
    music.update(false, 1.0f);
    EXPECT_FALSE(music.myLayers[0].myBank->isPlaying());
    music.update(true, 1.0f);
    for (const Adrenaline::Layer& layer : music.myLayers) {
        const audiotest::VoiceState voice = probe(layer.myBank->voice(0));
        EXPECT_TRUE(voice.playing);
        EXPECT_EQ(0u, voice.cursor);
    }
}

TEST_F(AdrenalineTest, MixedOutputFollowsTheThreat) {
    loadLayers();
    // The loudest sample of one rendered block.
    auto peak = [this] {
        std::vector<std::int16_t> out(1024 * 2);
        mixer->render(out.data(), 1024);
        int loudest = 0;
        for (std::int16_t v : out) {
            // The sample is widened before abs, since -32768 has no positive counterpart in 16
            // bits.
            loudest = std::max(loudest, std::abs(static_cast<int>(v)));
        }
        return loudest;
    };
    music.update(true, 1.0f);  // no threat: every layer at volume 0
    EXPECT_EQ(0, peak());
    music.myTarget = 0.25f;  // two layers
    music.update(true, 1.0f);
    const int two = peak();
    EXPECT_GT(two, 0);
    music.myTarget = 1.0f;
    music.update(true, 1.0f);
    EXPECT_GT(peak(), two);
    music.update(false, 1.0f);
    EXPECT_EQ(0, peak());
}

TEST_F(AdrenalineTest, WildLevelsStillGiveEveryLayerALevel) {
    loadLayers();
    struct Case {
        float target;
        float first;
        float last;
    };
    const Case cases[] = {{1.0e30f, 1.0f, 1.0f},
                          {2.0f, 1.0f, 1.0f},
                          {1.0f, 1.0f, 1.0f},
                          {-3.0f, 0.0f, 0.0f},
                          {std::nanf(""), 0.0f, 0.0f}};
    for (const Case& c : cases) {
        music.myTarget = c.target;
        // Both values are set because a drop in the target alone would close only 1/240 of the
        // gap, leaving the 2.0 case close to 1e30. Negative and NaN levels come out as 0, and the
        // last layer still plays.
        music.myCurrent = c.target;
        music.update(true, 1.0f);
        EXPECT_EQ(c.first, music.myLayers[0].myLevel) << c.target;
        EXPECT_EQ(c.last, music.myLayers[Adrenaline::LAYERS - 1].myLevel) << c.target;
        EXPECT_TRUE(music.myLayers[Adrenaline::LAYERS - 1].myBank->isPlaying()) << c.target;
    }
}

TEST_F(AdrenalineTest, InitStopsAtTheFirstMissingLayer) {
    EXPECT_FALSE(music.init());  // no sound system
    for (const Adrenaline::Layer& layer : music.myLayers) {
        EXPECT_EQ(nullptr, layer.myBank);
    }
    createSystem();
    for (std::uint32_t i = 0; i < Adrenaline::LAYERS; ++i) {
        if (i != 3) {
            files->files[Adrenaline::layerFile(i)] = audiotest::toneWav(100);
        }
    }
    EXPECT_FALSE(music.init());
    for (std::uint32_t i = 0; i < Adrenaline::LAYERS; ++i) {
        // The files after the gap exist, but init returns at the missing one and never reaches
        // them.
        EXPECT_EQ(i < 3, music.myLayers[i].myBank != nullptr) << i;
    }
    // The absent layers are skipped, the others still play.
    music.myTarget = 1.0f;
    music.update(true, 1.0f);
    EXPECT_TRUE(music.myLayers[0].myBank->isPlaying());
    music.release();
    for (const Adrenaline::Layer& layer : music.myLayers) {
        EXPECT_EQ(nullptr, layer.myBank);
    }
}

}  // namespace
