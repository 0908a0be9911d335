#include "model/Navigation.h"

#include "model/Core.h"
#include "model/Grid.h"
#include "model/RayHit.h"

namespace dwek::model {

namespace {

float distanceBetween(const core::Vec3f& a, const core::Vec3f& b) { return (b - a).length(); }

// A cell that stops sight: solid, or open with all eight neighbours open.
bool isBlocked(const Grid& grid, uint32_t x, uint32_t y) {
  return (grid.cell(x, y) & 0xFF) != 0 || grid.neighbourMask(x, y, 0) == 0xFF;
}

int cellCoordinate(float v) {
  if (!(v > -64.0f)) {
    return -64;
  }
  if (v > 64.0f) {
    return 64;
  }
  return static_cast<int>(v);
}

// The visibility test of the build, on tables made once per build: the same
// grid walk as Grid::rayCastCells with flag 2, testing cores only in the
// cells that hold one.
class SightTable {
public:
  explicit SightTable(const Grid& grid) : myGrid(grid) {
    for (uint32_t i = 0; i < GRID_CELLS; ++i) {
      const uint32_t x = i % GRID_SIZE;
      const uint32_t y = i / GRID_SIZE;
      myBlocked[i] = isBlocked(grid, x, y);
      myHasCore[i] = Core::find(i) != nullptr;
    }
  }

  // From and to lie in the cells a and b.
  bool visible(uint32_t a, const core::Vec3f& from, uint32_t b, const core::Vec3f& to) const {
    if (a == b) {
      return !_coreHit(a, from, to);
    }
    const float sx = from.x / CELL_SIZE;
    const float sy = from.z / CELL_SIZE;
    const float dx = to.x / CELL_SIZE - sx;
    const float dy = to.z / CELL_SIZE - sy;
    const int stepX = dx > 0.0f ? 1 : -1;
    const int stepY = dy > 0.0f ? 1 : -1;
    int cx = cellCoordinate(sx);
    int cy = cellCoordinate(sy);
    const int ex = cellCoordinate(to.x / CELL_SIZE);
    const int ey = cellCoordinate(to.z / CELL_SIZE);
    const float largest = 3.4028235e38f;
    float tMaxX = dx == 0.0f ? largest : (static_cast<float>(dx > 0.0f ? cx + 1 : cx) - sx) / dx;
    float tMaxY = dy == 0.0f ? largest : (static_cast<float>(dy > 0.0f ? cy + 1 : cy) - sy) / dy;
    const float tDeltaX = dx == 0.0f ? largest : static_cast<float>(stepX) / dx;
    const float tDeltaY = dy == 0.0f ? largest : static_cast<float>(stepY) / dy;
    for (;;) {
      const bool inside = cx >= 0 && cy >= 0 && cx < 33 && cy < 33;
      const uint32_t index = inside ? static_cast<uint32_t>(cx + 33 * cy) : NO_CELL;
      if (inside && myHasCore[index] && _coreHit(index, from, to)) {
        return false;
      }
      if ((cx == ex && cy == ey) || !inside) {
        return true;
      }
      if (tMaxX < tMaxY) {
        cx += stepX;
        tMaxX += tDeltaX;
      } else {
        cy += stepY;
        tMaxY += tDeltaY;
      }
      if (cx < 0 || cy < 0 || cx >= 33 || cy >= 33 || myBlocked[static_cast<uint32_t>(cx + 33 * cy)]) {
        return false;
      }
    }
  }

private:
  bool _coreHit(uint32_t index, const core::Vec3f& from, const core::Vec3f& to) const {
    RayHit hit;
    myGrid.rayCastCore(index, from, to, hit);
    return hit.hit;
  }

  const Grid& myGrid;
  bool myBlocked[GRID_CELLS];
  bool myHasCore[GRID_CELLS];
};

}  // namespace

void Navigation::clear() {
  myWaypoints.clear();
  myDistances.clear();
  myCells.clear();
}

bool Navigation::isVisible(const Grid& grid, const core::Vec3f& from, const core::Vec3f& to) {
  const uint32_t a = pointCell(from);
  const uint32_t b = pointCell(to);
  if (a == NO_CELL || b == NO_CELL) {
    return false;
  }
  RayHit hit;
  if (a == b) {
    grid.rayCastCore(a, from, to, hit);
  } else {
    grid.rayCastCells(2, from, to, hit);
  }
  return !hit.hit;
}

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
      const uint32_t wy = p ? y + 1 : q ? y + 1 : r ? y : y;
      const uint32_t cell = wx + GRID_SIZE * wy;
      if (myWaypoints.count(cell) == 0) {
        auto w = std::make_unique<Waypoint>();
        w->myCell = cell;
        w->myPosition = cellCenter(cell);
        myWaypoints.emplace(cell, std::move(w));
      }
    }
  }
}

void Navigation::buildDistances(const Grid& grid) {
  myDistances.clear();
  std::vector<const Waypoint*> points;
  points.reserve(myWaypoints.size());
  for (const auto& [cell, w] : myWaypoints) {
    points.push_back(w.get());
  }
  const size_t n = points.size();
  if (n == 0) {
    return;
  }
  // Dense table of the same values the pair map holds; missing pairs read as
  // NO_PATH, exactly as in the map.
  std::vector<float> d(n * n, NO_PATH);
  std::vector<uint8_t> stored(n * n, 0);
  const SightTable sight(grid);
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = 0; j < n; ++j) {
      if (i == j) {
        d[i * n + j] = 0.0f;
        stored[i * n + j] = 1;
      } else if (sight.visible(points[i]->myCell, points[i]->myPosition, points[j]->myCell,
                               points[j]->myPosition)) {
        d[i * n + j] = distanceBetween(points[i]->myPosition, points[j]->myPosition);
        stored[i * n + j] = 1;
      }
    }
  }
  for (size_t k = 0; k < n; ++k) {
    for (size_t i = 0; i < n; ++i) {
      const float ik = d[i * n + k];
      if (!(ik < NO_PATH)) {
        // No path to k: every sum is at least NO_PATH, never shorter.
        continue;
      }
      for (size_t j = 0; j < n; ++j) {
        const float via = ik + d[k * n + j];
        if (via < d[i * n + j]) {
          d[i * n + j] = via;
          stored[i * n + j] = 1;
        }
      }
    }
  }
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = 0; j < n; ++j) {
      if (stored[i * n + j]) {
        myDistances.emplace_hint(myDistances.end(),
                                 std::make_pair(points[i]->myCell, points[j]->myCell), d[i * n + j]);
      }
    }
  }
}

void Navigation::buildCellNav(const Grid& grid) {
  myCells.clear();
  const SightTable sight(grid);
  for (uint32_t i = 0; i < GRID_CELLS; ++i) {
    if ((grid.myCells[i] & 0xFF) != 0) {
      continue;
    }
    auto record = std::make_unique<CellNav>();
    const core::Vec3f centre = cellCenter(i);
    float best = NO_PATH;
    for (const auto& [cell, w] : myWaypoints) {
      if (!sight.visible(i, centre, cell, w->myPosition)) {
        continue;
      }
      record->myVisible.push_back(w.get());
      const float d = distanceBetween(centre, w->myPosition);
      if (d < best) {
        best = d;
        record->myNearest = w.get();
      }
    }
    myCells.emplace_hint(myCells.end(), i, std::move(record));
  }
}

float Navigation::distance(uint32_t from, uint32_t to) const {
  const auto it = myDistances.find(std::make_pair(from, to));
  return it == myDistances.end() ? NO_PATH : it->second;
}

const Waypoint* Navigation::nextWaypoint(const core::Vec3f& from, const core::Vec3f& to) const {
  if (myCells.empty()) {
    return nullptr;
  }
  const auto target = myCells.find(pointCell(to));
  const auto start = myCells.find(pointCell(from));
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
    const float d = distance(w->myCell, goal->myCell);
    if (d < bestDistance) {
      bestDistance = d;
      best = w;
    }
  }
  return best;
}

bool Navigation::moveTarget(const Grid& grid, const core::Vec3f& from, const core::Vec3f& to,
                            core::Vec3f& out) const {
  if (isVisible(grid, from, to)) {
    out = to;
    return true;
  }
  if (const Waypoint* w = nextWaypoint(from, to)) {
    out = w->myPosition;
    return true;
  }
  return false;
}

}  // namespace dwek::model
