#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "core/Vec3f.h"
#include "model/Grid.h"

namespace dwek::model {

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
    Navigation() { _number(); }

    std::map<uint32_t, std::unique_ptr<Waypoint>> myWaypoints;
    // Shortest path lengths between the waypoints, numbered in key order:
    // row i, column j holds the path from waypoint i to waypoint j, NO_PATH
    // where there is none. Its storage is kept from mission to mission.
    std::vector<float> myDistances;
    std::map<uint32_t, std::unique_ptr<CellNav>> myCells;

    void buildWaypoints(const Grid& grid);
    void buildDistances(const Grid& grid);
    void buildCellNav(const Grid& grid);
    void clear();

    // The path length between the waypoints of two cells; NO_PATH when there
    // is none or either cell holds no waypoint.
    float distance(uint32_t from, uint32_t to) const;
    // How many ordered waypoint pairs are connected (a waypoint to itself too).
    size_t pathCount() const;
    // The waypoint visible from the start's cell with the shortest path to the
    // waypoint nearest the target's cell; null when none.
    const Waypoint* nextWaypoint(const core::Vec3f& from, const core::Vec3f& to) const;
    // The target itself when visible, else the next waypoint's position.
    bool moveTarget(const Grid& grid, const core::Vec3f& from, const core::Vec3f& to, core::Vec3f& out) const;

    // Free of walls and cores at floor height (doors and shields ignored).
    static bool isVisible(const Grid& grid, const core::Vec3f& from, const core::Vec3f& to);

private:
    static constexpr uint16_t NO_WAYPOINT = 0xFFFF;

    // The waypoints in key order, and each cell's place in it.
    std::vector<const Waypoint*> myOrder;
    uint16_t myIndex[GRID_CELLS];

    void _number();
};

}  // namespace dwek::model
