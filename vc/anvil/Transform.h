#pragma once

#include <cstdint>

#include "core/Vec3f.h"

namespace dwek::vc::anvil {

// p scaled, turned by quarter turns about +y, then moved to point. One turn
// takes +x to -z and +z to +x.
core::Vec3f transformPoint(uint8_t turns, float scale, const core::Vec3f& point, const core::Vec3f& p);
// v turned the same way, neither scaled nor moved.
core::Vec3f rotateVector(uint8_t turns, const core::Vec3f& v);

}  // namespace dwek::vc::anvil
