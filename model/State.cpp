/*
 * Starts, steps and clears one mission. start seeds the random sequence, lets the mission build
 * the grid and runtime, derives the navigation from that grid, then spawns the grid's contents and
 * places the heroes. tick advances the clock and steps the runtime, doors, heroes, sentries, shots
 * and beasts in that order, and finally asks the runtime for a result. The mission serial ties
 * these together: clear changes it, and each step that can raise an event is followed by a check
 * of it.
 */
#include "model/State.h"

#include "model/BeastBase.h"
#include "model/Breaches.h"
#include "model/Character.h"
#include "model/Core.h"
#include "model/Door.h"
#include "model/Hero.h"
#include "model/IEventTarget.h"
#include "model/Lazor.h"
#include "model/LazorHit.h"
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
    // Seeded before the mission builds anything, so draws from locRandom during the build already
    // follow this seed.
    locRandom.seed(seed);
    myTick = 0;
    BeastBase::resetIds();
    // Without a mission the runtime stays null and tick returns at once; the heroes keep their
    // earlier values.
    if (!mission) {
        return;
    }
    myRuntime.reset(mission->createRuntime(&myGrid));
    myNavigation.buildWaypoints(myGrid);
    // With no waypoints, the tables of the previous grid are emptied so that they cannot be used
    // with this one.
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
        // Only the first hero gets a character; tick and _beastVsHeroes skip heroes without one.
        myHeroes[i].reset(start, i == 0 ? character : nullptr);
    }
}

namespace {

// Door and core lookups by table for the span of a tick.
struct CellIndexScope {
    CellIndexScope() {
        Door::indexCells(true);
        Core::indexCells(true);
    }
    ~CellIndexScope() {
        Door::indexCells(false);
        Core::indexCells(false);
    }
};

}  // namespace

void State::tick(IEventTarget& target) {
    if (!myRuntime) {
        return;
    }
    const CellIndexScope index;
    const uint32_t serial = myMissionSerial;
    // Advanced before any step, so the first tick runs at a time of one TICK, not 0.
    ++myTick;
    // A listener may end the mission from inside any step; the rest of the
    // tick is then skipped.
    myRuntime->update(*this, target);
    if (!isSameMission(serial)) {
        return;
    }
    Door::updateAll(*this, target);
    for (Hero& hero : myHeroes) {
        if (!isSameMission(serial)) {
            return;
        }
        if (!hero.myCharacter) {
            continue;
        }
        if (hero.isCaught()) {
            hero.updateCaught(*this, target);
        } else {
            hero.update(*this, target);
        }
    }
    if (!isSameMission(serial)) {
        return;
    }
    Sentry::updateAll(*this, target);
    if (!isSameMission(serial)) {
        return;
    }
    Lazor::updateAll(*this, target);
    if (!isSameMission(serial)) {
        return;
    }
    if (BEAST_ENABLE.myValue) {
        BeastBase::updateAll(*this, target);
    } else {
        // Switching beasts off during a mission removes those already present.
        BeastBase::deleteAll();
    }
    if (!isSameMission(serial)) {
        return;
    }
    // Zero means the mission goes on. The event comes last because its listener may clear the
    // runtime.
    const int result = myRuntime->status(*this);
    if (result != 0) {
        target.onMissionEnd(result);
    }
}

void State::clear() {
    // A step that is still running further up the call stack sees the new serial and stops before
    // it touches deleted entities.
    ++myMissionSerial;
    Lazor::deleteAll();
    BeastBase::deleteAll();
    Core::deleteAll();
    Sentry::deleteAll();
    Door::deleteAll();
    // The airlock points to a door that has just been deleted.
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
    // The core and its sentry are updated even without a hero; only the counters and the install
    // need one.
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
            // Sets the full load instead of adding to it: a gun with 100 rounds left goes to 250
            // with the default AMMO, not 350.
            sentry->myAmmunition = Sentry::AMMO.myValue;
        }
    }
    if (myRuntime) {
        myRuntime->onCoreDone(t);
    }
}

// Tests one beast against each hero in play, first for a catch and then for a melee strike. A hero
// caught here can still strike in the same pass.
void State::_beastVsHeroes(State& state, BeastBase* beast, IEventTarget& target) {
    const uint32_t serial = state.myMissionSerial;
    const float now = state.now();
    for (Hero& hero : state.myHeroes) {
        if (!hero.myCharacter) {
            continue;
        }
        const float d = (beast->myPosition - hero.myPosition).length();
        // A hero who is already caught keeps his first catcher.
        if (Hero::CATCH_ENABLE.myValue && d < Hero::CATCH_RADIUS_MODULATOR.myValue * 8.0f && !hero.isCaught()) {
            beast->myWord &= ~BeastBase::CEILING_BIT;
            hero.myCaughtBy = beast;
            hero.myFlops = Hero::FLOPS;
            hero.myNextFlop = now;
        }
        if ((hero.myFlags & Hero::FLAG_MELEE) != 0 && (hero.myButtons & Hero::IN_FIRE) != 0 &&
            d < Hero::MELEE_RADIUS_MODULATOR.myValue * 8.0f && hero.passesAimCheck(*beast)) {
            LazorHit hit;
            hit.myShooter = &hero;
            hit.myPosition = beast->myPose.myAimPoint;
            hit.myVelocity = hero.forward() * Hero::MELEE_SPEED.myValue;
            // The hit carries the points left, not the damage: 3 becomes 2, and 0 stays 0 instead
            // of wrapping.
            hit.myHitPoints = beast->hitPoints() > 0 ? beast->hitPoints() - 1 : 0;
            target.onBeastHit(hit, beast);
            // The beast is gone if a listener ended the mission.
            if (!state.isSameMission(serial)) {
                return;
            }
        }
    }
}

bool State::isNearReactor(const core::Vec3f& position) const {
    const core::Vec3f c = cellCenter(myGrid.myReactor);
    const float dx = position.x - c.x;
    const float dz = position.z - c.z;
    // A square, edges included: an offset of 24 in both x and z passes, although it is about 33.9
    // away.
    return dx >= -24.0f && dx <= 24.0f && dz >= -24.0f && dz <= 24.0f;
}

uint32_t State::heroIndex(const IShooter* shooter) const {
    for (uint32_t i = 0; i < HEROES; ++i) {
        // Compared as IShooter because shooters of other kinds, such as a Sentry, also arrive here
        // and give HEROES, as null does.
        if (shooter && shooter == static_cast<const IShooter*>(&myHeroes[i])) {
            return i;
        }
    }
    return HEROES;
}

}  // namespace dwek::model
