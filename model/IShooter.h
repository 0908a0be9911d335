#pragma once

#include <cstdint>

#include "core/Vec3f.h"
#include "model/Weapon.h"

namespace dwek::model {

// Whatever fires a Lazor: the hero and the sentries.
class IShooter {
public:
    virtual WeaponClass weaponClass() const = 0;
    // Damage of one shot; may draw from the simulation generator.
    virtual uint32_t rollDamage() = 0;
    virtual core::Vec3f position() const = 0;

protected:
    ~IShooter() = default;
};

}  // namespace dwek::model
