#pragma once

#include <cstdint>

#include "core/Vec3f.h"

namespace dwek::vc {

// A point light of the level: position and colour 0xAARRGGBB.
struct Light {
    core::Vec3f position;
    uint32_t colour = 0;
};

}  // namespace dwek::vc
