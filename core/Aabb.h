#pragma once

#include "core/Vec3f.h"

namespace core {

// An axis-aligned box, min <= max per component.
struct Aabb {
    Vec3f min;
    Vec3f max;

    Vec3f centre() const { return min + (max - min) * 0.5f; }
};

}  // namespace core
