#include "model/State.h"

#include "model/BeastBase.h"
#include "model/Breaches.h"
#include "model/Character.h"
#include "model/Core.h"
#include "model/Door.h"
#include "model/IEventTarget.h"
#include "model/Hero.h"
#include "model/Lazor.h"
#include "model/Mission.h"
#include "model/Random.h"
#include "model/Sentry.h"

namespace dwek::model {

core::XorShift128 locRandom;

constant::Bool State::BEAST_ENABLE("BEAST_ENABLE", constant::unit::BOOLEAN, true);

State::~State() {
  clear();
  Door::deleteAll();
}

void State::start(uint32_t seed, const Mission* mission, Character* character) {
  clear();
  mySeed = seed;
  locRandom.seed(seed);
  myTick = 0;
  BeastBase::resetIds();
  if (!mission) {
    return;
  }
  myRuntime.reset(mission->createRuntime(&myGrid));
  myNavigation.buildWaypoints(myGrid);
  if (!myNavigation.myWaypoints.empty()) {
    myNavigation.buildDistances(myGrid);
    myNavigation.buildCellNav(myGrid);
  } else {
    myNavigation.myDistances.clear();
    myNavigation.myCells.clear();
  }
  myGrid.spawn();
  _resetHeroes(cellCenter(myGrid.startCell()), character);
}

void State::_resetHeroes(const core::Vec3f& start, Character* character) {
  for (uint32_t i = 0; i < HEROES; ++i) {
    myHeroes[i].reset(start, i == 0 ? character : nullptr);
  }
}

void State::tick(IEventTarget& target) {
  if (!myRuntime) {
    return;
  }
  ++myTick;
  myRuntime->update(*this, target);
  Door::updateAll(*this, target);
  // The heroes' update joins here, in array order.
  Sentry::updateAll(*this, target);
  // Projectiles, then the beasts' update join here.
  if (!BEAST_ENABLE.myValue) {
    BeastBase::deleteAll();
  }
  if (!myRuntime) {
    return;
  }
  const int result = myRuntime->status(*this);
  if (result != 0) {
    target.onMissionEnd(result);
  }
}

void State::clear() {
  Lazor::deleteAll();
  BeastBase::deleteAll();
  Core::deleteAll();
  Sentry::deleteAll();
  Door::deleteAll();
  myGrid.myAirlock = nullptr;
  myRuntime.reset();
}

void State::onCoreDone(Hero* hero, Core* core) {
  if (!core) {
    return;
  }
  Core* found = Core::find(core->myCell);
  if (!found) {
    return;
  }
  const float t = now();
  found->myState = t;
  if (hero) {
    switch (found->myKind) {
      case Core::T_DATA:
        ++hero->myDataCores;
        hero->install(t);
        break;
      case Core::T_COOLANT:
        ++hero->myCoolants;
        break;
      case Core::T_SENTRY:
        ++hero->mySentries;
        break;
      default:
        break;
    }
  }
  if (found->myKind == Core::T_SENTRY) {
    if (Sentry* sentry = Sentry::find(found->myCell)) {
      sentry->myAmmunition = Sentry::AMMO.myValue;
    }
  }
  if (myRuntime) {
    myRuntime->onCoreDone(t);
  }
}

bool State::isNearReactor(const core::Vec3f& position) const {
  const core::Vec3f c = cellCenter(myGrid.myReactor);
  const float dx = position.x - c.x;
  const float dz = position.z - c.z;
  return dx >= -24.0f && dx <= 24.0f && dz >= -24.0f && dz <= 24.0f;
}

uint32_t State::heroIndex(const IShooter* shooter) const {
  for (uint32_t i = 0; i < HEROES; ++i) {
    if (shooter && shooter == static_cast<const IShooter*>(&myHeroes[i])) {
      return i;
    }
  }
  return HEROES;
}

}  // namespace dwek::model
