#pragma once

#include <cstdint>

#include "constant/Float.h"
#include "core/Traversable.h"
#include "core/Vec3f.h"

namespace dwek::model {

class IShooter;

// A bolt in flight. Every live Lazor is on the class-wide list in creation
// order; the State's clear deletes them all.
class Lazor : public core::Traversable<Lazor> {
public:
  IShooter* myShooter = nullptr;
  core::Vec3f myVelocity{0.0f, 0.0f, 0.0f};
  core::Vec3f myPosition{0.0f, 0.0f, 0.0f};
  uint32_t myDamage = 0;

  static constant::Float SPEED;

  // Rolls its damage from the shooter (a draw of the simulation generator).
  Lazor(IShooter* shooter, const core::Vec3f& muzzle, const core::Vec3f& direction);
  ~Lazor() override = default;

  static void deleteAll();
};

}  // namespace dwek::model
