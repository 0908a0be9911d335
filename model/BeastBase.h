#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "constant/Float.h"
#include "constant/UnsignedInt.h"
#include "core/Vec3f.h"
#include "model/BeastLerp.h"

namespace dwek::model {

class Grid;
class IEventTarget;
class IShooter;
class State;
struct LazorHit;

// Base of every beast. The word holds the id (bits 0-26), the ceiling flag
// (bit 27, copied from bit 0 of the id) and the hit points (bits 28-31).
class BeastBase {
public:
  static constexpr uint32_t ID_MASK = 0x07FFFFFFu;
  static constexpr uint32_t CEILING_BIT = 0x08000000u;

  uint32_t myWord = 0;
  core::Vec3f myPosition{0.0f, 0.0f, 0.0f};
  BeastLerp myPose;
  core::Vec3f myHeading{0.0f, 0.0f, 0.0f};

  static constant::UnsignedInt HIT_POINTS;
  static constant::Float MIN_SCARE;
  static constant::Float HIT_IMPULSE_FACTOR;

  // Every hero that points at this beast (auto-target, held by) forgets it.
  virtual ~BeastBase();
  virtual void onHit(const Grid& grid, const LazorHit& hit, IEventTarget& target) = 0;
  // One tick of the beast's own behaviour; the catch check follows it.
  virtual void update(State& state, IEventTarget& target);

  uint32_t id() const { return myWord & ID_MASK; }
  bool onCeiling() const { return (myWord & CEILING_BIT) != 0; }
  uint32_t hitPoints() const { return myWord >> 28; }
  void setHitPoints(uint32_t points) { myWord = (myWord & 0x0FFFFFFFu) | ((points & 15u) << 28); }

  // The general cast with doors and cores from 8 above the beast to 8 above
  // the shooter hits nothing.
  bool canSee(const State& state, const IShooter* shooter) const;
  // Eases the drawn pose towards the heading and the walls beside it.
  void updatePose(const State& state);

  // In id order: dead beasts are removed, the others updated and checked
  // against the heroes.
  static void updateAll(State& state, IEventTarget& target);
  static void deleteAll();
  // Smallest distance from the point to a beast; the largest float when none.
  static float nearestDistance(const core::Vec3f& point);
  // The beast at that distance, the first in id order on ties; null if none.
  static BeastBase* nearest(const core::Vec3f& point);
  // Numbers beasts from 1 again; done at every mission start, so a seed
  // replays the same within one process.
  static void resetIds();
  // A random heading on the floor plane: two draws, x from the second.
  static core::Vec3f randomHeading();

  // While updateAll runs: the beasts in id order with their positions as
  // flat arrays, so the spacing pass over the others stays cheap. A beast
  // removed meanwhile has a null entry and a position far outside the ship.
  // Each index also sits in the bucket of its position: one bucket a cell
  // over the grid, a point outside the grid in the nearest edge bucket (a
  // removed beast and a NaN position in none). Empty outside updateAll.
  struct Flock {
    static constexpr int BUCKET_SIDE = 33;
    static constexpr float BUCKET_SIZE = 16.0f;

    std::vector<BeastBase*> myBeasts;
    std::vector<float> myX, myY, myZ;
    // Per bucket the first index, per index the bucket and its neighbours
    // in that bucket's list; -1 for none.
    std::vector<int32_t> myHead, myBucket, myNext, myPrev;
    bool myActive = false;

    void clear();
    void add(BeastBase* beast);
    // Moves index i to the bucket of the new position.
    void setPosition(size_t i, const core::Vec3f& p);
    // Nulls index i and takes it out of its bucket.
    void remove(size_t i);
    // Appends, in ascending order, every index above `after` (all with -1)
    // whose bucket the square x +- reach, z +- reach touches; so every
    // index whose x and z both lie within reach of the point is there.
    void gather(float x, float z, float reach, ptrdiff_t after, std::vector<uint32_t>& out) const;

  private:
    void _link(size_t i, int32_t bucket);
    void _unlink(size_t i);
  };
  static constexpr float GONE = 1.0e30f;
  static const Flock& flock();

protected:
  // Takes the next id, sets the ceiling bit and full hit points.
  explicit BeastBase(const core::Vec3f& position);
};

extern std::map<uint32_t, std::unique_ptr<BeastBase>> BEASTS;

// Eight points on a horizontal circle of the radius, k * 45 degrees apart
// starting on +z.
void makeProbeRing(float radius, core::Vec3f ring[8]);

}  // namespace dwek::model
