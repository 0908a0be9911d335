#pragma once

#include "core/Vec3f.h"

namespace dwek::model {

constexpr float PI = 3.14159265358979f;

// Straight-line distance between two points.
inline float distanceBetween(const core::Vec3f& a, const core::Vec3f& b) { return (b - a).length(); }

}  // namespace dwek::model
