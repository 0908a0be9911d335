#pragma once

#include <cstdint>
#include <memory>

#include "constant/Bool.h"
#include "core/Vec3f.h"
#include "model/Grid.h"
#include "model/Hero.h"
#include "model/Measures.h"
#include "model/MissionRuntime.h"
#include "model/Navigation.h"

namespace dwek::model {

class BeastBase;
class Character;
class Core;
class IEventTarget;
class IShooter;
class Mission;

constexpr uint32_t HEROES = 8;

// One mission's state. The entities live in the process-wide maps, which the
// State creates, steps and clears.
class State {
public:
    uint32_t mySeed = 0;
    Grid myGrid;
    Navigation myNavigation;
    Hero myHeroes[HEROES];
    uint32_t myTick = 0;
    // Changes whenever a mission ends or starts. A step that raised an event
    // compares it with the value it began with: a listener may have ended or
    // restarted the mission inside the call, and then the step stops.
    uint32_t myMissionSerial = 0;
    // Null whenever no mission runs.
    std::unique_ptr<MissionRuntime> myRuntime;

    static constant::Bool BEAST_ENABLE;

    State() = default;
    ~State();
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    void start(uint32_t seed, const Mission* mission, Character* character);
    void tick(IEventTarget& target);
    // Deletes the mission's entities and its runtime; grid, navigation, heroes,
    // seed and tick stay.
    void clear();
    // The effects of a finished download.
    void onCoreDone(Hero* hero, Core* core);

    bool isSameMission(uint32_t serial) const { return myMissionSerial == serial; }

    // The tick count in seconds, single precision.
    float now() const { return static_cast<float>(myTick) * TICK; }
    // The running mission's times, or null.
    const MissionTimes* missionTimes() const { return myRuntime ? myRuntime->times() : nullptr; }
    // x and z each within 24 of the reactor cell's centre.
    bool isNearReactor(const core::Vec3f& position) const;
    // Index of the hero in myHeroes, or HEROES when it is none of them.
    uint32_t heroIndex(const IShooter* shooter) const;

    void _resetHeroes(const core::Vec3f& start, Character* character);
    // Catching and melee of one beast against the heroes in play.
    static void _beastVsHeroes(State& state, BeastBase* beast, IEventTarget& target);
};

}  // namespace dwek::model
