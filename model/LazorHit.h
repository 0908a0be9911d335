#pragma once

#include <cstdint>

#include "core/Vec3f.h"

namespace dwek::model {

class IShooter;

// What accompanies onBeastHit.
struct LazorHit {
    IShooter* myShooter = nullptr;
    core::Vec3f myPosition{0.0f, 0.0f, 0.0f};
    core::Vec3f myVelocity{0.0f, 0.0f, 0.0f};
    // Hit points left; bit 31 set for a projectile, clear for a melee hit.
    uint32_t myHitPoints = 0;
};

}  // namespace dwek::model
