#include "model/BeastBase.h"

#include <cfloat>
#include <cmath>

#include "model/Grid.h"
#include "model/Hero.h"
#include "model/IShooter.h"
#include "model/Random.h"
#include "model/RayHit.h"
#include "model/State.h"

namespace dwek::model {

std::map<uint32_t, std::unique_ptr<BeastBase>> BEASTS;

constant::UnsignedInt BeastBase::HIT_POINTS("HIT_POINTS", constant::unit::COUNT, 15u);
constant::Float BeastBase::MIN_SCARE("MIN_SCARE", constant::unit::FACTOR, 0.125f, "0 -> 1");
constant::Float BeastBase::HIT_IMPULSE_FACTOR("HIT_IMPULSE_FACTOR", constant::unit::MULTIPLIER, 0.01f);

namespace {

constexpr float PI = 3.14159265358979f;

uint32_t locLastId = 0;

BeastBase::Flock locFlock;

// Bumped by every beast made or destroyed: while it stands still, an
// iterator into the beast map stays good.
uint64_t locBeastChanges = 0;

using Flock = BeastBase::Flock;

// The bucket column of a coordinate, the edge column for one beyond the
// grid; -1 for NaN. Never decreases as the coordinate grows.
int bucketColumn(float v) {
  if (std::isnan(v)) {
    return -1;
  }
  if (v < Flock::BUCKET_SIZE) {
    return 0;
  }
  if (v >= Flock::BUCKET_SIZE * static_cast<float>(Flock::BUCKET_SIDE - 1)) {
    return Flock::BUCKET_SIDE - 1;
  }
  return static_cast<int>(v / Flock::BUCKET_SIZE);
}

int32_t bucketOf(const core::Vec3f& p) {
  const int x = bucketColumn(p.x);
  const int z = bucketColumn(p.z);
  return x < 0 || z < 0 ? -1 : z * Flock::BUCKET_SIDE + x;
}

// Ends the flock whatever way updateAll returns.
struct FlockScope {
  FlockScope() {
    locFlock.clear();
    for (const auto& [id, beast] : BEASTS) {
      locFlock.add(beast.get());
    }
    locFlock.myActive = true;
  }
  ~FlockScope() {
    locFlock.myActive = false;
    locFlock.clear();
  }
};

float signedUnit(uint32_t r) { return static_cast<float>(r % 10000u) * 0.0001f * 2.0f - 1.0f; }

// Turn about y, the hero's yaw formula.
core::Vec3f turnY(const core::Vec3f& v, float angle) {
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  return core::Vec3f{v.x * c + v.z * s, v.y, v.z * c - v.x * s};
}

// Rotation of v about the unit axis by the angle (unit quaternion); a zero
// axis leaves v as it is.
core::Vec3f rotateAbout(const core::Vec3f& v, const core::Vec3f& axis, float angle) {
  const float w = std::cos(angle * 0.5f);
  const core::Vec3f q = axis * std::sin(angle * 0.5f);
  const core::Vec3f t = q.cross(v) * 2.0f;
  return v + t * w + q.cross(t);
}

}  // namespace

void makeProbeRing(float radius, core::Vec3f ring[8]) {
  for (int k = 0; k < 8; ++k) {
    const float a = static_cast<float>(k) * (PI / 4.0f);
    ring[k] = core::Vec3f{radius * std::sin(a), 0.0f, radius * std::cos(a)};
  }
}

BeastBase::BeastBase(const core::Vec3f& position) : myPosition(position) {
  ++locBeastChanges;
  locLastId = (locLastId + 1) & ID_MASK;
  myWord = locLastId | ((locLastId & 1u) ? CEILING_BIT : 0u);
  setHitPoints(HIT_POINTS.myValue);
}

BeastBase::~BeastBase() {
  ++locBeastChanges;
  Hero::forgetBeast(this);
  if (locFlock.myActive) {
    for (size_t i = 0; i < locFlock.myBeasts.size(); ++i) {
      if (locFlock.myBeasts[i] == this) {
        locFlock.remove(i);
      }
    }
  }
}

void BeastBase::Flock::clear() {
  myBeasts.clear();
  myX.clear();
  myY.clear();
  myZ.clear();
  myBucket.clear();
  myNext.clear();
  myPrev.clear();
  myHead.assign(BUCKET_SIDE * BUCKET_SIDE, -1);
}

void BeastBase::Flock::add(BeastBase* beast) {
  const size_t i = myBeasts.size();
  myBeasts.push_back(beast);
  myX.push_back(beast->myPosition.x);
  myY.push_back(beast->myPosition.y);
  myZ.push_back(beast->myPosition.z);
  myBucket.push_back(-1);
  myNext.push_back(-1);
  myPrev.push_back(-1);
  _link(i, bucketOf(beast->myPosition));
}

void BeastBase::Flock::setPosition(size_t i, const core::Vec3f& p) {
  myX[i] = p.x;
  myY[i] = p.y;
  myZ[i] = p.z;
  const int32_t bucket = bucketOf(p);
  if (bucket != myBucket[i]) {
    _unlink(i);
    _link(i, bucket);
  }
}

void BeastBase::Flock::remove(size_t i) {
  myBeasts[i] = nullptr;
  myX[i] = GONE;
  myY[i] = GONE;
  myZ[i] = GONE;
  _unlink(i);
}

void BeastBase::Flock::gather(float x, float z, float reach, ptrdiff_t after, std::vector<uint32_t>& out) const {
  const int x0 = bucketColumn(x - reach);
  const int x1 = bucketColumn(x + reach);
  const int z0 = bucketColumn(z - reach);
  const int z1 = bucketColumn(z + reach);
  if (x0 < 0 || x1 < 0 || z0 < 0 || z1 < 0) {
    return;
  }
  const size_t start = out.size();
  for (int bz = z0; bz <= z1; ++bz) {
    for (int bx = x0; bx <= x1; ++bx) {
      for (int32_t i = myHead[bz * BUCKET_SIDE + bx]; i >= 0; i = myNext[i]) {
        if (i > after) {
          out.push_back(static_cast<uint32_t>(i));
        }
      }
    }
  }
  // Few at a time: an insertion sort.
  for (size_t k = start + 1; k < out.size(); ++k) {
    const uint32_t v = out[k];
    size_t j = k;
    for (; j > start && out[j - 1] > v; --j) {
      out[j] = out[j - 1];
    }
    out[j] = v;
  }
}

void BeastBase::Flock::_link(size_t i, int32_t bucket) {
  myBucket[i] = bucket;
  if (bucket < 0) {
    return;
  }
  const int32_t first = myHead[bucket];
  myPrev[i] = -1;
  myNext[i] = first;
  if (first >= 0) {
    myPrev[first] = static_cast<int32_t>(i);
  }
  myHead[bucket] = static_cast<int32_t>(i);
}

void BeastBase::Flock::_unlink(size_t i) {
  const int32_t bucket = myBucket[i];
  if (bucket < 0) {
    return;
  }
  const int32_t prev = myPrev[i];
  const int32_t next = myNext[i];
  if (prev >= 0) {
    myNext[prev] = next;
  } else {
    myHead[bucket] = next;
  }
  if (next >= 0) {
    myPrev[next] = prev;
  }
  myBucket[i] = -1;
  myPrev[i] = -1;
  myNext[i] = -1;
}

const BeastBase::Flock& BeastBase::flock() { return locFlock; }

void BeastBase::update(State&, IEventTarget&) {}

core::Vec3f BeastBase::randomHeading() {
  const uint32_t r1 = locRandom.next();
  const uint32_t r2 = locRandom.next();
  return core::Vec3f{signedUnit(r2), 0.0f, signedUnit(r1)}.normalized();
}

bool BeastBase::canSee(const State& state, const IShooter* shooter) const {
  if (!shooter) {
    return false;
  }
  const core::Vec3f up{0.0f, 8.0f, 0.0f};
  RayHit hit;
  state.myGrid.rayCast(state.missionTimes(), state.now(), 3, myPosition + up, shooter->position() + up, hit);
  return !hit.hit;
}

void BeastBase::updatePose(const State& state) {
  BeastLerp& pose = myPose;
  const float s = BeastLerp::SPEED.myValue / 60.0f;
  if (pose.myFirst) {
    pose.mySmoothedHeading = myHeading;
  } else {
    pose.mySmoothedHeading = pose.mySmoothedHeading + (myHeading - pose.mySmoothedHeading) * s;
  }
  pose.myYaw = std::atan2(pose.mySmoothedHeading.x, pose.mySmoothedHeading.z);

  const core::Vec3f pivot{myPosition.x, 8.0f, myPosition.z};
  const core::Vec3f ahead{10.0f * std::sin(pose.myYaw), 0.0f, 10.0f * std::cos(pose.myYaw)};
  float feeler[2];
  for (int i = 0; i < 2; ++i) {
    const core::Vec3f side = turnY(ahead, i == 0 ? -PI * 0.5f : PI * 0.5f);
    RayHit hit;
    state.myGrid.rayCast(state.missionTimes(), state.now(), 3, pivot, pivot + side, hit);
    feeler[i] = hit.hit ? 1.0f - hit.distance / 10.0f : 0.0f;
  }
  const bool ceiling = onCeiling();
  if (feeler[1] >= feeler[0]) {
    pose.myTargetRoll = feeler[1] * (ceiling ? -PI : PI);
  } else {
    pose.myTargetRoll = feeler[0] * (ceiling ? PI : -PI);
  }
  pose.myRoll = pose.myFirst ? pose.myTargetRoll : pose.myRoll + (pose.myTargetRoll - pose.myRoll) * s;

  const core::Vec3f hang{0.0f, ceiling ? 8.0f : -8.0f, 0.0f};
  const core::Vec3f turned = rotateAbout(hang, pose.mySmoothedHeading.normalized(), pose.myRoll);
  pose.myBase = pivot + turned;
  pose.myAimPoint = pose.myBase - turned.normalized() * 5.0f;
  pose.myFirst = false;
}

void BeastBase::updateAll(State& state, IEventTarget& target) {
  const FlockScope scope;
  const uint32_t serial = state.myMissionSerial;
  size_t slot = 0;
  // A step in which no beast was made or destroyed keeps its iterator;
  // otherwise the next id is looked up afresh, so a listener that changes
  // the map in the middle never leaves this loop on a freed node.
  for (auto it = BEASTS.begin(); it != BEASTS.end();) {
    const uint32_t id = it->first;
    BeastBase* beast = it->second.get();
    while (slot < locFlock.myBeasts.size() && locFlock.myBeasts[slot] != beast) {
      ++slot;
    }
    if (beast->hitPoints() == 0) {
      it = BEASTS.erase(it);
      continue;
    }
    const uint64_t changes = locBeastChanges;
    beast->update(state, target);
    if (!state.isSameMission(serial)) {
      return;
    }
    if (locBeastChanges != changes) {
      it = BEASTS.find(id);
    }
    if (it != BEASTS.end()) {
      State::_beastVsHeroes(state, beast, target);
      if (!state.isSameMission(serial)) {
        return;
      }
      if (slot < locFlock.myBeasts.size() && locFlock.myBeasts[slot] == beast) {
        locFlock.setPosition(slot, beast->myPosition);
      }
    }
    it = locBeastChanges == changes ? std::next(it) : BEASTS.upper_bound(id);
  }
}

void BeastBase::deleteAll() {
  // Moved out first, so a hero's pointer is cleared while the map no longer
  // names the beast.
  auto gone = std::move(BEASTS);
  BEASTS.clear();
  gone.clear();
}

float BeastBase::nearestDistance(const core::Vec3f& point) {
  const BeastBase* beast = nearest(point);
  return beast ? (beast->myPosition - point).length() : FLT_MAX;
}

BeastBase* BeastBase::nearest(const core::Vec3f& point) {
  BeastBase* best = nullptr;
  float bestDistance = FLT_MAX;
  for (const auto& [id, beast] : BEASTS) {
    const float d = (beast->myPosition - point).length();
    if (d < bestDistance) {
      bestDistance = d;
      best = beast.get();
    }
  }
  return best;
}

void BeastBase::resetIds() { locLastId = 0; }

}  // namespace dwek::model
