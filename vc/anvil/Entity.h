#pragma once

#include "core/Vec3f.h"

namespace dwek::vc::anvil {

// One placed entity brush. className points into the library's brush and is
// valid only while the Hammer lives.
struct Entity {
    core::Vec3f position;
    core::Vec3f angles;  // pitch, yaw, roll (always 0) in radians
    const char* className = nullptr;
};

}  // namespace dwek::vc::anvil
