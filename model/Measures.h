#pragma once

#include "core/Vec3f.h"

namespace dwek::model {

constexpr float PI = 3.14159265358979f;

// The simulation steps 60 times a second; per-second rates are divided by
// TICKS_PER_SECOND for one step. Model time is the tick count times TICK.
constexpr float TICKS_PER_SECOND = 60.0f;
constexpr float TICK = 1.0f / TICKS_PER_SECOND;

// Straight-line distance between two points.
inline float distanceBetween(const core::Vec3f& a, const core::Vec3f& b) { return (b - a).length(); }

}  // namespace dwek::model
