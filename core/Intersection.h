#pragma once

#include "core/Vec3f.h"

namespace core {

// The hit record of the segment, sweep and box tests.
struct Intersection {
    Vec3f point;
    Vec3f normal;
};

}  // namespace core
