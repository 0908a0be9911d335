#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "constant/Float.h"
#include "constant/UnsignedInt.h"
#include "core/Vec3f.h"
#include "model/BeastLerp.h"

namespace dwek::model {

class Grid;
class IEventTarget;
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

  virtual ~BeastBase() = default;
  virtual void onHit(const Grid& grid, const LazorHit& hit, IEventTarget& target) = 0;

  uint32_t id() const { return myWord & ID_MASK; }
  bool onCeiling() const { return (myWord & CEILING_BIT) != 0; }
  uint32_t hitPoints() const { return myWord >> 28; }
  void setHitPoints(uint32_t points) { myWord = (myWord & 0x0FFFFFFFu) | ((points & 15u) << 28); }

  static void deleteAll();
  // Numbers beasts from 1 again; done at every mission start, so a seed
  // replays the same within one process.
  static void resetIds();

protected:
  // Takes the next id, sets the ceiling bit and full hit points.
  explicit BeastBase(const core::Vec3f& position);
};

extern std::map<uint32_t, std::unique_ptr<BeastBase>> BEASTS;

}  // namespace dwek::model
