#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "constant/UnsignedInt.h"
#include "core/Vec3f.h"
#include "model/IShooter.h"

namespace dwek::model {

class IEventTarget;
class State;

// The ceiling gun of a sentry cell; armed by downloading its console.
class Sentry : public IShooter {
public:
    float myLastFireTime = 0.0f;
    float myNextFireTime = 0.0f;
    uint32_t myCell = 0;
    core::Vec3f myTargetPoint{0.0f, 0.0f, 1.0f};
    float myPitch = 0.0f;
    float myYaw = 0.0f;
    uint32_t myAmmunition = 0;
    bool myBlockedByHero = false;
    WeaponClass myWeaponClass = T_LIGHT;

    static constant::UnsignedInt AMMO;
    // Beasts this far from the eye or farther are not aimed at.
    static constexpr float RANGE = 96.0f;
    // A marine in the line of fire, as a cylinder from his feet.
    static constexpr float HERO_RADIUS = 3.0f;
    static constexpr float HERO_HEIGHT = 9.0f;

    explicit Sentry(uint32_t cell) : myCell(cell) {}
    virtual ~Sentry() = default;

    static Sentry* create(uint32_t cell);
    static void updateAll(State& state, IEventTarget& target);
    static Sentry* find(uint32_t cell);
    static void deleteAll();

    // Position after 1, 2 or 3 joints from the ceiling base (0: the base).
    core::Vec3f jointPosition(uint32_t joints) const;
    core::Vec3f muzzlePosition() const { return jointPosition(3); }

    WeaponClass weaponClass() const override { return myWeaponClass; }
    uint32_t rollDamage() override;
    core::Vec3f position() const override;

private:
    void _update(State& state, IEventTarget& target);
};

extern std::map<uint32_t, std::unique_ptr<Sentry>> SENTRIES;

}  // namespace dwek::model
