#pragma once

#include "core/Vec3f.h"

namespace dwek::model {

constexpr float PI = 3.14159265358979f;

// The simulation steps 60 times a second; per-second rates are divided by
// TICKS_PER_SECOND for one step. Model time is the tick count times TICK.
constexpr float TICKS_PER_SECOND = 60.0f;
constexpr float TICK = 1.0f / TICKS_PER_SECOND;

// One step's share of a per-second vector: each component divided by
// TICKS_PER_SECOND (a division, which multiplying by TICK is not, in the
// last bit).
inline core::Vec3f perTick(const core::Vec3f& v) {
    return core::Vec3f{v.x / TICKS_PER_SECOND, v.y / TICKS_PER_SECOND, v.z / TICKS_PER_SECOND};
}

// Straight-line distance between two points.
inline float distanceBetween(const core::Vec3f& a, const core::Vec3f& b) {
    return (b - a).length();
}

}  // namespace dwek::model
