#pragma once

#include <cstdint>

#include "core/XorShift128.h"

namespace dwek::model {

// The simulation's generator: reseeded only by State::start, drawn from by
// every random decision of the simulation and by nothing else.
extern core::XorShift128 locRandom;

// A draw r as a value in [-1, 1): (r mod 10000) * 0.0001 * 2 - 1, single
// precision.
inline float signedUnit(uint32_t r) {
    return static_cast<float>(r % 10000u) * 0.0001f * 2.0f - 1.0f;
}

// One draw as a fraction in [0, 1) scaled to [a, b), single precision.
inline float uniform(float a, float b) {
    return static_cast<float>(locRandom.next() % 10000u) * 0.0001f * (b - a) + a;
}

}  // namespace dwek::model
