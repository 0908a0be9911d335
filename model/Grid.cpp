#include "model/Grid.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "core/Geometry.h"
#include "model/CellClasses.h"
#include "model/Core.h"
#include "model/Door.h"
#include "model/Measures.h"
#include "model/RayHit.h"
#include "model/Sentry.h"

namespace dwek::model {

namespace {

constexpr uint16_t SOLID_CELL = 0x0001;

// Cells outside the grid read as this one. It is reset before every use, so
// a write through an outside reference is never seen again.
uint16_t locOutside = SOLID_CELL;

// Neighbour offsets in mask bit order.
constexpr int NEIGHBOUR_DX[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
constexpr int NEIGHBOUR_DY[8] = {-1, -1, -1, 0, 0, 1, 1, 1};

bool isOpen(uint16_t cell) {
    return (cell & 0xFF) == 0;
}

// Truncates a coordinate in cell units towards zero, kept in a range where
// the conversion is defined; anything beyond lies outside the grid anyway.
int cellCoordinate(float v) {
    if (!(v > -64.0f)) {
        return -64;
    }
    if (v > 64.0f) {
        return 64;
    }
    return static_cast<int>(v);
}

bool inGrid(int x, int y) {
    return x >= 0 && y >= 0 && x < static_cast<int>(GRID_SIZE) && y < static_cast<int>(GRID_SIZE);
}

core::Vec3f lerp(const core::Vec3f& from, const core::Vec3f& to, float t) {
    return from + (to - from) * t;
}

}  // namespace

Grid::Grid() {
    for (uint16_t& c : myCells) {
        c = SOLID_CELL;
    }
}

uint16_t& Grid::cell(uint32_t x, uint32_t y) {
    if (x >= GRID_SIZE || y >= GRID_SIZE) {
        locOutside = SOLID_CELL;
        return locOutside;
    }
    // The caller may write through the reference.
    myWallsKnown = false;
    myWalledOffKnown = false;
    myExactFlags.myKnown = false;
    myOpenFlags.myKnown = false;
    return myCells[x + GRID_SIZE * y];
}

void Grid::_findWalls() const {
    for (uint32_t i = 0; i < GRID_CELLS; ++i) {
        myWalls[i] = !isOpen(myCells[i]) || neighbourMaskAt(i, 0) == 0xFF;
    }
    myWallsKnown = true;
}

uint16_t Grid::cell(uint32_t x, uint32_t y) const {
    if (x >= GRID_SIZE || y >= GRID_SIZE) {
        return SOLID_CELL;
    }
    return myCells[x + GRID_SIZE * y];
}

uint16_t Grid::cellAt(uint32_t index) const {
    return index < GRID_CELLS ? myCells[index] : SOLID_CELL;
}

uint8_t Grid::neighbourMask(uint32_t x, uint32_t y, uint8_t value) const {
    if (x >= GRID_SIZE || y >= GRID_SIZE || !isOpen(myCells[x + GRID_SIZE * y])) {
        return 0;
    }
    uint8_t mask = 0;
    for (int i = 0; i < 8; ++i) {
        // Neighbours beyond the border wrap to huge unsigned values, which
        // cell() refuses.
        const uint16_t n = cell(x + static_cast<uint32_t>(NEIGHBOUR_DX[i]), y + static_cast<uint32_t>(NEIGHBOUR_DY[i]));
        if ((n & 0xFF) == value) {
            mask = static_cast<uint8_t>(mask | (1u << i));
        }
    }
    return mask;
}

uint8_t Grid::neighbourMaskAt(uint32_t index, uint8_t value) const {
    if (index >= GRID_CELLS) {
        return 0;
    }
    return neighbourMask(index % GRID_SIZE, index / GRID_SIZE, value);
}

uint8_t Grid::cellClass(uint32_t index) const {
    return FLAGS256_CLASSES[neighbourMaskAt(index, 0)];
}

core::Vec3f cellCenter(uint32_t cell) {
    const uint32_t x = cell % GRID_SIZE;
    const uint32_t y = cell / GRID_SIZE;
    return core::Vec3f{(static_cast<float>(x) + 0.5f) * CELL_SIZE, 0.0f, (static_cast<float>(y) + 0.5f) * CELL_SIZE};
}

void Grid::spawn() {
    Door::deleteAll();
    Core::deleteAll();
    Sentry::deleteAll();
    for (uint32_t i = 0; i < GRID_CELLS; ++i) {
        const uint8_t type = static_cast<uint8_t>(myCells[i] >> 8);
        switch (type) {
        case CELL_DATA:
        case CELL_COOLANT:
        case CELL_SENTRY: {
            const uint8_t kind = type == CELL_DATA      ? Core::T_DATA
                                 : type == CELL_COOLANT ? Core::T_COOLANT
                                                        : Core::T_SENTRY;
            CORES[i] = std::make_unique<Core>(corePlacement(i, kind));
            if (type == CELL_SENTRY) {
                Sentry::create(i);
            }
            break;
        }
        case CELL_DOOR:
        case CELL_AIRLOCK: {
            const bool turned = cellClass(i) == CLASS_TURNED_DOOR;
            Door* door = Door::create(i, turned, type == CELL_AIRLOCK);
            if (type == CELL_AIRLOCK) {
                myAirlock = door;
            }
            break;
        }
        default:
            break;
        }
    }
}

Core Grid::corePlacement(uint32_t index, uint8_t kind) const {
    Core core;
    core.myCell = index;
    core.myKind = kind;
    core.myState = Core::ACTIVE;
    core.myPosition = cellCenter(index);
    core.mySide = 5;
    const uint32_t x = index % GRID_SIZE;
    const uint32_t y = index / GRID_SIZE;
    struct Wall {
        uint32_t dx, dy;
        float mx, mz;
        uint8_t side;
    };
    // (x+1, y), (x-1, y), (x, y+1), (x, y-1).
    static const Wall WALLS[4] = {
        {1, 0, 8.0f, 0.0f, 1},
        {0xFFFFFFFFu, 0, -8.0f, 0.0f, 3},
        {0, 1, 0.0f, 8.0f, 0},
        {0, 0xFFFFFFFFu, 0.0f, -8.0f, 2},
    };
    for (const Wall& w : WALLS) {
        if (!isOpen(cell(x + w.dx, y + w.dy))) {
            core.myPosition.x += w.mx;
            core.myPosition.z += w.mz;
            core.mySide = w.side;
            break;
        }
    }
    return core;
}

uint32_t Grid::countBreachSites() const {
    uint32_t n = 0;
    for (uint32_t i = 0; i < GRID_CELLS; ++i) {
        if (cellClass(i) == CLASS_BREACH) {
            ++n;
        }
    }
    return n;
}

void Grid::_findCellFlags(bool exact) const {
    CellFlags& table = exact ? myExactFlags : myOpenFlags;
    for (uint8_t& slot : table.mySlots) {
        slot = CF_WALL | CF_BORDER;
    }
    for (uint32_t i = 0; i < GRID_CELLS; ++i) {
        const uint8_t holds = exact
                                  ? static_cast<uint8_t>((Door::find(i) ? CF_DOOR : 0) | (Core::find(i) ? CF_CORE : 0))
                                  : static_cast<uint8_t>(CF_DOOR | CF_CORE);
        table.mySlots[_slot(i)] = static_cast<uint8_t>((_isWall(i) ? CF_WALL : 0) | holds);
    }
    table.myDoors = Door::indexGeneration();
    table.myCores = Core::indexGeneration();
    table.myKnown = true;
}

inline const uint8_t* Grid::_cellFlags() const {
    const bool exact = Door::isIndexed() && Core::isIndexed();
    const CellFlags& table = exact ? myExactFlags : myOpenFlags;
    if (!table.myKnown || !myWallsKnown ||
        (exact && (table.myDoors != Door::indexGeneration() || table.myCores != Core::indexGeneration()))) {
        _findCellFlags(exact);
    }
    return table.mySlots;
}

inline bool Grid::_isClear(const uint8_t* f, uint32_t index) const {
    if (f == myExactFlags.mySlots) {
        return f[_slot(index)] == 0;
    }
    return !_isWall(index) && !Door::find(index) && !Core::find(index);
}

inline bool Grid::_crossesClear(const uint8_t* f, uint32_t a, uint32_t b, const core::Vec3f& from,
                                const core::Vec3f& to) const {
    // Shorter than a cell along x and z, and ending away from its cell's
    // edges by far more than rounding: the walk stays within the box of the
    // start and end cells. (An end on or right next to an edge may tie there
    // and step the walk out of the box.)
    if (a == NO_CELL || b == NO_CELL || !(std::fabs(to.x - from.x) < CELL_SIZE) ||
        !(std::fabs(to.z - from.z) < CELL_SIZE)) {
        return false;
    }
    if (!(_isClear(f, a) && _isClear(f, b) && _isClear(f, a - a % GRID_SIZE + b % GRID_SIZE) &&
          _isClear(f, b - b % GRID_SIZE + a % GRID_SIZE))) {
        return false;
    }
    const float lowX = static_cast<float>(b % GRID_SIZE) * CELL_SIZE;
    const float lowZ = static_cast<float>(b / GRID_SIZE) * CELL_SIZE;
    return to.x - lowX >= END_EDGE && lowX + CELL_SIZE - to.x >= END_EDGE && to.z - lowZ >= END_EDGE &&
           lowZ + CELL_SIZE - to.z >= END_EDGE;
}

void Grid::rayCast(const MissionTimes* missionTimes, float now, uint32_t flags, const core::Vec3f& from,
                   const core::Vec3f& to, RayHit& hit) const {
    if (missionTimes) {
        hit.testBox(shieldsBox(missionTimes, now, *this), from, to, nullptr, "shields");
    }
    const uint8_t* f = _cellFlags();
    const uint32_t a = pointCell(from);
    const uint32_t b = pointCell(to);
    if (a != NO_CELL && a == b) {
        _testCell(f, flags, a, from, to, hit);
        return;
    }
    if (_crossesClear(f, a, b, from, to)) {
        return;
    }
    _rayCastCells(f, flags, from, to, hit);
}

inline void Grid::_testCell(const uint8_t* f, uint32_t flags, uint32_t index, const core::Vec3f& from,
                            const core::Vec3f& to, RayHit& hit) const {
    const uint8_t holds = f[_slot(index)];
    if ((flags & CAST_DOORS) && (holds & CF_DOOR)) {
        rayCastDoor(index, from, to, hit);
    }
    if ((flags & CAST_CORES) && (holds & CF_CORE)) {
        rayCastCore(index, from, to, hit);
    }
}

void Grid::rayCastCells(uint32_t flags, const core::Vec3f& from, const core::Vec3f& to, RayHit& hit) const {
    _rayCastCells(_cellFlags(), flags, from, to, hit);
}

namespace {

// Whether the segment from (ax, az) to (bx, bz) passes through the inside of
// the box [x0, x1] x [z0, z1] over a stretch of some length.
bool segmentCrossesBox(double ax, double az, double bx, double bz, double x0, double z0, double x1, double z1) {
    double t0 = 0.0;
    double t1 = 1.0;
    const auto slab = [&](double a, double d, double lo, double hi) {
        if (std::fabs(d) < 1.0e-12) {
            return a > lo && a < hi;
        }
        double u = (lo - a) / d;
        double v = (hi - a) / d;
        if (u > v) {
            std::swap(u, v);
        }
        t0 = u > t0 ? u : t0;
        t1 = v < t1 ? v : t1;
        return t0 < t1;
    };
    return slab(ax, bx - ax, x0, x1) && slab(az, bz - az, z0, z1);
}

}  // namespace

bool Grid::_walledOff(uint32_t cell, const core::Vec3f& target, uint32_t targetCell) const {
    if (!myWalledOffKnown || std::memcmp(&myWalledOffX, &target.x, sizeof target.x) != 0 ||
        std::memcmp(&myWalledOffZ, &target.z, sizeof target.z) != 0) {
        std::memset(myWalledOff, 0, sizeof myWalledOff);
        myWalledOffX = target.x;
        myWalledOffZ = target.z;
        myWalledOffKnown = true;
    }
    uint8_t& known = myWalledOff[cell];
    if (known == 0) {
        known = _findWalledOff(cell, target, targetCell) ? 1 : 2;
    }
    return known == 1;
}

bool Grid::_findWalledOff(uint32_t cell, const core::Vec3f& target, uint32_t targetCell) const {
    // In cell units. A wall cell shrunk by the margin that the lines from all
    // four corners of the cell cross holds a stretch of every line from the
    // cell (both sets are convex). The margin, a 64th of a cell, is far above
    // the float walk's error (about 1e-5 of a cell over the whole grid), so
    // the walk enters that wall (nothing else ends it first: it can only reach
    // the target's cell after the wall, and any other hit also blocks).
    constexpr double MARGIN = 1.0 / 64.0;
    const double tx = static_cast<double>(target.x) / CELL_SIZE;
    const double tz = static_cast<double>(target.z) / CELL_SIZE;
    const int cx = static_cast<int>(cell % GRID_SIZE);
    const int cz = static_cast<int>(cell / GRID_SIZE);
    const auto blocksAll = [&](int wx, int wz) {
        for (int k = 0; k < 4; ++k) {
            const double kx = cx + (k & 1);
            const double kz = cz + (k >> 1);
            if (!segmentCrossesBox(kx, kz, tx, tz, wx + MARGIN, wz + MARGIN, wx + 1 - MARGIN, wz + 1 - MARGIN)) {
                return false;
            }
        }
        return true;
    };
    // The candidates: the walls on the line from the cell's centre.
    const double sx = cx + 0.5;
    const double sz = cz + 0.5;
    const double dx = tx - sx;
    const double dz = tz - sz;
    const int stepX = dx > 0.0 ? 1 : -1;
    const int stepZ = dz > 0.0 ? 1 : -1;
    const double big = 1.0e300;
    double nextX = dx == 0.0 ? big : ((dx > 0.0 ? cx + 1 : cx) - sx) / dx;
    double nextZ = dz == 0.0 ? big : ((dz > 0.0 ? cz + 1 : cz) - sz) / dz;
    const double deltaX = dx == 0.0 ? big : stepX / dx;
    const double deltaZ = dz == 0.0 ? big : stepZ / dz;
    int x = cx;
    int z = cz;
    for (uint32_t steps = 0; steps < 2 * GRID_SIZE + 2; ++steps) {
        if (nextX < nextZ) {
            x += stepX;
            nextX += deltaX;
        } else {
            z += stepZ;
            nextZ += deltaZ;
        }
        if (!inGrid(x, z)) {
            return false;
        }
        const uint32_t index = static_cast<uint32_t>(x) + GRID_SIZE * static_cast<uint32_t>(z);
        if (index == targetCell) {
            return false;
        }
        if (_isWall(index) && blocksAll(x, z)) {
            return true;
        }
    }
    return false;
}

void Grid::rayCastFan(const MissionTimes* missionTimes, float now, uint32_t flags, const core::Vec3f& from,
                      const core::Vec3f* to, uint32_t count, RayHit* hits) const {
    // What every cast shares is worked out once.
    core::Aabb shields;
    if (missionTimes) {
        shields = shieldsBox(missionTimes, now, *this);
    }
    const uint8_t* f = _cellFlags();
    const uint32_t a = pointCell(from);
    for (uint32_t i = 0; i < count; ++i) {
        RayHit& hit = hits[i];
        if (missionTimes) {
            hit.testBox(shields, from, to[i], nullptr, "shields");
        }
        const uint32_t b = pointCell(to[i]);
        if (a != NO_CELL && a == b) {
            _testCell(f, flags, a, from, to[i], hit);
        } else if (!_crossesClear(f, a, b, from, to[i])) {
            _rayCastCells(f, flags, from, to[i], hit);
        }
    }
}

bool Grid::rayCastAny(const MissionTimes* missionTimes, float now, uint32_t flags, const core::Vec3f& from,
                      const core::Vec3f& to) const {
    // rayCast tests the shields first, but any hit there or in the walk makes
    // the answer, so the walk goes first and the box only when it found none.
    const uint32_t a = pointCell(from);
    const uint32_t b = pointCell(to);
    if (a != NO_CELL && b != NO_CELL && a != b && _walledOff(a, to, b)) {
        return true;
    }
    RayHit hit;
    const uint8_t* f = _cellFlags();
    if (a != NO_CELL && a == b) {
        _testCell(f, flags, a, from, to, hit);
    } else if (!_crossesClear(f, a, b, from, to)) {
        _walkCells<true>(f, flags, from, to, hit);
    }
    if (!hit.hit && missionTimes) {
        hit.testBox(shieldsBox(missionTimes, now, *this), from, to, nullptr, "shields");
    }
    return hit.hit;
}

bool Grid::rayCastCellsAny(uint32_t flags, const core::Vec3f& from, const core::Vec3f& to) const {
    RayHit hit;
    _walkCells<true>(_cellFlags(), flags, from, to, hit);
    return hit.hit;
}

template <bool ANY>
void Grid::_walkCells(const uint8_t* f, uint32_t flags, const core::Vec3f& from, const core::Vec3f& to,
                      RayHit& hit) const {
    // Grid walk in cell units over x and z.
    const float sx = from.x / CELL_SIZE;
    const float sy = from.z / CELL_SIZE;
    const float dx = to.x / CELL_SIZE - sx;
    const float dy = to.z / CELL_SIZE - sy;
    const int stepX = dx > 0.0f ? 1 : -1;
    const int stepY = dy > 0.0f ? 1 : -1;
    const int cx = cellCoordinate(sx);
    const int cy = cellCoordinate(sy);
    const int ex = cellCoordinate(to.x / CELL_SIZE);
    const int ey = cellCoordinate(to.z / CELL_SIZE);
    const float largest = 3.4028235e38f;
    float tMaxX = dx == 0.0f ? largest : (static_cast<float>(dx > 0.0f ? cx + 1 : cx) - sx) / dx;
    float tMaxY = dy == 0.0f ? largest : (static_cast<float>(dy > 0.0f ? cy + 1 : cy) - sy) / dy;
    const float tDeltaX = dx == 0.0f ? largest : static_cast<float>(stepX) / dx;
    const float tDeltaY = dy == 0.0f ? largest : static_cast<float>(stepY) / dy;
    if (!inGrid(cx, cy)) {
        return;
    }

    // The walk goes on the bordered table: stepping out of the grid is
    // stepping into a wall. An end outside the grid is never reached.
    const auto slotOf = [](int x, int y) { return static_cast<int>(SLOTS_PER_ROW) * (y + 1) + (x + 1); };
    const int end = inGrid(ex, ey) ? slotOf(ex, ey) : -1;
    const int slotStepX = stepX;
    const int slotStepY = stepY * static_cast<int>(SLOTS_PER_ROW);
    const uint8_t holds = static_cast<uint8_t>((flags << 1) & (CF_DOOR | CF_CORE));
    // A first hit is recorded when its distance is below the largest float:
    // with both ends of moderate size and the wall met within twice the
    // segment it surely is, so the search for any hit can stop there.
    const auto moderate = [](const core::Vec3f& v) {
        constexpr float LIMIT = 1.0e6f;
        return std::fabs(v.x) < LIMIT && std::fabs(v.y) < LIMIT && std::fabs(v.z) < LIMIT;
    };
    const bool moderateEnds = moderate(from) && moderate(to);
    int slot = slotOf(cx, cy);
    for (;;) {
        if ((f[slot] & holds) != 0) {
            _testCell(f, flags, _slotIndex(static_cast<uint32_t>(slot)), from, to, hit);
            if (slot == end || (ANY && hit.hit)) {
                return;
            }
        } else if (slot == end) {
            return;
        }

        float t;
        core::Vec3f normal{0.0f, 0.0f, 0.0f};
        if (tMaxX < tMaxY) {
            t = tMaxX;
            slot += slotStepX;
            tMaxX += tDeltaX;
            normal.x = static_cast<float>(-stepX);
        } else {
            t = tMaxY;
            slot += slotStepY;
            tMaxY += tDeltaY;
            normal.z = static_cast<float>(-stepY);
        }
        if (f[slot] & CF_WALL) {
            if (ANY && moderateEnds && t <= 2.0f) {
                hit.hit = true;
                return;
            }
            if (hit.offer(from, lerp(from, to, t), normal, nullptr, "wall")) {
                return;
            }
            // Not nearer (a point that is not a number): the walk would go on
            // into the wall, but not out of the grid.
            if (f[slot] & CF_BORDER) {
                return;
            }
        }
        if (hit.hit) {
            return;
        }
    }
}

namespace {

core::Aabb coreBox(const Core& core) {
    const core::Vec3f& p = core.myPosition;
    return core::Aabb{core::Vec3f{p.x - Core::SIZE.x * 0.5f, p.y, p.z - Core::SIZE.z * 0.5f},
                      core::Vec3f{p.x + Core::SIZE.x * 0.5f, p.y + Core::SIZE.y, p.z + Core::SIZE.z * 0.5f}};
}

// Every segment from the point that stays within reach of it along each
// axis is rejected by RayHit::testBox's first test (margin 0.01) against
// the box.
bool outOfReach(const core::Vec3f& p, float reach, const core::Aabb& box) {
    constexpr float MARGIN = 0.01f;
    return p.x + reach < box.min.x - MARGIN || p.x - reach > box.max.x + MARGIN || p.z + reach < box.min.z - MARGIN ||
           p.z - reach > box.max.z + MARGIN || p.y + reach < box.min.y - MARGIN || p.y - reach > box.max.y + MARGIN;
}

}  // namespace

// Whatever the cell holds (its flags), an intact door or a core, lies out
// of reach of the point.
[[gnu::always_inline]] inline bool Grid::_nothingNear(uint32_t cell, uint8_t holds, const core::Vec3f& p, float reach) {
    if (holds & CF_DOOR) {
        const Door* door = Door::find(cell);
        if (door && door->myIntegrity != 0) {
            core::Aabb left, right;
            door->slabs(cell, left, right);
            if (!outOfReach(p, reach, left) || !outOfReach(p, reach, right)) {
                return false;
            }
        }
    }
    if (holds & CF_CORE) {
        const Core* core = Core::find(cell);
        if (core && !outOfReach(p, reach, coreBox(*core))) {
            return false;
        }
    }
    return true;
}

void Grid::rayCastDoor(uint32_t index, const core::Vec3f& from, const core::Vec3f& to, RayHit& hit) const {
    Door* door = Door::find(index);
    if (!door || door->myIntegrity == 0) {
        return;
    }
    core::Aabb left, right;
    door->slabs(index, left, right);
    hit.testBox(left, from, to, door, "door_left");
    hit.testBox(right, from, to, door, "door_right");
}

void Grid::rayCastCore(uint32_t index, const core::Vec3f& from, const core::Vec3f& to, RayHit& hit) const {
    const Core* core = Core::find(index);
    if (!core) {
        return;
    }
    hit.testBox(coreBox(*core), from, to, nullptr, "core");
}

bool Grid::sweep(const MissionTimes* missionTimes, float now, const core::Vec3f ring[8], float radius, float height,
                 core::Vec3f& position, Door** touchedDoor) const {
    bool touched = false;
    // The same box for all eight probes.
    core::Aabb shields;
    if (missionTimes) {
        shields = shieldsBox(missionTimes, now, *this);
    }
    const uint8_t* f = _cellFlags();
    // How far a probe reaches from its start along any axis, with a margin
    // far above any rounding.
    const float reach = radius + 0.5f;
    // The probes' start, its cell and the cell's bounds change only when a
    // probe touched something. A point inside the bounds is exactly a point
    // pointCell puts in that cell. Quiet: the cell holds nothing and the
    // shields lie out of reach, so a probe that ends in the cell touches
    // nothing at all.
    core::Vec3f from;
    uint32_t a = NO_CELL;
    // The start cell's slot in the flags.
    const uint8_t* at = f;
    float lowX = 0.0f, lowZ = 0.0f, highX = 0.0f, highZ = 0.0f;
    bool quiet = false;
    // Per neighbour of the start's cell (index (sx + 1) * 3 + (sz + 1)):
    // 0 not worked out, 1 no wall and nothing it holds within reach, 2 not.
    uint8_t calm[9];
    const auto start = [&]() __attribute__((always_inline)) {
        from = position + core::Vec3f{0.0f, height, 0.0f};
        a = pointCell(from);
        quiet = false;
        std::memset(calm, 0, sizeof calm);
        if (a == NO_CELL) {
            return;
        }
        lowX = static_cast<float>(a % GRID_SIZE) * CELL_SIZE;
        lowZ = static_cast<float>(a / GRID_SIZE) * CELL_SIZE;
        highX = lowX + CELL_SIZE;
        highZ = lowZ + CELL_SIZE;
        at = f + _slot(a);
        quiet = (!missionTimes || outOfReach(from, reach, shields)) && _nothingNear(a, at[0], from, reach);
    };
    start();
    for (int k = 0; k < 8; ++k) {
        const core::Vec3f to = from + ring[k];
        const bool inCell = a != NO_CELL && to.x >= lowX && to.x < highX && to.z >= lowZ && to.z < highZ;
        if (quiet) {
            if (inCell) {
                continue;
            }
            // A short probe crosses only the cells of the box of its start and
            // end cells: when those hold nothing (the border holds a wall), the
            // walk would find nothing either.
            if (a != NO_CELL) {
                const int stepX = to.x < lowX ? -1 : (to.x >= highX ? 1 : 0);
                const int stepZ = to.z < lowZ ? -static_cast<int>(SLOTS_PER_ROW)
                                              : (to.z >= highZ ? static_cast<int>(SLOTS_PER_ROW) : 0);
                // Only where the walk surely keeps to the box: an end on or next
                // to a cell edge may tie and step out of it. (A probe reaches less
                // than a cell: the far edges of its end cell lie out of its reach.)
                const auto offEdges = [&]() __attribute__((always_inline)) {
                    return std::fabs(to.x - lowX) >= END_EDGE && std::fabs(to.x - highX) >= END_EDGE &&
                           std::fabs(to.z - lowZ) >= END_EDGE && std::fabs(to.z - highZ) >= END_EDGE;
                };
                if ((at[stepX] | at[stepZ] | at[stepX + stepZ]) == 0) {
                    if (offEdges()) {
                        continue;
                    }
                } else if (f == myExactFlags.mySlots) {
                    // Cells with a door or a core out of reach let the probe pass as
                    // well (known only while the door and core tables are on).
                    const int sx = stepX;
                    const int sz = stepZ / static_cast<int>(SLOTS_PER_ROW);
                    const auto isCalm = [&](int dx, int dz) __attribute__((always_inline)) {
                        uint8_t& known = calm[(dx + 1) * 3 + (dz + 1)];
                        if (known == 0) {
                            known = 2;
                            const uint32_t cell = a + static_cast<uint32_t>(dx + dz * static_cast<int>(GRID_SIZE));
                            const uint8_t holds = at[dx + dz * static_cast<int>(SLOTS_PER_ROW)];
                            if ((holds & CF_WALL) == 0 && _nothingNear(cell, holds, from, reach)) {
                                known = 1;
                            }
                        }
                        return known == 1;
                    };
                    if (isCalm(sx, 0) && isCalm(0, sz) && isCalm(sx, sz) && offEdges()) {
                        continue;
                    }
                }
            }
        }
        RayHit hit;
        if (missionTimes) {
            hit.testBox(shields, from, to, nullptr, "shields");
        }
        if (inCell) {
            _testCell(f, CAST_DOORS | CAST_CORES, a, from, to, hit);
        } else {
            const uint32_t b = pointCell(to);
            if (a != NO_CELL && a == b) {
                _testCell(f, CAST_DOORS | CAST_CORES, a, from, to, hit);
            } else if (!_crossesClear(f, a, b, from, to)) {
                _rayCastCells(f, CAST_DOORS | CAST_CORES, from, to, hit);
            }
        }
        if (hit.hit) {
            position = hit.point + hit.normal * 0.01f - ring[k] - core::Vec3f{0.0f, height, 0.0f};
            if (touchedDoor && hit.entity) {
                *touchedDoor = static_cast<Door*>(hit.entity);
            }
            touched = true;
            start();
        }
    }
    return touched;
}

bool Grid::isPanelEnabled(const Door* door, uint32_t side) const {
    if (door != myAirlock || !door) {
        return true;
    }
    if (side != (myStart >> 31)) {
        return true;
    }
    return Core::count(Core::T_COOLANT).active == 0;
}

core::Aabb computeShieldsBox(const MissionTimes* missionTimes, float now, const Grid& grid) {
    float t = 0.0f;
    if (missionTimes && missionTimes->myShieldTime >= 0.0f) {
        t = (now - missionTimes->myShieldTime) / 20.0f;
        if (t > 1.0f) {
            t = 1.0f;
        }
    }
    const float g = (std::sin(PI * t - PI * 0.5f) * 0.5f + 0.5f) * 12.0f;
    const core::Vec3f c = cellCenter(grid.myReactor);
    return core::Aabb{core::Vec3f{c.x - 17.0f, g, c.z - 17.0f}, core::Vec3f{c.x + 17.0f, g + 16.0f, c.z + 17.0f}};
}

thread_local constinit LastShields LAST_SHIELDS;

core::Aabb shieldPanelBox(const MissionTimes* missionTimes, float now, const Grid& grid, uint32_t index) {
    const core::Aabb shields = shieldsBox(missionTimes, now, grid);
    // Corners: 0 (-x,-z), 1 (-x,+z), 2 (+x,+z), 3 (+x,-z).
    const bool plusX = index == 2 || index == 3;
    const bool plusZ = index == 1 || index == 2;
    const float x = plusX ? shields.max.x : shields.min.x;
    const float z = plusZ ? shields.max.z : shields.min.z;
    return core::Aabb{core::Vec3f{x - 1.0f, shields.min.y + 5.0f, z - 1.0f},
                      core::Vec3f{x + 1.0f, shields.max.y + 10.0f, z + 1.0f}};
}

}  // namespace dwek::model
