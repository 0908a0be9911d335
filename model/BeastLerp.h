#pragma once

#include "constant/Float.h"
#include "core/Vec3f.h"

namespace dwek::model {

// The smoothed pose of a beast that the presentation draws.
struct BeastLerp {
    core::Vec3f myBase{0.0f, 0.0f, 0.0f};
    // The body centre that heroes, sentries and the camera aim at.
    core::Vec3f myAimPoint{0.0f, 0.0f, 0.0f};
    float myYaw = 0.0f;
    float myRoll = 0.0f;
    core::Vec3f mySmoothedHeading{0.0f, 0.0f, 0.0f};
    float myTargetRoll = 0.0f;
    // Until the first update, which snaps instead of easing.
    bool myFirst = true;

    static constant::Float SPEED;
};

}  // namespace dwek::model
