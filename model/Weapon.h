#pragma once

#include <cstdint>

namespace dwek::model {

enum WeaponClass : uint32_t {
    T_LIGHT = 0,
    T_MEDIUM = 1,
    T_HEAVY = 2,
    T_SUPERHEAVY = 3,
};
constexpr uint32_t WEAPON_CLASSES = 4;

struct Weapon {
    float myFireInterval;
    uint32_t myMinDamage;
    uint32_t myDamageRange;

    // Minimum + one draw mod (range + 1); a range of 0 or all ones draws nothing.
    uint32_t rollDamage() const;
};

extern const Weapon WEAPONS[WEAPON_CLASSES];

}  // namespace dwek::model
