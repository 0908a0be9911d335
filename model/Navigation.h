#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "core/Vec3f.h"

namespace dwek::model {

class Grid;

constexpr float NO_PATH = 10000.0f;

struct Waypoint {
  uint32_t myCell = 0;
  // The cell centre on the floor.
  core::Vec3f myPosition{0.0f, 0.0f, 0.0f};
};

// What an open cell sees of the waypoint network.
struct CellNav {
  // The nearest visible waypoint; null when the cell sees none.
  const Waypoint* myNearest = nullptr;
  // Every waypoint visible from the cell centre, in waypoint key order.
  std::vector<const Waypoint*> myVisible;
};

// The beasts' waypoint network, built once per mission from the grid.
// Doors and shields are ignored throughout.
class Navigation {
public:
  std::map<uint32_t, std::unique_ptr<Waypoint>> myWaypoints;
  // (from cell, to cell) -> shortest path length; missing means NO_PATH.
  std::map<std::pair<uint32_t, uint32_t>, float> myDistances;
  std::map<uint32_t, std::unique_ptr<CellNav>> myCells;

  void buildWaypoints(const Grid& grid);
  void buildDistances(const Grid& grid);
  void buildCellNav(const Grid& grid);
  void clear();

  float distance(uint32_t from, uint32_t to) const;
  // The waypoint visible from the start's cell with the shortest path to the
  // waypoint nearest the target's cell; null when none.
  const Waypoint* nextWaypoint(const core::Vec3f& from, const core::Vec3f& to) const;
  // The target itself when visible, else the next waypoint's position.
  bool moveTarget(const Grid& grid, const core::Vec3f& from, const core::Vec3f& to,
                  core::Vec3f& out) const;

  // Free of walls and cores at floor height (doors and shields ignored).
  static bool isVisible(const Grid& grid, const core::Vec3f& from, const core::Vec3f& to);
};

}  // namespace dwek::model
