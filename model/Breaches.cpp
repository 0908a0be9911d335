/*
 * Opens breaches during a mission, spawns seekers from them and tells whether the mission is won,
 * lost or still running. Each update opens at most one breach and then runs the timer of every
 * open one. onCoreDone starts the final countdown, which both status and update test. The timers
 * are global, keyed by cell, and are emptied when this object is destroyed.
 */
#include "model/Breaches.h"

#include "model/BeastBase.h"
#include "model/CellClasses.h"
#include "model/Core.h"
#include "model/Grid.h"
#include "model/IEventTarget.h"
#include "model/Random.h"
#include "model/Seeker.h"
#include "model/State.h"

namespace dwek::model {

// The value is the time after which the breach may spawn next.
std::map<uint32_t, std::unique_ptr<float>> BREACH_TIMERS;

constant::UnsignedInt Breaches::MAX_SEEKERS("MAX_SEEKERS", constant::unit::COUNT, 128u);

// Entries 0 and 1 bound the wait between breaches, 2 and 3 the wait between spawns.
Breaches::Breaches(const float timing[4], uint32_t breachSites) : myBreachSites(breachSites) {
    for (int i = 0; i < 4; ++i) {
        myTiming[i] = timing[i];
    }
}

Breaches::~Breaches() {
    BREACH_TIMERS.clear();
}

int Breaches::status(const State& state) const {
    const core::Vec3f home = cellCenter(state.myGrid.startCell());
    uint32_t playing = 0;
    bool allHome = true;
    for (const Hero& hero : state.myHeroes) {
        if (!hero.myCharacter) {
            continue;
        }
        ++playing;
        // Negated so that a NaN distance counts as not home.
        if (!((hero.myPosition - home).length() < 8.0f)) {
            allHome = false;
        }
    }
    // With nobody playing allHome is still true, so this has to come before the success test.
    if (playing == 0) {
        return FAILED;
    }
    // Tested before the countdown, so getting home on the tick it runs out still wins.
    if (allHome && Core::count(Core::T_COOLANT).active == 0) {
        return SUCCEEDED;
    }
    if (myTimes.myCountdownStart > 0.0f && state.now() - myTimes.myCountdownStart >= COUNTDOWN) {
        return FAILED;
    }
    return RUNNING;
}

void Breaches::update(State& state, IEventTarget& target) {
    const float now = state.now();
    const uint32_t serial = state.myMissionSerial;
    // The size test comes first: once all sites are open, _breachDue draws no more random numbers.
    if (BREACH_TIMERS.size() < myBreachSites && _breachDue(now)) {
        _openBreach(state.myGrid, target, now);
        // A listener may have ended the mission, and this runtime with it.
        if (!state.isSameMission(serial)) {
            return;
        }
    }
    // By key, so a timer map changed by a listener never leaves a dangling
    // iterator behind.
    for (auto it = BREACH_TIMERS.begin(); it != BREACH_TIMERS.end();) {
        const uint32_t cell = it->first;
        _spawn(*it->second, cell, now);
        it = BREACH_TIMERS.upper_bound(cell);
    }
    if (myTimes.myCountdownStart > 0.0f && now - myTimes.myCountdownStart >= COUNTDOWN) {
        target.onCharactersLost();
    }
}

bool Breaches::_breachDue(float now) {
    // A negative time means none is set yet, so the first call only schedules.
    if (myNextBreachTime < 0.0f) {
        myNextBreachTime = now + uniform(myTiming[0], myTiming[1]);
        return false;
    }
    if (now > myNextBreachTime) {
        myNextBreachTime = now + uniform(myTiming[0], myTiming[1]);
        return true;
    }
    return false;
}

void Breaches::_openBreach(const Grid& grid, IEventTarget& target, float now) {
    const uint32_t start = grid.startCell();
    for (uint32_t cell = 0; cell < GRID_CELLS; ++cell) {
        if (grid.cellClass(cell) != CLASS_BREACH || cell == start) {
            continue;
        }
        const Core* core = Core::find(cell);
        // Takes the lowest cell that is not open yet and has no active core on it.
        if ((core && core->isActive()) || BREACH_TIMERS.count(cell) != 0) {
            continue;
        }
        BREACH_TIMERS[cell] = std::make_unique<float>(now + uniform(myTiming[2], myTiming[3]));
        target.onBreach(cell);
        return;
    }
}

void Breaches::_spawn(float& timer, uint32_t cell, float now) {
    // At the limit, which counts all beasts, the timer is left as it is, so an overdue breach
    // spawns once there is room.
    if (!(BEASTS.size() < MAX_SEEKERS.myValue && now > timer)) {
        return;
    }
    bool occupied = false;
    for (const auto& [id, beast] : BEASTS) {
        if (pointCell(beast->myPosition) == cell) {
            occupied = true;
            break;
        }
    }
    if (!occupied) {
        Seeker::create(cellCenter(cell));
    }
    // Also reached when a beast blocks the cell: that spawn is skipped and a whole new wait
    // begins.
    timer = now + uniform(myTiming[2], myTiming[3]);
}

void Breaches::onCoreDone(float now) {
    // A countdown already running keeps its start time.
    if (!(myTimes.myCountdownStart > 0.0f) && Core::count(Core::T_COOLANT).active == 0) {
        myTimes.myCountdownStart = now;
    }
}

bool Breaches::requestShields(float now) {
    // Only the first request succeeds; the stored time turns later ones down.
    if (myTimes.myShieldTime < 0.0f) {
        myTimes.myShieldTime = now;
        return true;
    }
    return false;
}

}  // namespace dwek::model
