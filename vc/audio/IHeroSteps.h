#pragma once
// Where the footsteps go: the game's sound object plays one of the hero-step
// sounds at the near volume for the distance from the listener.

#include "core/Vec3f.h"

namespace dwek::vc {

class IHeroSteps {
public:
    virtual ~IHeroSteps() = default;
    virtual void playHeroStep(const core::Vec3f& listener, const core::Vec3f& position) = 0;
};

}  // namespace dwek::vc
