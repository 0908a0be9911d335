#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "constant/UnsignedInt.h"
#include "model/MissionRuntime.h"

namespace dwek::model {

// Breach, spawn and countdown rules of a crawler mission. Breach opening,
// spawning and the end conditions come with the beasts and the hero; until
// then the status stays 0 (running).
class Breaches : public MissionRuntime {
public:
  // {breach minimum, breach maximum, spawn minimum, spawn maximum}, seconds.
  float myTiming[4];
  uint32_t myBreachSites = 0;
  float myNextBreachTime = -1.0f;
  // {countdown start, shield opening time}.
  float myTimes[2] = {-1.0f, -1.0f};

  static constant::UnsignedInt MAX_SEEKERS;

  Breaches(const float timing[4], uint32_t breachSites);
  ~Breaches() override;

  int status(const State& state) const override;
  void update(State& state, IEventTarget& target) override;
  void onCoreDone(float now) override;
  bool requestShields(float now) override;
  const float* times() const override { return myTimes; }
};

// Open breaches: cell -> time of that breach's next spawn.
extern std::map<uint32_t, std::unique_ptr<float>> BREACH_TIMERS;

}  // namespace dwek::model
