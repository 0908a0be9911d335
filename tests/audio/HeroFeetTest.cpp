/*
 * Checks how a walking hero produces footstep sounds and view bob. A test sets buttons and
 * velocity with walk(), then run() advances the feet one update at a time while a recorder takes
 * the place of the sound side and collects the steps. The phase carries over from one update to
 * the next, so the tests that loop over speeds or buttons start each case with a fresh HeroFeet.
 */
#include "model/Hero.h"
#include "model/Measures.h"
#include "vc/audio/HeroFeet.h"
#include "vc/audio/IHeroSteps.h"
#include "vc/audio/SoundSlots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using dwek::model::Hero;
using dwek::vc::HeroFeet;

namespace {

// Records every step request with its listener and position.
class StepRecorder : public dwek::vc::IHeroSteps {
public:
    struct Step {
        core::Vec3f listener;
        core::Vec3f position;
    };
    void playHeroStep(const core::Vec3f& listener, const core::Vec3f& position) override {
        steps.push_back({listener, position});
    }
    std::vector<Step> steps;
};

class HeroFeetTest : public ::testing::Test {
protected:
    // The factors 0.6 and 0.8 give a velocity of length speed, as 0.36 + 0.64 = 1, with both
    // horizontal axes taking part.
    void walk(float speed, std::uint16_t buttons) {
        hero.myButtons = buttons;
        hero.myVelocity = core::Vec3f{speed * 0.6f, 0.0f, speed * 0.8f};
    }
    // Updates the feet, at most one step per update.
    int run(int updates) {
        int steps = 0;
        for (int i = 0; i < updates; ++i) {
            const std::size_t before = recorder.steps.size();
            feet.update(hero, hero.eyePosition(), recorder);
            EXPECT_LE(recorder.steps.size(), before + 1) << "update " << i;
            // Together these bounds keep the phase within one turn after every update. A NaN phase
            // fails them too, since comparisons with NaN are false.
            EXPECT_GE(feet.myPhase, 0.0f);
            EXPECT_LT(feet.myPhase, 2.0f * dwek::model::PI);
            steps += static_cast<int>(recorder.steps.size() - before);
        }
        return steps;
    }
    Hero hero;
    HeroFeet feet;
    StepRecorder recorder;
};

TEST_F(HeroFeetTest, StepRateFollowsTheSpeed) {
    struct Case {
        float speed;
        int updates;
        int steps;
    };
    // 16 rad/s of phase: 2.55 steps a second; 32: 5.09. A step sounds when
    // the phase first passes pi - 0.3176 in each turn.
    const Case cases[] = {{16.0f, 6000, 255}, {16.0f, 590, 25}, {32.0f, 600, 51}, {16.0f, 60, 3}, {4.0f, 600, 6}};
    // For 16 over 60 updates the phase covers 16 rad. Steps fall at about 2.82, 9.11 and 15.39, a
    // full turn apart, which makes 3; a fourth would need 21.67.
    for (const Case& c : cases) {
        feet = HeroFeet{};
        walk(c.speed, Hero::IN_FORWARD);
        EXPECT_EQ(c.steps, run(c.updates)) << c.speed << " for " << c.updates;
    }
}

TEST_F(HeroFeetTest, EveryMovementButtonWalksOthersDoNot) {
    struct Case {
        std::uint16_t buttons;
        bool walks;
    };
    const Case cases[] = {{Hero::IN_FORWARD, true},
                          {Hero::IN_BACK, true},
                          {Hero::IN_LEFT, true},
                          {Hero::IN_RIGHT, true},
                          {Hero::IN_FORWARD | Hero::IN_FIRE, true},
                          {0, false},
                          {Hero::IN_FIRE, false},
                          {Hero::IN_USE | Hero::IN_INFRAVISION, false}};
    for (const Case& c : cases) {
        feet = HeroFeet{};
        recorder.steps.clear();
        // The velocity is the same in every case, so without a movement button the hero slides at
        // full speed and only the buttons decide the result.
        walk(16.0f, c.buttons);
        float lowest = 0.0f;
        int steps = 0;
        // 120 updates at 16 rad/s cover 32 rad, about five turns, enough for both a step and a dip
        // to show up.
        for (int i = 0; i < 120; ++i) {
            steps += run(1);
            lowest = std::min(lowest, feet.bobOffset(hero).y);
        }
        EXPECT_EQ(c.walks, steps > 0) << c.buttons;
        // Sliding makes no bob either.
        EXPECT_EQ(c.walks, lowest < 0.0f) << c.buttons;
    }
}

TEST_F(HeroFeetTest, StoppingResetsThePhaseAndTheFirstStepComesNearHalfATurn) {
    walk(16.0f, Hero::IN_FORWARD);
    // Seven updates reach only 7 * 16 / 60 = 1.87 rad, short of the first step at 2.82, so the
    // recorder is still empty for the loop below.
    run(7);
    walk(16.0f, 0);
    run(1);
    EXPECT_EQ(0.0f, feet.myPhase);
    EXPECT_EQ(1, feet.myRaised);
    walk(16.0f, Hero::IN_FORWARD);
    int updates = 0;
    // The cap of 100 updates ends the loop if no step ever comes.
    while (recorder.steps.empty() && updates < 100) {
        run(1);
        ++updates;
    }
    ASSERT_FALSE(recorder.steps.empty());
    // The first update whose phase is within 0.3176 rad of pi.
    EXPECT_GE(feet.myPhase, dwek::model::PI - 0.3176f);
    // Taking one update's advance off again must land below the threshold, which catches a late
    // step: the 11th update reaches 2.93, the 10th only 2.67.
    EXPECT_LT(feet.myPhase - 16.0f / 60.0f, dwek::model::PI - 0.3176f);
    EXPECT_EQ(0, feet.myRaised);
}

TEST_F(HeroFeetTest, StepIsHeardFromTheEyeNineUnitsAboveTheFeet) {
    hero.myPosition = core::Vec3f{120.0f, 0.0f, 72.0f};
    walk(16.0f, Hero::IN_FORWARD);
    run(60);
    ASSERT_FALSE(recorder.steps.empty());
    const StepRecorder::Step& step = recorder.steps.front();
    EXPECT_EQ(hero.myPosition.x, step.position.x);
    EXPECT_EQ(hero.myPosition.z, step.position.z);
    // run() passes the hero's eye position as the listener, so this is the distance from the eye
    // to the step.
    const float distance = (step.position - step.listener).length();
    EXPECT_FLOAT_EQ(9.0f, distance);
    EXPECT_FLOAT_EQ(0.8125f, dwek::vc::nearVolume(distance, 1.0f));
}

TEST_F(HeroFeetTest, BobDipsByTheFullAmplitudeAndRisesByAQuarter) {
    walk(16.0f, Hero::IN_FORWARD);
    struct Case {
        float phase;
        float bob;
    };
    const Case cases[] = {{1.5f * dwek::model::PI, -0.32f}, {0.5f * dwek::model::PI, 0.08f}, {0.0f, 0.0f}};
    for (const Case& c : cases) {
        // Setting the phase directly samples the bob at exact points of the turn, without any
        // update.
        feet.myPhase = c.phase;
        const core::Vec3f bob = feet.bobOffset(hero);
        EXPECT_NEAR(c.bob, bob.y, 1e-5f) << c.phase;
        EXPECT_EQ(0.0f, bob.x);
        EXPECT_EQ(0.0f, bob.z);
    }
    // Over whole turns of walking the bob stays within those bounds.
    feet = HeroFeet{};
    float lowest = 0.0f;
    float highest = 0.0f;
    for (int i = 0; i < 600; ++i) {
        run(1);
        lowest = std::min(lowest, feet.bobOffset(hero).y);
        highest = std::max(highest, feet.bobOffset(hero).y);
    }
    // Updates are 0.267 rad apart and may pass a peak by up to half of that, so the tolerances are
    // wider than for the exact phases above.
    EXPECT_NEAR(-0.32f, lowest, 0.005f);
    EXPECT_NEAR(0.08f, highest, 0.002f);
}

TEST_F(HeroFeetTest, HugeOrBrokenSpeedsNeverHangOrDoubleStep) {
    // At 1000 one update covers 16.7 rad, more than two turns, and at 1e30 a squared length
    // overflows a float. The checks inside run() do the testing here.
    const float speeds[] = {1000.0f, 1.0e30f, std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    for (float speed : speeds) {
        feet = HeroFeet{};
        walk(speed, Hero::IN_FORWARD);
        run(200);
    }
}

}  // namespace
