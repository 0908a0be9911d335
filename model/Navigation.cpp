/*
 * Builds a network of waypoints at wall corners and uses it to tell a beast where to walk next.
 * The build runs in three steps: waypoints, then path lengths between them, then what each open
 * cell sees of them. The later steps depend on the first, and the cell records hold raw pointers
 * to waypoints, so rebuilding the waypoints calls for rebuilding the rest. Queries try direct
 * sight first and fall back on the network.
 */
#include "model/Navigation.h"

#include "model/Core.h"
#include "model/Grid.h"
#include "model/Measures.h"
#include "model/RayHit.h"

namespace dwek::model {

namespace {

// A cell that stops sight: solid, or open with all eight neighbours open.
bool isBlocked(const Grid& grid, uint32_t x, uint32_t y) {
    // The second test turns the middle of wide spaces into an obstacle: in a plain, open 5 by 5
    // room the inner 3 by 3 cells count as blocked and the outer ring stays free.
    return (grid.cell(x, y) & 0xFF) != 0 || grid.neighbourMask(x, y, 0) == 0xFF;
}

// The visibility test of the build, on a table made once per build: the
// same grid walk as Grid::rayCastCells with flag 2, testing cores only in the
// cells that hold one. The table has a border of blocked cells, so the walk
// needs no bounds checks: leaving the grid is stepping into a wall.
class SightTable {
public:
    // Keeps a reference to the grid, which must outlive the table. Cores are looked up once here,
    // so later changes to them go unseen.
    explicit SightTable(const Grid& grid) : myGrid(grid) {
        for (uint8_t& f : myFlags) {
            f = BLOCKED;
        }
        for (uint32_t i = 0; i < GRID_CELLS; ++i) {
            const uint32_t x = i % GRID_SIZE;
            const uint32_t y = i / GRID_SIZE;
            myFlags[_slot(static_cast<int>(x), static_cast<int>(y))] =
                static_cast<uint8_t>((isBlocked(grid, x, y) ? BLOCKED : 0) | (Core::find(i) ? CORE : 0));
        }
    }

    // From and to lie in the cells a and b of the grid.
    bool visible(uint32_t a, const core::Vec3f& from, uint32_t b, const core::Vec3f& to) const {
        // Within one cell no wall can intervene, so only a core can block the line.
        if (a == b) {
            return !_coreHit(a, from, to);
        }
        // In units of cells, so that cell borders fall on whole numbers; world z becomes grid y.
        const float sx = from.x / CELL_SIZE;
        const float sy = from.z / CELL_SIZE;
        const float dx = to.x / CELL_SIZE - sx;
        const float dy = to.z / CELL_SIZE - sy;
        const int stepX = dx > 0.0f ? 1 : -1;
        const int stepY = dy > 0.0f ? 1 : -1;
        int cx = static_cast<int>(a % GRID_SIZE);
        int cy = static_cast<int>(a / GRID_SIZE);
        const int ex = static_cast<int>(b % GRID_SIZE);
        const int ey = static_cast<int>(b / GRID_SIZE);
        const float largest = 3.4028235e38f;
        // The fraction of the line at which it crosses the next border. From sx = 2.5 with dx = 4
        // the first crossing is (3 - 2.5) / 4 = 0.125 and the next come 0.25 apart. An axis
        // without movement gets the largest float and is never stepped.
        float tMaxX = dx == 0.0f ? largest : (static_cast<float>(dx > 0.0f ? cx + 1 : cx) - sx) / dx;
        float tMaxY = dy == 0.0f ? largest : (static_cast<float>(dy > 0.0f ? cy + 1 : cy) - sy) / dy;
        const float tDeltaX = dx == 0.0f ? largest : static_cast<float>(stepX) / dx;
        const float tDeltaY = dy == 0.0f ? largest : static_cast<float>(stepY) / dy;
        int slot = _slot(cx, cy);
        const int slotStepX = stepX;
        const int slotStepY = stepY * SLOTS_PER_ROW;
        for (;;) {
            // Tested before the arrival check, so a core in the start or end cell counts too. The
            // flag only says that the cell holds a core; the line may still miss it.
            if ((myFlags[slot] & CORE) && _coreHit(static_cast<uint32_t>(cx + 33 * cy), from, to)) {
                return false;
            }
            if (cx == ex && cy == ey) {
                return true;
            }
            // A tie steps y first. The line from (2.5, 2.5) to (4.5, 4.5) enters cell (2, 3) and
            // never (3, 2), while the reverse line does enter (3, 2), so the direction can matter.
            if (tMaxX < tMaxY) {
                cx += stepX;
                tMaxX += tDeltaX;
                slot += slotStepX;
            } else {
                cy += stepY;
                tMaxY += tDeltaY;
                slot += slotStepY;
            }
            // Checked only after a step, so the start cell's own BLOCKED flag has no effect: the
            // open middle of a room can look out. The check also ends the walk at the border.
            if (myFlags[slot] & BLOCKED) {
                return false;
            }
        }
    }

private:
    static constexpr uint8_t BLOCKED = 1;
    static constexpr uint8_t CORE = 2;
    static constexpr int SLOTS_PER_ROW = static_cast<int>(GRID_SIZE) + 2;

    // Shifts by one for the border: (-1, -1) is slot 0 and (0, 0) is slot 36.
    static int _slot(int x, int y) { return (x + 1) + SLOTS_PER_ROW * (y + 1); }

    bool _coreHit(uint32_t index, const core::Vec3f& from, const core::Vec3f& to) const {
        RayHit hit;
        myGrid.rayCastCore(index, from, to, hit);
        return hit.hit;
    }

    const Grid& myGrid;
    uint8_t myFlags[SLOTS_PER_ROW * SLOTS_PER_ROW];
};

}  // namespace

void Navigation::clear() {
    myWaypoints.clear();
    myDistances.clear();
    myCells.clear();
    _number();
}

// Has to run after every change to myWaypoints, since myOrder holds raw pointers into it. The map
// is sorted by cell, so waypoints in cells 40 and 75 get indices 0 and 1.
void Navigation::_number() {
    myOrder.clear();
    for (uint16_t& index : myIndex) {
        index = NO_WAYPOINT;
    }
    for (const auto& [cell, w] : myWaypoints) {
        myIndex[cell] = static_cast<uint16_t>(myOrder.size());
        myOrder.push_back(w.get());
    }
}

bool Navigation::isVisible(const Grid& grid, const core::Vec3f& from, const core::Vec3f& to) {
    const uint32_t a = pointCell(from);
    const uint32_t b = pointCell(to);
    // A point outside the grid is never visible.
    if (a == NO_CELL || b == NO_CELL) {
        return false;
    }
    if (a == b) {
        RayHit hit;
        grid.rayCastCore(a, from, to, hit);
        return !hit.hit;
    }
    return !grid.rayCastCellsAny(CAST_CORES, from, to);
}

// Looks at each 2 by 2 window; exactly one blocked cell means an outer corner that a path may have
// to round. Stopping one short of the edge keeps x + 1 and y + 1 inside the grid.
void Navigation::buildWaypoints(const Grid& grid) {
    myWaypoints.clear();
    for (uint32_t y = 0; y + 1 < GRID_SIZE; ++y) {
        for (uint32_t x = 0; x + 1 < GRID_SIZE; ++x) {
            const bool p = isBlocked(grid, x, y);
            const bool q = isBlocked(grid, x + 1, y);
            const bool r = isBlocked(grid, x, y + 1);
            const bool s = isBlocked(grid, x + 1, y + 1);
            if (int(p) + int(q) + int(r) + int(s) != 1) {
                continue;
            }
            // The cell diagonally opposite the blocked one.
            const uint32_t wx = p ? x + 1 : q ? x : r ? x + 1 : x;
            // With (x + 1, y) blocked, for example, the waypoint goes to (x, y + 1).
            const uint32_t wy = p ? y + 1 : q ? y + 1 : r ? y : y;
            const uint32_t cell = wx + GRID_SIZE * wy;
            // Neighbouring windows can pick the same cell; the first one creates its waypoint.
            if (myWaypoints.count(cell) == 0) {
                auto w = std::make_unique<Waypoint>();
                w->myCell = cell;
                w->myPosition = cellCenter(cell);
                myWaypoints.emplace(cell, std::move(w));
            }
        }
    }
    _number();
}

void Navigation::buildDistances(const Grid& grid) {
    _number();
    const std::vector<const Waypoint*>& points = myOrder;
    const size_t n = points.size();
    // Every stored value is below NO_PATH (direct sight lines are short, and a
    // relaxation only ever lowers a value below the one it replaces), so a
    // pair without a path keeps exactly NO_PATH.
    myDistances.assign(n * n, NO_PATH);
    if (n == 0) {
        return;
    }
    float* d = myDistances.data();
    const SightTable sight(grid);
    for (size_t i = 0; i < n; ++i) {
        // Both directions are tested, as sight from i to j need not equal sight from j to i.
        for (size_t j = 0; j < n; ++j) {
            if (i == j) {
                d[i * n + j] = 0.0f;
            } else if (sight.visible(points[i]->myCell, points[i]->myPosition, points[j]->myCell,
                                     points[j]->myPosition)) {
                d[i * n + j] = distanceBetween(points[i]->myPosition, points[j]->myPosition);
            }
        }
    }
    // Floyd-Warshall: k must be the outermost loop, so that after pass k each entry is the
    // shortest path using only waypoints 0 to k in between. With 0 to 1 at 4 and 1 to 2 at 3, pass
    // 1 sets 0 to 2 to 7. Row k does not change during its own pass, because its diagonal is 0.
    for (size_t k = 0; k < n; ++k) {
        const float* viaK = &d[k * n];
        for (size_t i = 0; i < n; ++i) {
            const float ik = d[i * n + k];
            if (!(ik < NO_PATH)) {
                // No path to k: every sum is at least NO_PATH, never shorter.
                continue;
            }
            float* row = &d[i * n];
            for (size_t j = 0; j < n; ++j) {
                const float via = ik + viaK[j];
                row[j] = via < row[j] ? via : row[j];
            }
        }
    }
}

void Navigation::buildCellNav(const Grid& grid) {
    myCells.clear();
    _number();
    const std::vector<const Waypoint*>& points = myOrder;
    const SightTable sight(grid);
    for (uint32_t i = 0; i < GRID_CELLS; ++i) {
        // Tests only for solid cells, so the open middle of a room, blocked for sight lines, still
        // gets a record and beasts there can find a waypoint.
        if ((grid.myCells[i] & 0xFF) != 0) {
            continue;
        }
        auto record = std::make_unique<CellNav>();
        const core::Vec3f centre = cellCenter(i);
        float best = NO_PATH;
        for (const Waypoint* w : points) {
            if (!sight.visible(i, centre, w->myCell, w->myPosition)) {
                continue;
            }
            record->myVisible.push_back(w);
            const float d = distanceBetween(centre, w->myPosition);
            // The strict comparison lets the lower cell number win a tie.
            if (d < best) {
                best = d;
                record->myNearest = w;
            }
        }
        // Cells come in ascending order, so the end is always the right hint.
        myCells.emplace_hint(myCells.end(), i, std::move(record));
    }
}

float Navigation::distance(uint32_t from, uint32_t to) const {
    if (from >= GRID_CELLS || to >= GRID_CELLS) {
        return NO_PATH;
    }
    const size_t i = myIndex[from];
    const size_t j = myIndex[to];
    const size_t n = myOrder.size();
    // The size check covers the time between buildWaypoints and buildDistances, when the table may
    // not fit the current numbering.
    if (i == NO_WAYPOINT || j == NO_WAYPOINT || myDistances.size() != n * n) {
        return NO_PATH;
    }
    return myDistances[i * n + j];
}

size_t Navigation::pathCount() const {
    size_t count = 0;
    for (float d : myDistances) {
        // Three waypoints with only two of them linked both ways give 3 + 2 = 5.
        count += d < NO_PATH ? 1 : 0;
    }
    return count;
}

const Waypoint* Navigation::nextWaypoint(const core::Vec3f& from, const core::Vec3f& to) const {
    if (myCells.empty()) {
        return nullptr;
    }
    const auto target = myCells.find(pointCell(to));
    const auto start = myCells.find(pointCell(from));
    // Solid cells and points outside the grid have no record, so there is no answer for them.
    if (target == myCells.end() || start == myCells.end()) {
        return nullptr;
    }
    const Waypoint* goal = target->second->myNearest;
    if (!goal) {
        return nullptr;
    }
    const Waypoint* best = nullptr;
    float bestDistance = NO_PATH;
    for (const Waypoint* w : start->second->myVisible) {
        // Compares only the path from the waypoint onward, not the walk to it. If the goal
        // waypoint itself is in view, its distance of 0 wins. Waypoints without a path never beat
        // the initial NO_PATH.
        const float d = distance(w->myCell, goal->myCell);
        if (d < bestDistance) {
            bestDistance = d;
            best = w;
        }
    }
    return best;
}

bool Navigation::moveTarget(const Grid& grid, const core::Vec3f& from, const core::Vec3f& to, core::Vec3f& out) const {
    if (isVisible(grid, from, to)) {
        out = to;
        return true;
    }
    if (const Waypoint* w = nextWaypoint(from, to)) {
        out = w->myPosition;
        return true;
    }
    // The output is left untouched here, so the caller must check the result before using it.
    return false;
}

}  // namespace dwek::model
