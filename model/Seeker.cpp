#include "model/Seeker.h"

#include <cstdint>
#include <cstring>

#include "model/Door.h"
#include "model/Grid.h"
#include "model/IEventTarget.h"
#include "model/IShooter.h"
#include "model/LazorHit.h"
#include "model/RayHit.h"
#include "model/State.h"

namespace dwek::model {

namespace {

constexpr float RING_RADIUS = 5.0f;

struct Ring {
  core::Vec3f myPoints[8];
  Ring() { makeProbeRing(RING_RADIUS, myPoints); }
};

const Ring locRing;

constexpr float SCARE_RANGE = 48.0f;
constexpr float BEAST_SPACING = 5.0f;
constexpr float HERO_SPACING = 0.5f;

// Four floats and their comparison results, for the spacing scan.
typedef float Lanes __attribute__((vector_size(16)));
typedef int32_t Mask __attribute__((vector_size(16)));

}  // namespace

Seeker::Seeker(const core::Vec3f& position) : BeastBase(position) {}

Seeker* Seeker::create(const core::Vec3f& position) {
  auto beast = std::make_unique<Seeker>(position);
  beast->myHeading = randomHeading();
  Seeker* raw = beast.get();
  BEASTS[raw->id()] = std::move(beast);
  return raw;
}

void Seeker::onHit(const Grid&, const LazorHit& hit, IEventTarget& target) {
  if (!myTarget && hit.myShooter) {
    myHeading = (hit.myShooter->position() - myPosition).normalized();
  }
  myPosition += hit.myVelocity * HIT_IMPULSE_FACTOR.myValue;
  myPosition.y = 0.0f;
  if (hitPoints() != 0) {
    setHitPoints(hit.myHitPoints);
    if (hitPoints() == 0) {
      target.onBeastKilled(hit.myShooter, hit.myPosition, this);
    }
  }
}

void Seeker::_pickTarget(const State& state) {
  for (const Hero& hero : state.myHeroes) {
    if (hero.myCharacter && canSee(state, &hero)) {
      // The heroes live in the State for the whole run; the pointer stays
      // good after the hero dies.
      myTarget = const_cast<Hero*>(&hero);
      myHeading = (hero.myPosition - myPosition).normalized();
      return;
    }
  }
}

void Seeker::_updateScare(const State& state, IEventTarget& target) {
  if (!myTarget) {
    myScare.myLastScareTime = -Scare::MIN_INTERVAL.myValue;
    myScare.myInRange = false;
    return;
  }
  if (!((myTarget->position() - myPosition).length() < SCARE_RANGE)) {
    myScare.myInRange = false;
    return;
  }
  const float now = state.now();
  if (!myScare.myInRange && now - myScare.myLastScareTime > Scare::MIN_INTERVAL.myValue &&
      canSee(state, myTarget)) {
    myScare.myInRange = true;
    myScare.myLastScareTime = now;
    // Last: a listener may end the mission, and this beast with it.
    target.onScare(myTarget, this);
  }
}

void Seeker::_separate(const State& state) {
  const float spacing2 = BEAST_SPACING * BEAST_SPACING;
  // On a local copy: the loop then never reloads it through the arrays.
  core::Vec3f p = myPosition;
  const auto keepApart = [&](const core::Vec3f& other) {
    const float dx = p.x - other.x;
    if (dx * dx >= spacing2 * 1.001f) {
      return;
    }
    const core::Vec3f away = p - other;
    // The squared test only rejects; the distance itself decides.
    const float d2 = away.dot(away);
    if (d2 > 0.0f && d2 < spacing2 * 1.001f && away.length() < BEAST_SPACING) {
      p = other + away.normalized() * BEAST_SPACING;
      p.y = 0.0f;
    }
  };
  const Flock& flock = BeastBase::flock();
  if (flock.myActive) {
    // Far along x rules most of them out before anything else is read.
    const size_t n = flock.myBeasts.size();
    const float* xs = flock.myX.data();
    const float* zs = flock.myZ.data();
    const float near2 = spacing2 * 1.001f;
    const auto visit = [&](size_t i) {
      const float dx = p.x - xs[i];
      if (dx * dx < near2 && flock.myBeasts[i] && flock.myBeasts[i] != this) {
        keepApart(core::Vec3f{xs[i], flock.myY[i], flock.myZ[i]});
      }
    };
    // Four at a time: a group where none is near along x and along z (a
    // squared z this large makes the full squared distance as large) is
    // skipped whole, as p cannot change there; any other group goes one by
    // one with p as it stands.
    const auto nearIn = [&](size_t at) {
      Lanes x, z;
      std::memcpy(&x, xs + at, sizeof x);
      std::memcpy(&z, zs + at, sizeof z);
      const Lanes vx = Lanes{p.x, p.x, p.x, p.x} - x;
      const Lanes vz = Lanes{p.z, p.z, p.z, p.z} - z;
      return (vx * vx < near2) & (vz * vz < near2);
    };
    const auto anyOf = [](const Mask& m) {
      uint64_t half[2];
      std::memcpy(half, &m, sizeof half);
      return (half[0] | half[1]) != 0;
    };
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
      if (!anyOf(nearIn(i) | nearIn(i + 4) | nearIn(i + 8) | nearIn(i + 12))) {
        continue;
      }
      for (size_t g = i; g < i + 16; g += 4) {
        if (anyOf(nearIn(g))) {
          for (size_t k = g; k < g + 4; ++k) {
            visit(k);
          }
        }
      }
    }
    for (; i + 4 <= n; i += 4) {
      if (anyOf(nearIn(i))) {
        for (size_t k = i; k < i + 4; ++k) {
          visit(k);
        }
      }
    }
    for (; i < n; ++i) {
      visit(i);
    }
  } else {
    for (const auto& [id, other] : BEASTS) {
      if (other.get() != this) {
        keepApart(other->myPosition);
      }
    }
  }
  for (const Hero& hero : state.myHeroes) {
    const core::Vec3f away = p - hero.myPosition;
    const float d = away.length();
    if (d > 0.0f && d < HERO_SPACING) {
      p = hero.myPosition + away.normalized() * HERO_SPACING;
      p.y = 0.0f;
    }
  }
  myPosition = p;
}

void Seeker::update(State& state, IEventTarget& target) {
  const uint32_t serial = state.myMissionSerial;
  if (myTarget) {
    core::Vec3f point;
    if (state.myNavigation.moveTarget(state.myGrid, myPosition, myTarget->position(), point)) {
      myHeading = (point - myPosition).normalized();
    }
  } else {
    _pickTarget(state);
  }
  _updateScare(state, target);
  if (!state.isSameMission(serial)) {
    return;
  }
  myPosition += myHeading * STEP;
  _separate(state);

  Door* touched = nullptr;
  const Grid& grid = state.myGrid;
  if (grid.sweep(state.missionTimes(), state.now(), locRing.myPoints, RING_RADIUS, 8.0f, myPosition,
                 &touched)) {
    myHeading = randomHeading();
    if (touched && touched != grid.myAirlock && touched->myOpen < 1.0f) {
      target.onDoorDamaged(touched);
      if (!state.isSameMission(serial)) {
        return;
      }
    }
  }
  updatePose(state);
}

}  // namespace dwek::model
