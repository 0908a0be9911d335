/*
 * Moves bolts through the level and settles what they strike. Each tick updateAll advances a bolt,
 * tests the path just covered against the beasts, then against ceiling, floor, shields, doors and
 * cores, and reports hits as events. Listeners may delete bolts or end the mission, so the
 * destructor keeps the file-level cursor in step with the list.
 */
#include "model/Lazor.h"

#include "core/Geometry.h"
#include "model/BeastBase.h"
#include "model/Grid.h"
#include "model/IEventTarget.h"
#include "model/IShooter.h"
#include "model/LazorHit.h"
#include "model/Measures.h"
#include "model/RayHit.h"
#include "model/State.h"

namespace dwek::model {

constant::Float Lazor::SPEED("SPEED", constant::unit::UNITS_PER_SEC, 384.0f);

namespace {

constexpr uint32_t PROJECTILE_HIT = 0x80000000u;
constexpr float LEVEL_SIZE = CELL_SIZE * static_cast<float>(GRID_SIZE);

// The update's place in the list. A bolt deleted while the update runs (by a
// listener ending the mission, say) moves the cursor on or marks the current
// bolt gone, so the loop never follows a freed link.
Lazor* locCurrent = nullptr;
bool locCurrentGone = false;
Lazor* locNext = nullptr;

bool insideLevel(const core::Vec3f& p) {
    return p.x >= 0.0f && p.x <= LEVEL_SIZE && p.z >= 0.0f && p.z <= LEVEL_SIZE && p.y >= -16.0f && p.y <= 32.0f;
}

}  // namespace

// Damage is rolled once, at launch, so a later weapon change does not affect a bolt in flight.
// Without a shooter it is 0.
Lazor::Lazor(IShooter* shooter, const core::Vec3f& muzzle, const core::Vec3f& direction)
    : myShooter(shooter),
      myVelocity(direction * SPEED.myValue),
      myPosition(muzzle),
      myDamage(shooter ? shooter->rollDamage() : 0) {}

Lazor::~Lazor() {
    if (this == locCurrent) {
        locCurrentGone = true;
    }
    // The base class is still intact here, so next() can still give the bolt that follows.
    if (this == locNext) {
        locNext = next();
    }
}

void Lazor::deleteAll() {
    while (Lazor* lazor = core::Traversable<Lazor>::head()) {
        delete lazor;
    }
}

bool Lazor::_hitBeast(const core::Vec3f& previous, BeastBase& beast, IEventTarget& target) {
    float t = 0.0f;
    // Contact must fall within this tick's path, from 0 at the old position to 1 at the new one.
    if (!core::sweepSphereVsPoint(previous, myPosition, BEAST_RADIUS, beast.myPose.myAimPoint, t) || t < 0.0f ||
        t > 1.0f) {
        return false;
    }
    const uint32_t d = myDamage;
    const uint32_t h = beast.hitPoints();
    uint32_t left;
    // Damage and hit points cancel out: 30 against 50 leaves the beast 20 and spends the bolt,
    // while 50 against 30 leaves the bolt 20 to carry on with.
    if (d < h) {
        myDamage = 0;
        left = h - d;
    } else {
        myDamage = d - h;
        left = 0;
    }
    myPosition = previous + (myPosition - previous) * t;
    LazorHit hit;
    hit.myShooter = myShooter;
    hit.myPosition = myPosition;
    hit.myVelocity = myVelocity;
    hit.myHitPoints = left | PROJECTILE_HIT;
    // Read before the event, since a listener may delete this bolt.
    const bool spent = myDamage == 0;
    target.onBeastHit(hit, &beast);
    return spent;
}

void Lazor::updateAll(State& state, IEventTarget& target) {
    const MissionTimes* times = state.missionTimes();
    const float now = state.now();
    const Grid& grid = state.myGrid;
    const uint32_t serial = state.myMissionSerial;
    for (Lazor* lazor = head(); lazor; lazor = locNext) {
        locCurrent = lazor;
        locCurrentGone = false;
        locNext = lazor->next();

        const core::Vec3f previous = lazor->myPosition;
        lazor->myPosition += perTick(lazor->myVelocity);

        bool spent = false;
        for (auto it = BEASTS.begin(); it != BEASTS.end();) {
            const uint32_t id = it->first;
            spent = lazor->_hitBeast(previous, *it->second, target);
            if (locCurrentGone || !state.isSameMission(serial)) {
                break;
            }
            if (spent) {
                break;
            }
            // The event may have erased beasts, so the search resumes from the saved id instead of
            // a possibly dead iterator.
            it = BEASTS.upper_bound(id);
        }
        if (!state.isSameMission(serial)) {
            break;
        }
        // The bolt was deleted during an event; locNext is still good because the destructor moves
        // it on when needed.
        if (locCurrentGone) {
            continue;
        }
        if (spent) {
            delete lazor;
            continue;
        }

        RayHit hit;
        rayCastCeiling(previous, lazor->myPosition, hit);
        rayCastFloor(previous, lazor->myPosition, hit);
        if (times) {
            hit.testBox(shieldsBox(times, now, grid), previous, lazor->myPosition, nullptr, "shields");
        }
        const uint32_t a = pointCell(previous);
        // A path that stays in one cell can meet only that cell's door and core, which saves the
        // walk over cells.
        if (a != NO_CELL && a == pointCell(lazor->myPosition)) {
            grid.rayCastDoor(a, previous, lazor->myPosition, hit);
            grid.rayCastCore(a, previous, lazor->myPosition, hit);
        } else {
            grid.rayCastCells(CAST_DOORS | CAST_CORES, previous, lazor->myPosition, hit);
        }
        if (hit.hit) {
            lazor->myPosition = hit.point;
            target.onLazorHitWorld(lazor, hit);
            if (!locCurrentGone) {
                delete lazor;
            }
            if (!state.isSameMission(serial)) {
                break;
            }
        } else if (!insideLevel(lazor->myPosition)) {
            // Nothing outside the level can stop it any more.
            delete lazor;
        }
    }
    // Cleared so that bolts deleted outside the update do not match a stale cursor.
    locCurrent = nullptr;
    locNext = nullptr;
    locCurrentGone = false;
}

}  // namespace dwek::model
