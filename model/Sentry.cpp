#include "model/Sentry.h"

#include <cmath>

#include "model/Grid.h"
#include "model/State.h"

namespace dwek::model {

std::map<uint32_t, std::unique_ptr<Sentry>> SENTRIES;

constant::UnsignedInt Sentry::AMMO("AMMO", constant::unit::COUNT, 250u);

namespace {

// Joint offsets, each in the frame of the joints before it.
const core::Vec3f YAW_OFFSET{0.0f, -2.0327301f, 0.004424f};
const core::Vec3f PITCH_OFFSET{0.0f, -0.88446f, 0.020509f};
const core::Vec3f MUZZLE_OFFSET{0.013085f, -0.109278f, 1.863289f};

core::Vec3f turnYaw(const core::Vec3f& v, float yaw) {
  const float c = std::cos(yaw);
  const float s = std::sin(yaw);
  return core::Vec3f{v.x * c + v.z * s, v.y, v.z * c - v.x * s};
}

core::Vec3f turnPitch(const core::Vec3f& v, float pitch) {
  const float c = std::cos(pitch);
  const float s = std::sin(pitch);
  return core::Vec3f{v.x, v.y * c - v.z * s, v.z * c + v.y * s};
}

}  // namespace

Sentry* Sentry::create(uint32_t cell) {
  auto sentry = std::make_unique<Sentry>(cell);
  Sentry* raw = sentry.get();
  SENTRIES[cell] = std::move(sentry);
  return raw;
}

Sentry* Sentry::find(uint32_t cell) {
  const auto it = SENTRIES.find(cell);
  return it == SENTRIES.end() ? nullptr : it->second.get();
}

void Sentry::deleteAll() { SENTRIES.clear(); }

core::Vec3f Sentry::jointPosition(uint32_t joints) const {
  const core::Vec3f c = cellCenter(myCell);
  core::Vec3f p{c.x, 16.0f, c.z};
  if (joints == 0) {
    return p;
  }
  p = core::Vec3f{p.x + YAW_OFFSET.x, p.y + YAW_OFFSET.y, p.z + YAW_OFFSET.z};
  if (joints == 1) {
    return p;
  }
  core::Vec3f arm = PITCH_OFFSET;
  if (joints >= 3) {
    const core::Vec3f m = turnPitch(MUZZLE_OFFSET, myPitch);
    arm = core::Vec3f{arm.x + m.x, arm.y + m.y, arm.z + m.z};
  }
  const core::Vec3f turned = turnYaw(arm, myYaw);
  return core::Vec3f{p.x + turned.x, p.y + turned.y, p.z + turned.z};
}

uint32_t Sentry::rollDamage() { return WEAPONS[myWeaponClass].rollDamage(); }

core::Vec3f Sentry::position() const { return cellCenter(myCell); }

void Sentry::updateAll(State& state, IEventTarget& target) {
  (void)state;
  (void)target;
  // Every tick starts unblocked. Aiming at the first visible beast and
  // firing join here with the beasts.
  for (auto& [cell, sentry] : SENTRIES) {
    sentry->myBlockedByHero = false;
  }
}

}  // namespace dwek::model
