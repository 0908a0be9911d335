#include "model/Breaches.h"

#include "model/Core.h"
#include "model/State.h"

namespace dwek::model {

std::map<uint32_t, std::unique_ptr<float>> BREACH_TIMERS;

constant::UnsignedInt Breaches::MAX_SEEKERS("MAX_SEEKERS", constant::unit::COUNT, 128u);

Breaches::Breaches(const float timing[4], uint32_t breachSites) : myBreachSites(breachSites) {
  for (int i = 0; i < 4; ++i) {
    myTiming[i] = timing[i];
  }
}

Breaches::~Breaches() { BREACH_TIMERS.clear(); }

int Breaches::status(const State& state) const {
  (void)state;
  return RUNNING;
}

void Breaches::update(State& state, IEventTarget& target) {
  (void)state;
  (void)target;
}

void Breaches::onCoreDone(float now) {
  if (!(myTimes[0] > 0.0f) && Core::count(Core::T_COOLANT).active == 0) {
    myTimes[0] = now;
  }
}

bool Breaches::requestShields(float now) {
  if (myTimes[1] < 0.0f) {
    myTimes[1] = now;
    return true;
  }
  return false;
}

}  // namespace dwek::model
