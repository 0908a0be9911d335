#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "constant/UnsignedInt.h"
#include "model/MissionRuntime.h"

namespace dwek::model {

class Grid;

// The rules of a crawler mission: breaches open one after another at random
// intervals, each open breach spawns beasts, the last coolant starts a 90 s
// countdown, the shields open once; success is every living marine home with
// no coolant running, failure no marine left or the countdown over.
class Breaches : public MissionRuntime {
public:
    // {breach minimum, breach maximum, spawn minimum, spawn maximum}, seconds.
    float myTiming[4];
    uint32_t myBreachSites = 0;
    float myNextBreachTime = -1.0f;
    MissionTimes myTimes;

    static constant::UnsignedInt MAX_SEEKERS;

    Breaches(const float timing[4], uint32_t breachSites);
    ~Breaches() override;

    int status(const State& state) const override;
    void update(State& state, IEventTarget& target) override;
    void onCoreDone(float now) override;
    bool requestShields(float now) override;
    const MissionTimes* times() const override { return &myTimes; }

    static constexpr float COUNTDOWN = 90.0f;

private:
    bool _breachDue(float now);
    void _openBreach(const Grid& grid, IEventTarget& target, float now);
    void _spawn(float& timer, uint32_t cell, float now);
};

// Open breaches: cell -> time of that breach's next spawn.
extern std::map<uint32_t, std::unique_ptr<float>> BREACH_TIMERS;

}  // namespace dwek::model
