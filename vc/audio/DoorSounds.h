#pragma once
// The sounds of battered and broken doors and of opened breaches. Remembers
// how far away the last break sounded, so that a farther break does not cut
// off a nearer one that is still sounding.

#include "core/Vec3f.h"

#include <cfloat>
#include <cstdint>

namespace dwek::model {
class Door;
}

namespace dwek::vc {

class Settings;

class DoorSounds {
public:
    // Distance of the last damage or break sound; FLT_MAX when none.
    float myLastDistance = FLT_MAX;

    // A door hit: within 96 units, a damage sound that is not playing (one
    // draw picks where the search starts; nothing when all four play), or
    // the break sound for a broken door.
    void onDoorDamaged(const model::Door& door, const Settings& settings, const core::Vec3f& listener);
    // A breach opened in the cell: the break sound, unless a nearer one is
    // still sounding.
    void onBreach(std::uint32_t cell, const Settings& settings, const core::Vec3f& listener);
};

}  // namespace dwek::vc
