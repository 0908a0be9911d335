#include "model/Hero.h"

#include "model/Character.h"
#include "model/Random.h"

namespace dwek::model {

constant::Float Hero::BATTERY_CHARGE_PER_INSTALL("BATTERY_CHARGE_PER_INSTALL", constant::unit::SECONDS, 15.0f);
constant::Float Hero::BATTERY_CHARGE_PER_NULL_INSTALL("BATTERY_CHARGE_PER_NULL_INSTALL", constant::unit::SECONDS, 30.0f);
constant::UnsignedInt Hero::AMMO_PER_INSTALL("AMMO_PER_INSTALL", constant::unit::COUNT, 50u);
constant::UnsignedInt Hero::AMMO_PER_NULL_INSTALL("AMMO_PER_NULL_INSTALL", constant::unit::COUNT, 250u);

void Hero::reset(const core::Vec3f& position, Character* character) {
  *this = Hero();
  myCharacter = character;
  myPosition = position;
  myLastFireTime = -1000.0f;
  myNextFireTime = -1000.0f;
  myDownloadStart = -1000.0f;
  myInstallTime = -1000.0f;
  myInstallBit = 0;
  myFlags = 2;
  myBattery = 0.0f;
  if (character) {
    myBattery = character->batteryCapacity();
    // Tops the total up to the capacity with light ammunition; a record that
    // already holds more heavy rounds than that gets none (never billions).
    uint32_t* ammo = character->myAmmo;
    const uint64_t heavier = uint64_t{ammo[T_MEDIUM]} + ammo[T_HEAVY] + ammo[T_SUPERHEAVY];
    const uint32_t capacity = character->ammoCapacity();
    ammo[T_LIGHT] = heavier < capacity ? capacity - static_cast<uint32_t>(heavier) : 0u;
  }
}

core::Vec3f Hero::eyePosition() const {
  if (myCaughtBy) {
    return myPosition;
  }
  return core::Vec3f{myPosition.x, myPosition.y + 9.0f, myPosition.z};
}

WeaponClass Hero::weaponClass() const {
  if (myCharacter) {
    for (uint32_t c = WEAPON_CLASSES; c-- > 0;) {
      if (myCharacter->myAmmo[c] != 0) {
        return static_cast<WeaponClass>(c);
      }
    }
  }
  return T_LIGHT;
}

uint32_t Hero::rollDamage() { return WEAPONS[weaponClass()].rollDamage(); }

}  // namespace dwek::model

namespace dwek::model {

void Hero::install(float now) {
  Character* c = myCharacter;
  if (!c) {
    return;
  }
  uint32_t bit = locRandom.next() & 31u;
  while (!c->canInstall(bit)) {
    --bit;
  }
  uint32_t ammo;
  float battery;
  if (Character::MAX_INSTALL.myValue || (c->myInstalledBits & (1u << bit)) != 0) {
    myInstallBit = -1;
    ammo = AMMO_PER_NULL_INSTALL.myValue;
    battery = BATTERY_CHARGE_PER_NULL_INSTALL.myValue;
  } else {
    myInstallBit = static_cast<int>(bit);
    ammo = AMMO_PER_INSTALL.myValue;
    battery = BATTERY_CHARGE_PER_INSTALL.myValue;
    c->myInstalledBits |= 1u << bit;
  }
  myInstallAmmoClass = c->randomAmmoClass();
  myInstallTime = now;

  const uint32_t total = c->myAmmo[T_LIGHT] + c->myAmmo[T_MEDIUM] + c->myAmmo[T_HEAVY] + c->myAmmo[T_SUPERHEAVY];
  const uint32_t room = c->ammoCapacity() - total;
  myInstallAmmo = room < ammo ? room : ammo;
  c->myAmmo[myInstallAmmoClass] += myInstallAmmo;

  const float batteryRoom = c->batteryCapacity() - myBattery;
  if (battery > batteryRoom) {
    myInstallBattery = batteryRoom;
    myBattery = c->batteryCapacity();
  } else {
    myBattery += battery;
    myInstallBattery = battery;
  }
}

}  // namespace dwek::model
