#pragma once

#include "core/XorShift128.h"

namespace dwek::vc {

// The presentation's generator (level look, effects, sounds); reseeded from
// the mission seed when a mission starts. The simulation never draws from it.
extern core::XorShift128 locRandom;

// The next draw as a uniform value in [0, 1), in steps of 1/10000.
inline float locUnit() {
    return static_cast<float>(locRandom.next() % 10000u) * 0.0001f;
}

}  // namespace dwek::vc
