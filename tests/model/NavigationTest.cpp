#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "ModelTestSupport.h"
#include "model/Core.h"
#include "model/Crawlers.h"
#include "model/Door.h"
#include "model/Navigation.h"
#include "model/RayHit.h"
#include "model/State.h"

namespace dwek::model {
namespace {

Navigation build(const Grid& grid) {
    Navigation nav;
    nav.buildWaypoints(grid);
    nav.buildDistances(grid);
    nav.buildCellNav(grid);
    return nav;
}

uint32_t at(uint32_t x, uint32_t y) {
    return x + GRID_SIZE * y;
}

TEST(Navigation, WaypointsStandAtBends) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        std::vector<uint32_t> waypoints;
    };
    const Case cases[] = {
        {"straight corridor", {"......"}, {}},
        {"L-shaped corridor", {"....", "###.", "###."}, {at(4, 1)}},
        {"3 x 3 room", {"...", "...", "..."}, {at(1, 1), at(3, 1), at(1, 3), at(3, 3)}},
    };
    for (const Case& c : cases) {
        const Grid grid = test::gridFrom(c.rows);
        Navigation nav;
        nav.buildWaypoints(grid);
        std::vector<uint32_t> got;
        for (const auto& [cell, w] : nav.myWaypoints) {
            got.push_back(cell);
        }
        EXPECT_EQ(got, c.waypoints) << c.name;
    }
}

TEST(Navigation, TiesGoToTheFirstWaypoint) {
    const Grid grid = test::gridFrom({"...", "...", "..."});
    const Navigation nav = build(grid);
    // The bottom middle cell sees both bottom corners at the same distance.
    const CellNav& bottom = *nav.myCells.at(at(2, 3));
    ASSERT_NE(bottom.myNearest, nullptr);
    EXPECT_EQ(bottom.myNearest->myCell, at(1, 3));
    // From the top middle, the way to it leads over the top-left corner.
    const Waypoint* next = nav.nextWaypoint(cellCenter(at(2, 1)), cellCenter(at(2, 3)));
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->myCell, at(1, 1));
}

TEST(Navigation, PathsIgnoreDoors) {
    // A U-shaped corridor: (1..5, 1), down x = 5 to y = 3, back to x = 1.
    const Grid grid = test::gridFrom({
        ".....",
        "####.",
        ".....",
    });
    Door::create(at(5, 2), false, false)->myTargetOpen = 0;
    const Navigation nav = build(grid);
    ASSERT_EQ(nav.myWaypoints.size(), 2u);
    EXPECT_EQ(nav.distance(at(5, 1), at(5, 1)), 0.0f);
    EXPECT_FLOAT_EQ(nav.distance(at(5, 1), at(5, 3)), 32.0f);
    EXPECT_EQ(nav.distance(at(5, 1), at(1, 1)), NO_PATH);

    // From the top-left end the target at the bottom-left is out of sight:
    // the way leads over the bend at (5, 1), whatever the door.
    core::Vec3f out{0.0f, 0.0f, 0.0f};
    ASSERT_TRUE(nav.moveTarget(grid, cellCenter(at(1, 1)), cellCenter(at(1, 3)), out));
    EXPECT_FLOAT_EQ(out.x, cellCenter(at(5, 1)).x);
    // A visible target is the target itself, door or not.
    ASSERT_TRUE(nav.moveTarget(grid, cellCenter(at(5, 1)), cellCenter(at(5, 3)), out));
    EXPECT_FLOAT_EQ(out.z, cellCenter(at(5, 3)).z);
    Door::deleteAll();
}

TEST(Navigation, QueriesOutsideTheGridAreRefused) {
    const Grid grid = test::gridFrom({"....", "###.", "###."});
    const Navigation nav = build(grid);
    core::Vec3f out{1.0f, 2.0f, 3.0f};
    const core::Vec3f inside = cellCenter(at(1, 1));
    EXPECT_FALSE(nav.moveTarget(grid, inside, {-40.0f, 0.0f, 24.0f}, out));
    EXPECT_FALSE(nav.moveTarget(grid, inside, {600.0f, 0.0f, 24.0f}, out));
    EXPECT_EQ(nav.nextWaypoint({24.0f, 0.0f, 9000.0f}, inside), nullptr);
    EXPECT_FLOAT_EQ(out.x, 1.0f);
}

TEST(Navigation, NoWaypointGivesNoWay) {
    const Grid grid = test::gridFrom({"......"});
    const Navigation nav = build(grid);
    core::Vec3f out{0.0f, 0.0f, 0.0f};
    // Behind the corridor's end wall: not visible, and no waypoint.
    EXPECT_FALSE(nav.moveTarget(grid, cellCenter(at(1, 1)), cellCenter(at(1, 5)), out));
}

// The build's table-driven sight test agrees with the general cell walk.
TEST(Navigation, BuildSightMatchesTheCellWalk) {
    ASSERT_TRUE(test::loadProjectFlagInfo());
    State state;
    for (uint32_t seed : {3u, 58u, 911u}) {
        state.start(seed, &crawlersHard, nullptr);
        const Grid& grid = state.myGrid;
        const Navigation& nav = state.myNavigation;
        for (const auto& [cell, record] : nav.myCells) {
            size_t k = 0;
            for (const auto& [wcell, w] : nav.myWaypoints) {
                RayHit hit;
                // Cores are spawned after the network is built, so only walls count.
                grid.rayCastCells(0, cellCenter(cell), w->myPosition, hit);
                const bool visible = cell == wcell || !hit.hit;
                const bool listed = k < record->myVisible.size() && record->myVisible[k] == w.get();
                if (listed) {
                    ++k;
                }
                ASSERT_EQ(listed, visible) << "seed " << seed << " cell " << cell << " waypoint " << wcell;
            }
        }
    }
    state.clear();
}

// The path table equals the shortest paths worked out pair by pair over a
// map, with a missing pair read as NO_PATH, on generated ships.
TEST(Navigation, PathTableMatchesPairwiseShortestPaths) {
    ASSERT_TRUE(test::loadProjectFlagInfo());
    State state;
    for (uint32_t seed : {1u, 1228u, 2024u}) {
        state.start(seed, &crawlersHard, nullptr);
        const Grid& grid = state.myGrid;
        const Navigation& nav = state.myNavigation;
        std::vector<const Waypoint*> points;
        for (const auto& [cell, w] : nav.myWaypoints) {
            points.push_back(w.get());
        }
        std::map<std::pair<uint32_t, uint32_t>, float> reference;
        const auto d = [&reference](uint32_t a, uint32_t b) {
            const auto it = reference.find({a, b});
            return it == reference.end() ? NO_PATH : it->second;
        };
        for (const Waypoint* i : points) {
            for (const Waypoint* j : points) {
                RayHit hit;
                // Cores are spawned after the network is built, so only walls count.
                grid.rayCastCells(0, i->myPosition, j->myPosition, hit);
                if (i == j) {
                    reference[{i->myCell, j->myCell}] = 0.0f;
                } else if (!hit.hit) {
                    reference[{i->myCell, j->myCell}] = (j->myPosition - i->myPosition).length();
                }
            }
        }
        for (const Waypoint* k : points) {
            for (const Waypoint* i : points) {
                for (const Waypoint* j : points) {
                    const float via = d(i->myCell, k->myCell) + d(k->myCell, j->myCell);
                    if (via < d(i->myCell, j->myCell)) {
                        reference[{i->myCell, j->myCell}] = via;
                    }
                }
            }
        }
        ASSERT_GT(points.size(), 10u);
        EXPECT_EQ(nav.pathCount(), reference.size()) << "seed " << seed;
        for (const Waypoint* i : points) {
            for (const Waypoint* j : points) {
                ASSERT_EQ(nav.distance(i->myCell, j->myCell), d(i->myCell, j->myCell))
                    << "seed " << seed << " from " << i->myCell << " to " << j->myCell;
            }
        }
        EXPECT_EQ(nav.distance(points[0]->myCell, GRID_CELLS + 5), NO_PATH);
    }
    state.clear();
}

}  // namespace
}  // namespace dwek::model
