#pragma once

#include "constant/Float.h"

namespace dwek::model {

// The marine's walk: acceleration, doubled at full adrenaline.
struct Input {
    static constant::Float WALK_ACC;
    static constant::Float SPRINT_FACTOR;
};

}  // namespace dwek::model
