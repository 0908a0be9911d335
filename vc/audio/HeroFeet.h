#pragma once
// The local hero's step rhythm: a phase that advances with his speed drives
// the footstep sounds and the vertical head bob.

#include "constant/Float.h"
#include "core/Vec3f.h"

#include <cstdint>

namespace dwek::model {
class Hero;
}

namespace dwek::vc {

class IHeroSteps;

class HeroFeet {
public:
    // Radians, in [0, 2 pi).
    float myPhase = 0.0f;
    // Set while the foot is up, cleared when a step sounds.
    std::uint8_t myRaised = 0;

    static constant::Float SPEED_TO_BOB_SPEED;
    static constant::Float SPEED_TO_BOB_HEIGHT;

    // Once per frame: advances the phase while a movement button is held
    // (holds it at 0 otherwise) and sounds one step per turn of it.
    void update(const model::Hero& hero, const core::Vec3f& eye, IHeroSteps& sound);
    // The head-bob offset: dips by the full amplitude, rises by a quarter.
    core::Vec3f bobOffset(const model::Hero& hero) const;
};

}  // namespace dwek::vc
