#pragma once

#include "core/XorShift128.h"

namespace dwek::model {

// The simulation's generator: reseeded only by State::start, drawn from by
// every random decision of the simulation and by nothing else.
extern core::XorShift128 locRandom;

// One draw as a fraction in [0, 1) scaled to [a, b), single precision.
inline float uniform(float a, float b) {
  return static_cast<float>(locRandom.next() % 10000u) * 0.0001f * (b - a) + a;
}

}  // namespace dwek::model
