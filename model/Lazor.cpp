#include "model/Lazor.h"

#include "model/IShooter.h"

namespace dwek::model {

constant::Float Lazor::SPEED("SPEED", constant::unit::UNITS_PER_SEC, 384.0f);

Lazor::Lazor(IShooter* shooter, const core::Vec3f& muzzle, const core::Vec3f& direction)
    : myShooter(shooter),
      myVelocity(direction * SPEED.myValue),
      myPosition(muzzle),
      myDamage(shooter ? shooter->rollDamage() : 0) {}

void Lazor::deleteAll() {
  while (Lazor* lazor = core::Traversable<Lazor>::head()) {
    delete lazor;
  }
}

}  // namespace dwek::model
