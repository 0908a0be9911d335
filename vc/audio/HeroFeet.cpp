/*
 * Advances a phase from the hero's speed and derives both footsteps and head bob from it. A step
 * sounds near phase pi, just as the bob passes zero into its dip.
 */
#include "vc/audio/HeroFeet.h"

#include "model/Hero.h"
#include "model/Measures.h"
#include "vc/audio/IHeroSteps.h"

#include <cmath>

namespace dwek::vc {

constant::Float HeroFeet::SPEED_TO_BOB_SPEED("SPEED_TO_BOB_SPEED", constant::unit::FACTOR, 1.0f);
constant::Float HeroFeet::SPEED_TO_BOB_HEIGHT("SPEED_TO_BOB_HEIGHT", constant::unit::FACTOR, 0.02f);

namespace {

constexpr std::uint16_t MOVEMENT =
    model::Hero::IN_FORWARD | model::Hero::IN_BACK | model::Hero::IN_LEFT | model::Hero::IN_RIGHT;
constexpr float TWO_PI = 2.0f * model::PI;

}  // namespace

void HeroFeet::update(const model::Hero& hero, const core::Vec3f& eye, IHeroSteps& sound) {
    if ((hero.myButtons & MOVEMENT) != 0) {
        // A fixed sixtieth of a second per call: speed 10 adds about 0.167 radians, so a turn
        // takes about 38 calls.
        myPhase += hero.myVelocity.length() * SPEED_TO_BOB_SPEED.value() * (1.0f / 60.0f);
        // A bad or huge speed must not hang the loop below: subtracting a
        // turn no longer changes a large enough float.
        if (!std::isfinite(myPhase)) {
            myPhase = 0.0f;
        } else if (myPhase >= 2.0f * TWO_PI) {
            myPhase = std::fmod(myPhase, TWO_PI);
        }
        while (myPhase >= TWO_PI) {
            myPhase -= TWO_PI;
        }
    } else {
        // Standing still gives s = 1 below, which raises the foot, so walking off sounds a step
        // after almost half a turn.
        myPhase = 0.0f;
    }
    const float s = std::sin(myPhase + model::PI / 2.0f);
    if (s > 0.0f) {
        myRaised = 1;
        return;
    }
    // myRaised keeps the several frames spent below -0.95 from sounding more than one step.
    if (s < -0.95f && myRaised != 0) {
        sound.playHeroStep(eye, hero.myPosition);
        myRaised = 0;
    }
}

core::Vec3f HeroFeet::bobOffset(const model::Hero& hero) const {
    float s = std::sin(myPhase);
    if (s > 0.0f) {
        s *= 0.25f;
    }
    // At speed 10 with the default height, the peak is 10 * 0.25 * 0.02 = 0.05 up and the dip 0.2
    // down.
    return core::Vec3f{0.0f, hero.myVelocity.length() * s * SPEED_TO_BOB_HEIGHT.value(), 0.0f};
}

}  // namespace dwek::vc
