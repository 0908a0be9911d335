#pragma once

#include "core/Vec3f.h"

namespace core {

// Points p with normal . p + d = 0.
struct Plane {
    Vec3f normal;
    float d = 0.0f;

    float distance(const Vec3f& p) const { return normal.dot(p) + d; }
};

}  // namespace core
