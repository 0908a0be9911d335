#pragma once

#include <cstdint>
#include <cstring>

#include "core/Aabb.h"
#include "core/Vec3f.h"
#include "model/MissionRuntime.h"

namespace dwek::model {

class Core;
class Door;
struct RayHit;

constexpr uint32_t GRID_SIZE = 33;
constexpr uint32_t GRID_CELLS = GRID_SIZE * GRID_SIZE;
// Returned by pointCell for a point outside the grid: no map holds it.
constexpr uint32_t NO_CELL = GRID_CELLS;

// What a cast tests besides the walls, which it always tests.
enum CastFlags : uint32_t {
    CAST_DOORS = 1,
    CAST_CORES = 2,
};
constexpr float CELL_SIZE = 16.0f;
constexpr uint32_t START_SIDE_BIT = 0x80000000u;

// The high byte of a cell.
enum CellType : uint8_t {
    CELL_NONE = 0,
    CELL_DATA = 1,
    CELL_COOLANT = 2,
    CELL_DOOR = 4,
    CELL_AIRLOCK = 5,
    CELL_SENTRY = 6,
};

// The 33 x 33 cells of a ship. Low byte of a cell: 1 solid, 0 open; high
// byte: the CellType.
class Grid {
public:
    // Bits 0-30 the start cell; bit 31 the airlock panel that faces the ship.
    uint32_t myStart = 0;
    Door* myAirlock = nullptr;
    uint32_t myReactor = 0;
    uint16_t myCells[GRID_CELLS];

    Grid();

    // A cell outside the grid reads as solid; writing through such a reference
    // changes nothing that any later read sees.
    uint16_t& cell(uint32_t x, uint32_t y);
    uint16_t cell(uint32_t x, uint32_t y) const;
    // The same by index; NO_CELL and above read as solid.
    uint16_t cellAt(uint32_t index) const;

    uint32_t startCell() const { return myStart & ~START_SIDE_BIT; }

    // Bit i set when neighbour i's low byte equals value (value 0: open
    // neighbours, 1: solid ones); 0 for a cell that is not open or outside.
    uint8_t neighbourMask(uint32_t x, uint32_t y, uint8_t value) const;
    uint8_t neighbourMaskAt(uint32_t index, uint8_t value) const;
    // The class table entry of the cell's open-neighbour mask.
    uint8_t cellClass(uint32_t index) const;

    // Creates the doors, cores and sentries of the typed cells.
    void spawn();
    // Position and side of a core of the kind in the cell (state left active).
    Core corePlacement(uint32_t cell, uint8_t kind) const;
    uint32_t countBreachSites() const;

    // flags: CastFlags (walls always). missionTimes may be null (no reactor
    // shields).
    void rayCast(const MissionTimes* missionTimes, float now, uint32_t flags, const core::Vec3f& from,
                 const core::Vec3f& to, RayHit& hit) const;
    void rayCastCells(uint32_t flags, const core::Vec3f& from, const core::Vec3f& to, RayHit& hit) const;
    // Whether rayCast or rayCastCells with a fresh hit would record any hit:
    // the same walk, ended at the first thing it meets.
    bool rayCastAny(const MissionTimes* missionTimes, float now, uint32_t flags, const core::Vec3f& from,
                    const core::Vec3f& to) const;
    bool rayCastCellsAny(uint32_t flags, const core::Vec3f& from, const core::Vec3f& to) const;
    void rayCastDoor(uint32_t cell, const core::Vec3f& from, const core::Vec3f& to, RayHit& hit) const;
    void rayCastCore(uint32_t cell, const core::Vec3f& from, const core::Vec3f& to, RayHit& hit) const;

    // rayCast from one point to each of count points, into hits[i].
    void rayCastFan(const MissionTimes* missionTimes, float now, uint32_t flags, const core::Vec3f& from,
                    const core::Vec3f* to, uint32_t count, RayHit* hits) const;

    // Pushes position out of walls, doors, cores and shields along the ring of
    // eight probes at the height; true when anything was touched. No ring
    // point lies farther than radius from the centre along any axis.
    bool sweep(const MissionTimes* missionTimes, float now, const core::Vec3f ring[8], float radius, float height,
               core::Vec3f& position, Door** touchedDoor) const;

    bool isPanelEnabled(const Door* door, uint32_t side) const;

private:
    // Cells the cell walk stops at (solid, or open all round), worked out on
    // the first walk after the cells last changed.
    bool _isWall(uint32_t index) const {
        if (!myWallsKnown) {
            _findWalls();
        }
        return myWalls[index] != 0;
    }
    void _findWalls() const;

    mutable uint8_t myWalls[GRID_CELLS];
    mutable bool myWallsKnown = false;

    // What each cell holds for the casts, on a table with a border of walls
    // one cell wide (slot (x + 1) + 35 * (y + 1)): a wall bit, a border bit,
    // and, shifted by one, the cast flags of a door and a core. While the door
    // and core tables are on (the span of a tick) the bits say exactly what a
    // cell holds; otherwise every cell of the grid has both, so each is looked
    // up as it is crossed.
    static constexpr uint8_t CF_WALL = 1;
    static constexpr uint8_t CF_DOOR = 2;
    static constexpr uint8_t CF_CORE = 4;
    static constexpr uint8_t CF_BORDER = 8;
    static_assert(CF_DOOR == CAST_DOORS << 1 && CF_CORE == CAST_CORES << 1);
    static constexpr uint32_t SLOTS_PER_ROW = GRID_SIZE + 2;
    // How far from its cell's edges a short cast's end must lie for its walk
    // to keep to the box of its start and end cells: far above any rounding.
    static constexpr float END_EDGE = 0.05f;
    static constexpr uint32_t SLOTS = SLOTS_PER_ROW * SLOTS_PER_ROW;
    static uint32_t _slot(uint32_t index) { return index + SLOTS_PER_ROW + 1 + 2 * (index / GRID_SIZE); }
    static uint32_t _slotIndex(uint32_t slot) {
        return (slot % SLOTS_PER_ROW - 1) + GRID_SIZE * (slot / SLOTS_PER_ROW - 1);
    }
    // Rebuilt when the cells or the sets of door and core cells changed.
    const uint8_t* _cellFlags() const;
    void _findCellFlags(bool exact) const;

    struct CellFlags {
        uint8_t mySlots[SLOTS];
        bool myKnown = false;
        uint32_t myDoors = 0;
        uint32_t myCores = 0;
    };
    mutable CellFlags myExactFlags;
    mutable CellFlags myOpenFlags;

    // Whether every line from any point of the cell to the target (in another
    // cell) passes deep inside a wall cell other than the cell on its way:
    // then every walk from the cell to the target meets a wall. Worked out
    // once per cell for the last target.
    bool _walledOff(uint32_t cell, const core::Vec3f& target, uint32_t targetCell) const;
    bool _findWalledOff(uint32_t cell, const core::Vec3f& target, uint32_t targetCell) const;

    // 0 not worked out, 1 walled off, 2 not.
    mutable uint8_t myWalledOff[GRID_CELLS];
    mutable bool myWalledOffKnown = false;
    mutable float myWalledOffX = 0.0f;
    mutable float myWalledOffZ = 0.0f;

    // Whatever the cell holds by its flags, an intact door or a core, lies
    // beyond reach of the point along some axis, with testBox's margin.
    static inline bool _nothingNear(uint32_t cell, uint8_t holds, const core::Vec3f& p, float reach);

    // An open cell with no door or core: a walk crosses it untouched.
    bool _isClear(const uint8_t* cellFlags, uint32_t index) const;
    // True when a walk from cell a to cell b (points from, to) could only
    // cross clear cells, and surely keeps to their box (a cast shorter than a
    // cell ending off its cell's edges): it would find nothing.
    bool _crossesClear(const uint8_t* cellFlags, uint32_t a, uint32_t b, const core::Vec3f& from,
                       const core::Vec3f& to) const;
    // The door and core tests of a cell; with cell flags, only of what it holds.
    void _testCell(const uint8_t* cellFlags, uint32_t flags, uint32_t cell, const core::Vec3f& from,
                   const core::Vec3f& to, RayHit& hit) const;
    // ANY: stop at the first hit, recorded or not (a wall only sets hit).
    template <bool ANY>
    void _walkCells(const uint8_t* cellFlags, uint32_t flags, const core::Vec3f& from, const core::Vec3f& to,
                    RayHit& hit) const;
    void _rayCastCells(const uint8_t* cellFlags, uint32_t flags, const core::Vec3f& from, const core::Vec3f& to,
                       RayHit& hit) const {
        _walkCells<false>(cellFlags, flags, from, to, hit);
    }
};

// Centre of the cell on the floor.
core::Vec3f cellCenter(uint32_t cell);
// The cell a point stands in, or NO_CELL when the point is outside the grid.
inline uint32_t pointCell(const core::Vec3f& point) {
    const float limit = CELL_SIZE * static_cast<float>(GRID_SIZE);
    if (!(point.x >= 0.0f && point.x < limit && point.z >= 0.0f && point.z < limit)) {
        return NO_CELL;
    }
    const uint32_t x = static_cast<uint32_t>(point.x / CELL_SIZE);
    const uint32_t y = static_cast<uint32_t>(point.z / CELL_SIZE);
    if (x >= GRID_SIZE || y >= GRID_SIZE) {
        return NO_CELL;
    }
    return x + GRID_SIZE * y;
}

// The reactor shields: rise by 12 over 20 s from the shield opening time
// (the shield time); standing on the floor before.
core::Aabb computeShieldsBox(const MissionTimes* missionTimes, float now, const Grid& grid);

// The last shields box with the exact inputs it came from: every cast of a
// tick asks for the same one.
struct LastShields {
    bool known = false;
    bool timed = false;
    float opened = 0.0f;
    float now = 0.0f;
    uint32_t reactor = 0;
    core::Aabb box;
};
extern thread_local constinit LastShields LAST_SHIELDS;

inline core::Aabb shieldsBox(const MissionTimes* missionTimes, float now, const Grid& grid) {
    LastShields& last = LAST_SHIELDS;
    const bool timed = missionTimes != nullptr;
    const float opened = timed ? missionTimes->myShieldTime : 0.0f;
    if (last.known && last.timed == timed && last.reactor == grid.myReactor &&
        std::memcmp(&last.opened, &opened, sizeof opened) == 0 && std::memcmp(&last.now, &now, sizeof now) == 0) {
        return last.box;
    }
    last.box = computeShieldsBox(missionTimes, now, grid);
    last.known = true;
    last.timed = timed;
    last.opened = opened;
    last.now = now;
    last.reactor = grid.myReactor;
    return last.box;
}
// Panel index 0 (-x,-z), 1 (-x,+z), 2 (+x,+z), 3 (+x,-z) of the shields.
core::Aabb shieldPanelBox(const MissionTimes* missionTimes, float now, const Grid& grid, uint32_t index);

}  // namespace dwek::model
