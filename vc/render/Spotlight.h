#pragma once
// The one dynamic light of a scene pass. The effect compares cutoff with the
// cosine of the angle between direction and the direction to the lit point:
// 0 lights the front hemisphere, -1 everything within range.

#include "core/Vec3f.h"

namespace dwek::vc {

struct Spotlight {
    core::Vec3f position{0.0f, 0.0f, 0.0f};
    core::Vec3f direction{0.0f, 0.0f, 0.0f};
    float range = 0.0f;
    float cutoff = 0.0f;
    float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // Multiplies every emissive surface; pulses red during the countdown.
    float emitModulator[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};

}  // namespace dwek::vc
