/*
 * Checks the grid's geometry on small hand-drawn maps: bounds, neighbour masks, the conversion
 * from point to cell, ray casts, body sweeps and core placement. Cells are 16 units wide, and the
 * maps start at cell (1, 1) unless a test gives another corner, so expected coordinates follow
 * from the drawings. Doors and cores live in shared maps outside the local grids, and the ray
 * casts and sweeps find them there, so tests that create them use a fixture that empties both
 * maps.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ModelTestSupport.h"
#include "model/Core.h"
#include "model/Door.h"
#include "model/RayHit.h"

namespace dwek::model {
namespace {

using test::gridFrom;

TEST(Grid, OutsideCoordinatesAreRefused) {
    Grid grid;
    // With x = 0xFFFFFFFF and y = 1, the index x + 33 * y wraps to 32, which is this cell. Opening
    // it makes a check on the index alone return 0 instead of the solid value. Likewise (33, 0)
    // gives index 33, a valid index that belongs to (0, 1).
    grid.cell(32, 0) = 0x0000;  // would be read by a wrapped (x - 1, y + 1)
    struct Case {
        const char* name;
        uint32_t x, y;
    };
    const Case cases[] = {
        {"x minus one wraps", 0xFFFFFFFFu, 1},
        {"y minus one wraps", 5, 0xFFFFFFFFu},
        {"x past the border", 33, 0},
        {"index past the end", 0, 33},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(grid.cell(c.x, c.y), 0x0001) << c.name;
        EXPECT_EQ(static_cast<const Grid&>(grid).cell(c.x, c.y), 0x0001) << c.name;
    }
    // A write through an outside cell is never seen again.
    grid.cell(40, 40) = 0x0000;
    // Writing to an outside cell must not open the answer given for another one.
    EXPECT_EQ(grid.cell(41, 41), 0x0001);
    EXPECT_EQ(grid.cellAt(GRID_CELLS), 0x0001);
    EXPECT_EQ(grid.neighbourMask(40, 1, 0), 0);
}

// Mask bits run row by row around the cell, from 0x01 at (x - 1, y - 1) to 0x80 at (x + 1, y + 1),
// skipping the cell itself. The last argument selects open (0) or solid (1) neighbours, so the two
// masks of (2, 2) complement each other to 0xFF.
TEST(Grid, NeighbourMaskOrderAndBorder) {
    // Open cross around (2, 2) plus the (x+1, y+1) diagonal.
    Grid grid = gridFrom({
        "#.#",
        "...",
        "#..",
    });
    EXPECT_EQ(grid.neighbourMask(2, 2, 0), 0x02 | 0x08 | 0x10 | 0x40 | 0x80);
    EXPECT_EQ(grid.neighbourMask(2, 2, 1), 0x01 | 0x04 | 0x20);
    EXPECT_EQ(grid.neighbourMask(1, 1, 0), 0);  // solid cell
    grid.cell(0, 5) = 0x0000;                   // an open border cell still reads no outside cell
    EXPECT_EQ(grid.neighbourMask(0, 5, 0), 0);
}

// The point (49, 47) lies in column 3, row 2, hence cell 69. The grid ends at 33 * 16 = 528; x =
// 528.5 would give column 33, and in row 0 that index is cell (0, 1), so each axis needs its own
// bound. NaN has to be refused as well.
TEST(Grid, PointCell) {
    struct Case {
        const char* name;
        core::Vec3f point;
        uint32_t cell;
    };
    const Case cases[] = {
        {"origin", {0.0f, 0.0f, 0.0f}, 0},
        {"inside", {16.0f * 3 + 1, 0.0f, 16.0f * 2 + 15}, 3 + 33 * 2},
        {"last cell", {527.9f, 0.0f, 527.9f}, GRID_CELLS - 1},
        {"negative x", {-0.5f, 0.0f, 8.0f}, NO_CELL},
        {"past x would alias the next row", {528.5f, 0.0f, 8.0f}, NO_CELL},
        {"past z", {8.0f, 0.0f, 600.0f}, NO_CELL},
        {"nan", {std::nanf(""), 0.0f, 8.0f}, NO_CELL},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pointCell(c.point), c.cell) << c.name;
    }
    const core::Vec3f centre = cellCenter(3 + 33 * 2);
    EXPECT_FLOAT_EQ(centre.x, 56.0f);
    EXPECT_FLOAT_EQ(centre.z, 40.0f);
}

class GridCast : public ::testing::Test {
protected:
    // Runs even after a failed assertion, so no door or core leaks into the next test.
    void TearDown() override {
        Door::deleteAll();
        Core::deleteAll();
    }
};

TEST_F(GridCast, WallsDoorsAndRooms) {
    // A corridor along x from (1, 1) to (7, 1), a 3 x 3 room below it.
    Grid grid = gridFrom({
        ".......",
        "###.###",
        "##...##",
        "##...##",
        "##...##",
    });
    {
        // Inside one solid cell: walls are never tested.
        RayHit hit;
        grid.rayCast(nullptr, 0.0f, CAST_DOORS | CAST_CORES, {1.0f, 8.0f, 1.0f}, {15.0f, 8.0f, 15.0f}, hit);
        EXPECT_FALSE(hit.hit);
    }
    {
        // Along the corridor into the end wall at x = 128.
        RayHit hit;
        grid.rayCast(nullptr, 0.0f, CAST_DOORS | CAST_CORES, {24.0f, 8.0f, 24.0f}, {200.0f, 8.0f, 24.0f}, hit);
        ASSERT_TRUE(hit.hit);
        EXPECT_STREQ(hit.material, "wall");
        // The corridor's last open cell is 7, so the wall begins at 8 * 16 = 128, which is 104
        // from the start at x = 24.
        EXPECT_FLOAT_EQ(hit.point.x, 128.0f);
        EXPECT_FLOAT_EQ(hit.normal.x, -1.0f);
        EXPECT_FLOAT_EQ(hit.distance, 104.0f);
    }
    {
        // The room's centre cell (4, 4) has eight open neighbours: it stops the
        // walk like a wall.
        RayHit hit;
        grid.rayCast(nullptr, 0.0f, CAST_DOORS | CAST_CORES, {72.0f, 8.0f, 24.0f}, {72.0f, 8.0f, 72.0f}, hit);
        ASSERT_TRUE(hit.hit);
        EXPECT_STREQ(hit.material, "wall");
        // The ray runs down column 4 through the gap and the room's first row; row 4 begins at z =
        // 64.
        EXPECT_FLOAT_EQ(hit.point.z, 64.0f);
    }
}

TEST_F(GridCast, DoorSlabsAndBrokenDoors) {
    Grid grid = gridFrom({"......."});
    const uint32_t cell = 4 + 33 * 1;
    Door* door = Door::create(cell, true, true);  // turned: slabs along z
    const core::Vec3f c = cellCenter(cell);
    const core::Vec3f from{c.x - 12.0f, 8.0f, c.z - 2.0f};
    const core::Vec3f to{c.x + 12.0f, 8.0f, c.z - 2.0f};
    {
        RayHit hit;
        grid.rayCast(nullptr, 0.0f, CAST_DOORS, from, to, hit);
        ASSERT_TRUE(hit.hit);
        EXPECT_STREQ(hit.material, "door_right");
        EXPECT_EQ(hit.entity, door);
        // The closed slab's face lies one unit before the cell centre, half the slab's thickness.
        EXPECT_FLOAT_EQ(hit.point.x, c.x - 1.0f);
    }
    // Fully open: a gap of 14 between the slabs, which reach 7 into the
    // neighbouring cells.
    door->myOpen = 1.0f;
    {
        RayHit hit;
        // The gap reaches 7 to either side of the centre, so a ray at 6.9 passes and one at 7.1
        // strikes a slab.
        grid.rayCast(nullptr, 0.0f, CAST_DOORS, {from.x, 8.0f, c.z - 6.9f}, {to.x, 8.0f, c.z - 6.9f}, hit);
        EXPECT_FALSE(hit.hit);
        RayHit edge;
        grid.rayCast(nullptr, 0.0f, CAST_DOORS, {from.x, 8.0f, c.z + 7.1f}, {to.x, 8.0f, c.z + 7.1f}, edge);
        EXPECT_TRUE(edge.hit);
    }
    door->myOpen = 0.0f;
    // Still closed by its open value, yet zero integrity alone takes the slabs out of the cast.
    door->myIntegrity = 0;
    RayHit broken;
    grid.rayCast(nullptr, 0.0f, CAST_DOORS, from, to, broken);
    EXPECT_FALSE(broken.hit);
}

TEST_F(GridCast, ShieldsRiseAfterOpening) {
    Grid grid = gridFrom({".....", ".....", "..#..", ".....", "....."}, 14, 14);
    grid.myReactor = 16 + 33 * 16;
    const MissionTimes closedTimes;
    const MissionTimes openedTimes{-1.0f, 10.0f};
    const MissionTimes* closed = &closedTimes;
    const MissionTimes* opened = &openedTimes;
    const core::Vec3f c = cellCenter(grid.myReactor);
    {
        RayHit hit;
        // Ending 20 units short of the centre the ray misses, and 10 units short it hits. The
        // flags are 0, so shields are tested without being asked for.
        grid.rayCast(closed, 100.0f, 0, {c.x - 30.0f, 8.0f, c.z}, {c.x - 20.0f, 8.0f, c.z}, hit);
        EXPECT_FALSE(hit.hit);
        grid.rayCast(closed, 100.0f, 0, {c.x - 30.0f, 8.0f, c.z}, {c.x - 10.0f, 8.0f, c.z}, hit);
        ASSERT_TRUE(hit.hit);
        EXPECT_STREQ(hit.material, "shields");
    }
    const core::Aabb risen = shieldsBox(opened, 30.0f, grid);
    EXPECT_NEAR(risen.min.y, 12.0f, 1e-5f);
    EXPECT_NEAR(risen.max.y, 28.0f, 1e-5f);
    const core::Aabb panel = shieldPanelBox(closed, 0.0f, grid, 2);
    EXPECT_FLOAT_EQ(panel.min.x, c.x + 16.0f);
    EXPECT_FLOAT_EQ(panel.max.z, c.z + 18.0f);
    EXPECT_FLOAT_EQ(panel.min.y, 5.0f);
    EXPECT_FLOAT_EQ(panel.max.y, 26.0f);
}

TEST_F(GridCast, PanelsOfTheAirlock) {
    Grid grid = gridFrom({"....."});
    grid.myStart = (1 + 33) | START_SIDE_BIT;
    Door* airlock = Door::create(2 + 33, false, true);
    Door* other = Door::create(4 + 33, false, false);
    grid.myAirlock = airlock;
    Core coolant = grid.corePlacement(3 + 33, Core::T_COOLANT);
    // The map owns its own copy, so the later change has to go through CORES; altering the local
    // core would have no effect.
    CORES[3 + 33] = std::make_unique<Core>(coolant);
    // Only side 1 of the airlock depends on the coolant core. It becomes usable once that core's
    // state is set, while the airlock's other side and the ordinary door work throughout.
    EXPECT_FALSE(grid.isPanelEnabled(airlock, 1));
    EXPECT_TRUE(grid.isPanelEnabled(airlock, 0));
    EXPECT_TRUE(grid.isPanelEnabled(other, 1));
    CORES[3 + 33]->myState = 5.0f;
    EXPECT_TRUE(grid.isPanelEnabled(airlock, 1));
}

TEST_F(GridCast, SweepKeepsBodiesOffWallsAndReportsDoors) {
    Grid grid = gridFrom({"......"});
    core::Vec3f ring[8];
    // Eight points on a circle of radius 3, 45 degrees apart, serve as the body's outline for the
    // sweep.
    for (int k = 0; k < 8; ++k) {
        const float a = static_cast<float>(k) * 0.7853982f;
        ring[k] = core::Vec3f{3.0f * std::sin(a), 0.0f, 3.0f * std::cos(a)};
    }
    // One unit from the corridor's north wall (z = 16): pushed back to 3.
    core::Vec3f position{40.0f, 0.0f, 17.0f};
    Door* touched = nullptr;
    EXPECT_TRUE(grid.sweep(nullptr, 0.0f, ring, 3.0f, 10.0f, position, &touched));
    // The wall at 16 plus the radius of 3 plus a 0.01 margin.
    EXPECT_NEAR(position.z, 19.01f, 1e-4f);
    EXPECT_FLOAT_EQ(position.y, 0.0f);
    EXPECT_EQ(touched, nullptr);
    // In the middle of the corridor nothing is touched.
    core::Vec3f free{40.0f, 0.0f, 24.0f};
    EXPECT_FALSE(grid.sweep(nullptr, 0.0f, ring, 3.0f, 10.0f, free, &touched));
    EXPECT_FLOAT_EQ(free.x, 40.0f);
    // Against a closed door the door is reported.
    Door* door = Door::create(4 + 33, true, true);
    // Two units from the door's centre is one unit from the slab's face, well within the body's
    // radius.
    core::Vec3f atDoor{cellCenter(4 + 33).x - 2.0f, 0.0f, 24.0f};
    EXPECT_TRUE(grid.sweep(nullptr, 0.0f, ring, 3.0f, 10.0f, atDoor, &touched));
    EXPECT_EQ(touched, door);
}

// In an open 3 x 3 room each edge cell used here touches a single wall. The core moves half a
// cell, 8 units, onto that wall's face; in the middle it stays at the centre and side 5 stands for
// no wall.
TEST(Grid, CorePlacementFacesTheFirstWall) {
    Grid grid = gridFrom({"...", "...", "..."});
    struct Case {
        const char* name;
        uint32_t x, y;
        float dx, dz;
        uint8_t side;
    };
    const Case cases[] = {
        {"+x wall first", 3, 2, 8.0f, 0.0f, 1}, {"-x wall", 1, 2, -8.0f, 0.0f, 3}, {"+z wall", 2, 3, 0.0f, 8.0f, 0},
        {"-z wall", 2, 1, 0.0f, -8.0f, 2},      {"no wall", 2, 2, 0.0f, 0.0f, 5},
    };
    for (const Case& c : cases) {
        const uint32_t cell = c.x + 33 * c.y;
        const Core core = grid.corePlacement(cell, Core::T_DATA);
        const core::Vec3f centre = cellCenter(cell);
        EXPECT_FLOAT_EQ(core.myPosition.x, centre.x + c.dx) << c.name;
        EXPECT_FLOAT_EQ(core.myPosition.z, centre.z + c.dz) << c.name;
        EXPECT_EQ(core.mySide, c.side) << c.name;
    }
}

}  // namespace
}  // namespace dwek::model
