#pragma once

#include "constant/Float.h"

namespace dwek::model {

// A beast scares its marine once per approach, at most once per interval.
struct Scare {
    float myLastScareTime = 0.0f;
    bool myInRange = false;

    static constant::Float MIN_INTERVAL;
};

}  // namespace dwek::model
