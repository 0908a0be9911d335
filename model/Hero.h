#pragma once

#include <cstdint>

#include "constant/Bool.h"
#include "constant/Float.h"
#include "constant/UnsignedInt.h"
#include "constant/Vector3f.h"
#include "core/Aabb.h"
#include "core/Traversable.h"
#include "core/Vec3f.h"
#include "model/IShooter.h"

namespace dwek::model {

class BeastBase;
class Character;
class Core;
class IEventTarget;
class State;

// The marine's body. Only the first of the State's eight heroes receives the
// player's Character; the others take part in nothing but sentry blocking.
// Every live hero is on a class-wide list, so a beast that goes away can
// clear the heroes' pointers to it.
class Hero : public IShooter, public core::Traversable<Hero> {
public:
    // Input bits.
    static constexpr uint16_t IN_FORWARD = 0x01;
    static constexpr uint16_t IN_BACK = 0x02;
    static constexpr uint16_t IN_LEFT = 0x04;
    static constexpr uint16_t IN_RIGHT = 0x08;
    static constexpr uint16_t IN_FIRE = 0x10;
    static constexpr uint16_t IN_USE = 0x20;
    static constexpr uint16_t IN_INFRAVISION = 0x40;

    float myLastFireTime = 0.0f;
    float myNextFireTime = 0.0f;
    Character* myCharacter = nullptr;
    uint32_t myCoolants = 0;
    uint32_t myDataCores = 0;
    uint32_t mySentries = 0;
    uint32_t myKills = 0;
    core::Vec3f myPosition{0.0f, 0.0f, 0.0f};
    core::Vec3f myVelocity{0.0f, 0.0f, 0.0f};
    float myAdrenaline = 0.0f;
    float myNextHeartbeat = 0.0f;
    float myLastHeartbeat = 0.0f;
    BeastBase* myAutotarget = nullptr;
    float myPitch = 0.0f;
    float myYaw = 0.0f;
    uint16_t myButtons = 0;
    uint16_t myPrevButtons = 0;
    uint32_t myDownloadCore = 0;
    uint32_t myCoreZone = 0;
    float myDownloadStart = -1000.0f;
    uint32_t myUseTarget = 0;
    int myInstallBit = 0;
    uint32_t myInstallAmmoClass = 0;
    uint32_t myInstallAmmo = 0;
    float myInstallBattery = 0.0f;
    float myInstallTime = -1000.0f;
    // The beast that holds the hero; null while free, and nulled when the
    // holder goes away (the death throes run on, see isCaught).
    BeastBase* myCaughtBy = nullptr;
    // Death throes left; from the catch until the last one the hero is caught.
    uint32_t myFlops = 0;
    float myNextFlop = 0.0f;
    float myBattery = 0.0f;
    // FLAG_INFRAVISION: infravision on; FLAG_MELEE: melee mode.
    uint32_t myFlags = 0;

    static constexpr uint32_t FLAG_MELEE = 1u << 0;
    static constexpr uint32_t FLAG_INFRAVISION = 1u << 1;
    static constexpr uint32_t FLOPS = 13;

    static constant::Bool CATCH_ENABLE;
    static constant::Float MELEE_SPEED;
    static constant::Float CATCH_RADIUS_MODULATOR;
    static constant::Float MELEE_RADIUS_MODULATOR;
    static constant::Float INFRAVISION_DRAIN_FACTOR;
    static constant::Float AUTOTARGET_RANGE;
    static constant::Float AUTOTARGET_DOT;
    static constant::Float FRICTION;
    static constant::Float FLOP_INTERVAL;
    static constant::Float CORE_CONNECT_DISTANCE;
    static constant::Vector3f FIRE_OFFSET;
    static constant::Float BATTERY_CHARGE_PER_INSTALL;
    static constant::Float BATTERY_CHARGE_PER_NULL_INSTALL;
    static constant::UnsignedInt AMMO_PER_INSTALL;
    static constant::UnsignedInt AMMO_PER_NULL_INSTALL;

    Hero() = default;
    ~Hero() override = default;

    // Mission start: at the position, carrying the character (or none).
    void reset(const core::Vec3f& position, Character* character);

    // One tick of a free hero, and of a hero held by a beast.
    void update(State& state, IEventTarget& target);
    void updateCaught(State& state, IEventTarget& target);

    core::Vec3f eyePosition() const;
    core::Vec3f muzzlePosition() const;
    // The view direction: (0, 0, 1) turned by pitch, then yaw.
    core::Vec3f forward() const;
    // v turned by the pitch about x, then by the yaw about y.
    core::Vec3f rotated(const core::Vec3f& v) const;
    // The active core of the hero's cell when closer than the connect distance.
    Core* reachableCore() const;
    // The view segment of length 16 from the eye hits the box.
    bool isLookingAt(const core::Aabb& box) const;
    bool isLookingAtBox(const core::Vec3f& centre, const core::Vec3f& size) const;
    // The view points at the beast's aim point within the auto-target cone.
    bool passesAimCheck(const BeastBase& beast) const;
    // Held by a beast: from the catch until the death throes run out, even
    // when the holder died meanwhile. The only way out is death.
    bool isCaught() const { return myCaughtBy != nullptr || myFlops != 0; }
    bool hasInfravision() const;

    // Clears every hero's auto-target and holder that point at the beast; a
    // caught hero stays caught.
    static void forgetBeast(const BeastBase* beast);

    // A finished data core: one upgrade (or a null install when the drawn
    // chain is complete), ammunition and battery. Two draws.
    void install(float now);

    // The highest class with ammunition, T_LIGHT when none.
    WeaponClass weaponClass() const override;
    uint32_t rollDamage() override;
    core::Vec3f position() const override { return myPosition; }

private:
    bool _isPressed(uint16_t bit) const { return (myButtons & bit) != 0 && (myPrevButtons & bit) == 0; }
    bool _isDownloading(float now) const;
    // Still carrying a Character in the mission that began the step: a
    // listener may end or restart the mission inside any event.
    bool _stillPlaying(const State& state, uint32_t serial) const;
    void _walk(const State& state);
    void _fire(State& state, IEventTarget& target, float now);
    void _pickAutotarget(const State& state, const core::Vec3f& muzzle, float now);
    void _downloads(State& state, IEventTarget& target, float now);
    void _doorPanels(State& state, IEventTarget& target);
    void _shieldPanels(State& state, IEventTarget& target, float now);
};

}  // namespace dwek::model
