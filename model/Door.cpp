/*
 * Keeps the doors by cell, moves them each tick and works out where their slabs and panels are. A
 * toggle changes only the target; updateAll then slides the opening towards it and tells the event
 * target when it arrives. Hits wear down the integrity, and at 0 toggles and further hits are
 * ignored. Lookups may go through a table of plain pointers, so adding or clearing doors here
 * switches that table off first.
 */
#include "model/Door.h"

#include "model/Grid.h"
#include "model/IEventTarget.h"
#include "model/Measures.h"
#include "model/Random.h"
#include "model/State.h"

namespace dwek::model {

std::map<uint32_t, std::unique_ptr<Door>> DOORS;

const core::Vec3f Door::PANEL_SIZE{2.0f, 4.0f, 2.0f};
constant::Float Door::SPEED("SPEED", constant::unit::FACTOR, 0.75f);
constant::Float Door::MIN_DAMAGE_INTERVAL("MIN_DAMAGE_INTERVAL", constant::unit::SECONDS, 1.0f);
constant::UnsignedInt Door::INTEGRITY("INTEGRITY", constant::unit::COUNT, 16u);

namespace {

// Panel offsets by side + 2 * orientation.
const core::Vec3f PANEL_OFFSETS[4] = {
    {7.5f, 6.0f, -3.0f},
    {-7.5f, 6.0f, 3.0f},
    {3.0f, 6.0f, 7.5f},
    {-3.0f, 6.0f, -7.5f},
};

}  // namespace

void Door::indexCells(bool on) {
    ourCellIndex.myOn = false;
    if (on) {
        ourCellIndex.turnOn(DOORS);
    }
}

void Door::_findSlabs(uint32_t cell) const {
    const core::Vec3f c = cellCenter(cell);
    // Each slab is 8 long and slides by up to 7. Closed, the two meet at the cell's centre; fully
    // open, they leave a gap of 14 between them.
    const float s = 7.0f * myOpen;
    if (orientation()) {
        mySlabs[0] = core::Aabb{core::Vec3f{c.x - 1.0f, 0.0f, c.z + s}, core::Vec3f{c.x + 1.0f, 16.0f, c.z + s + 8.0f}};
        mySlabs[1] = core::Aabb{core::Vec3f{c.x - 1.0f, 0.0f, c.z - 8.0f - s}, core::Vec3f{c.x + 1.0f, 16.0f, c.z - s}};
    } else {
        mySlabs[0] = core::Aabb{core::Vec3f{c.x + s, 0.0f, c.z - 1.0f}, core::Vec3f{c.x + s + 8.0f, 16.0f, c.z + 1.0f}};
        mySlabs[1] = core::Aabb{core::Vec3f{c.x - 8.0f - s, 0.0f, c.z - 1.0f}, core::Vec3f{c.x - s, 16.0f, c.z + 1.0f}};
    }
    // These three are what slabs() compares to decide whether the stored boxes still hold.
    // Anything else that comes to shape the slabs must be remembered here and compared there.
    mySlabsCell = cell;
    mySlabsWord = myWord;
    mySlabsOpen = myOpen;
}

Door* Door::create(uint32_t cell, bool orientation, bool airlock) {
    ourCellIndex.myOn = false;
    auto door = std::make_unique<Door>();
    if (!airlock && (locRandom.next() & 1u) == 1u) {
        door->myOpen = 1.0f;
        // Set together with myOpen, so the door starts at rest and updateAll reports no stop for
        // it.
        door->myTargetOpen = 1;
    }
    door->myWord = (cell & 0x7FFFFFFFu) | (orientation ? 0x80000000u : 0u);
    door->myIntegrity = INTEGRITY.myValue;
    door->myLastDamageTime = -MIN_DAMAGE_INTERVAL.myValue;
    door->myNextDamageTime = 0.0f;
    Door* raw = door.get();
    // The map owns the door, and one already in this cell is destroyed. raw was taken first
    // because the move empties door.
    DOORS[cell] = std::move(door);
    return raw;
}

void Door::deleteAll() {
    ourCellIndex.myOn = false;
    DOORS.clear();
}

CellIndex<Door> Door::ourCellIndex;

Door* Door::_findInMap(uint32_t cell) {
    const auto it = DOORS.find(cell);
    return it == DOORS.end() ? nullptr : it->second.get();
}

core::Vec3f Door::panelPosition(uint32_t side) const {
    const core::Vec3f c = cellCenter(cell());
    // Only the low bit of side counts; doors with slabs along z use entries 2 and 3.
    const core::Vec3f& o = PANEL_OFFSETS[(side & 1u) + (orientation() ? 2u : 0u)];
    return core::Vec3f{c.x + o.x, c.y + o.y, c.z + o.z};
}

void Door::toggle() {
    if (myIntegrity > 0) {
        myTargetOpen = myTargetOpen ? 0 : 1;
    }
}

bool Door::damage(float now) {
    // The comparison is strict: with an interval of 1, a hit at 5.0 blocks others up to and
    // including 6.0.
    if (myIntegrity == 0 || !(now > myNextDamageTime)) {
        return false;
    }
    --myIntegrity;
    if (myIntegrity == 0) {
        myOpen = 1.0f;
    }
    myLastDamageTime = now;
    myNextDamageTime = now + MIN_DAMAGE_INTERVAL.myValue;
    return true;
}

void Door::updateAll(State& state, IEventTarget& target) {
    const Grid& grid = state.myGrid;
    Door* airlock = grid.myAirlock;
    if (airlock && airlock->myOpen > 0.0f) {
        const uint32_t start = grid.startCell();
        bool occupied = false;
        for (const Hero& hero : state.myHeroes) {
            if (!hero.myCharacter) {
                continue;
            }
            const uint32_t at = pointCell(hero.myPosition);
            if (at == start || at == airlock->cell()) {
                occupied = true;
                break;
            }
        }
        // An airlock already closing is left alone, so it is not toggled back open. The request
        // goes out through the event target; this line does not change the door itself.
        if (!occupied && airlock->myTargetOpen == 1) {
            target.onDoorToggled(airlock->cell());
        }
    }
    const uint32_t serial = state.myMissionSerial;
    // The share of a full slide made in one tick: at a speed of 0.75 a door needs about 1.33
    // seconds. Overshoot is clamped below to exactly 0 or 1, which ends the motion.
    const float step = SPEED.myValue / TICKS_PER_SECOND;
    // By key, and only while the mission that began the loop runs: a listener
    // may end it inside onDoorStopped.
    for (auto it = DOORS.begin(); it != DOORS.end() && state.isSameMission(serial);) {
        const uint32_t cell = it->first;
        Door* door = it->second.get();
        if (door->myTargetOpen == 1 && door->myOpen < 1.0f) {
            door->myOpen += step;
            if (door->myOpen >= 1.0f) {
                door->myOpen = 1.0f;
                target.onDoorStopped(door);
            }
        } else if (door->myTargetOpen == 0 && door->myOpen > 0.0f) {
            door->myOpen -= step;
            if (door->myOpen <= 0.0f) {
                door->myOpen = 0.0f;
                target.onDoorStopped(door);
            }
        }
        // The key was copied before the callback, because a listener that removes doors would
        // leave the iterator dangling. A fresh search from the key still works, even on an emptied
        // map.
        it = DOORS.upper_bound(cell);
    }
}

}  // namespace dwek::model
