#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>

#include "constant/Float.h"
#include "constant/UnsignedInt.h"
#include "core/Aabb.h"
#include "core/Vec3f.h"
#include "model/CellIndex.h"
#include "model/Grid.h"

namespace dwek::model {

class IEventTarget;
class State;

// A door of two slabs sliding apart; opened by the marine at its panels,
// battered by beasts until it breaks.
class Door {
public:
    // Bits 0-30 the cell; bit 31 the orientation (1: slabs along z, in
    // corridors that run along x).
    uint32_t myWord = 0;
    // 0 closed to 1 fully open.
    float myOpen = 0.0f;
    float myLastDamageTime = 0.0f;
    // Hits left; 0 is broken: blocks nothing and ignores toggles.
    uint32_t myIntegrity = 0;
    uint8_t myTargetOpen = 0;
    float myNextDamageTime = 0.0f;

    static const core::Vec3f PANEL_SIZE;
    static constant::Float SPEED;
    static constant::Float MIN_DAMAGE_INTERVAL;
    static constant::UnsignedInt INTEGRITY;

    // Ordinary doors draw once: open or closed at random; the airlock starts
    // closed without a draw.
    static Door* create(uint32_t cell, bool orientation, bool airlock);
    static void updateAll(State& state, IEventTarget& target);
    static void deleteAll();
    static Door* find(uint32_t cell) {
        if (ourCellIndex.myOn) {
            return ourCellIndex.find(cell);
        }
        return _findInMap(cell);
    }
    // While on, find answers from a table by cell instead of the map; the
    // tick turns it on for its span (the map does not change inside a tick),
    // and creating or deleting doors turns it off.
    static void indexCells(bool on);
    static bool isIndexed() { return ourCellIndex.myOn; }
    // Changes whenever the table is turned on with other cells than before.
    static uint32_t indexGeneration() { return ourCellIndex.myGeneration; }

    uint32_t cell() const { return myWord & 0x7FFFFFFFu; }
    bool orientation() const { return (myWord >> 31) != 0; }
    core::Vec3f panelPosition(uint32_t side) const;

    // The two slabs (left, right) of the door standing in the cell, as far
    // open and turned as it is now; worked out again whenever any changed.
    void slabs(uint32_t cell, core::Aabb& left, core::Aabb& right) const {
        if (mySlabsCell != cell || mySlabsWord != myWord || std::memcmp(&mySlabsOpen, &myOpen, sizeof myOpen) != 0) {
            _findSlabs(cell);
        }
        left = mySlabs[0];
        right = mySlabs[1];
    }

    // Inverts the target when the door is not broken.
    void toggle();
    // One hit at model time now; true when it took effect.
    bool damage(float now);

private:
    // The table find answers from while indexCells is on.
    static CellIndex<Door> ourCellIndex;

    static Door* _findInMap(uint32_t cell);
    void _findSlabs(uint32_t cell) const;

    mutable core::Aabb mySlabs[2];
    mutable uint32_t mySlabsCell = NO_CELL;
    mutable uint32_t mySlabsWord = 0;
    mutable float mySlabsOpen = 0.0f;
};

extern std::map<uint32_t, std::unique_ptr<Door>> DOORS;

}  // namespace dwek::model
