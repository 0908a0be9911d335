#pragma once

#include <cstdint>

#include "constant/Float.h"
#include "constant/UnsignedInt.h"
#include "core/Vec3f.h"
#include "model/IShooter.h"

namespace dwek::model {

class BeastBase;
class Character;

// The marine's body. Only the first of the State's eight heroes receives the
// player's Character; the others take part in nothing but sentry blocking.
class Hero : public IShooter {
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
  BeastBase* myCaughtBy = nullptr;
  uint32_t myFlops = 0;
  float myNextFlop = 0.0f;
  float myBattery = 0.0f;
  // Bit 1: infravision on; bit 0: melee mode.
  uint32_t myFlags = 0;

  static constant::Float BATTERY_CHARGE_PER_INSTALL;
  static constant::Float BATTERY_CHARGE_PER_NULL_INSTALL;
  static constant::UnsignedInt AMMO_PER_INSTALL;
  static constant::UnsignedInt AMMO_PER_NULL_INSTALL;

  Hero() = default;
  virtual ~Hero() = default;

  // Mission start: at the position, carrying the character (or none).
  void reset(const core::Vec3f& position, Character* character);

  core::Vec3f eyePosition() const;

  // A finished data core: one upgrade (or a null install when the drawn
  // chain is complete), ammunition and battery. Two draws.
  void install(float now);

  // The highest class with ammunition, T_LIGHT when none.
  WeaponClass weaponClass() const override;
  uint32_t rollDamage() override;
  core::Vec3f position() const override { return myPosition; }
};

}  // namespace dwek::model
