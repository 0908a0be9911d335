#pragma once

#include "core/XorShift128.h"

namespace dwek::vc {

// The presentation's generator (level look, effects, sounds); reseeded from
// the mission seed when a mission starts. The simulation never draws from it.
extern core::XorShift128 locRandom;

}  // namespace dwek::vc
