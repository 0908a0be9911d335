/*
 * Starts missions from many seeds and checks the resulting ships: fixed structure, repeatability,
 * and the rules for typed cells. The fixture keeps one state and restarts it for each ship, while
 * make() copies what matters into a value that survives the next start. Doors, cores and the
 * random generator are shared outside the state, so a ship has to be read before another start
 * replaces it. The last tests check how many random draws door placement takes, and the retry
 * after a failed attempt.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ModelTestSupport.h"
#include "model/Core.h"
#include "model/Crawlers.h"
#include "model/Door.h"
#include "model/Grid.h"
#include "model/LevelGenerator.h"
#include "model/Random.h"
#include "model/RankCrawlers.h"
#include "model/Sentry.h"
#include "model/State.h"
#include "support/LogCapture.h"

namespace dwek::model {
namespace {

class Generation : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(test::loadProjectFlagInfo()); }
    void TearDown() override { myState.clear(); }

    // The cells, the start word and every door's state after a start.
    struct Ship {
        std::vector<uint16_t> cells;
        uint32_t start = 0;
        std::vector<std::pair<uint32_t, float>> doors;
        // The first draw after generation. Equal values show that two starts left the generator at
        // the same point, even where a difference in draws would not show in the cells.
        uint32_t nextDraw = 0;
        size_t waypoints = 0;

        bool operator==(const Ship&) const = default;
    };

    // Restarts the shared state, so the previous ship survives only in the copy returned earlier.
    // The extra draw is taken last, after everything else has been recorded.
    Ship make(uint32_t seed, const Mission* mission) {
        myState.start(seed, mission, nullptr);
        Ship ship;
        ship.cells.assign(myState.myGrid.myCells, myState.myGrid.myCells + GRID_CELLS);
        ship.start = myState.myGrid.myStart;
        for (const auto& [cell, door] : DOORS) {
            ship.doors.emplace_back(cell, door->myOpen);
        }
        ship.waypoints = myState.myNavigation.myWaypoints.size();
        ship.nextDraw = locRandom.next();
        return ship;
    }

    State myState;
};

TEST_F(Generation, InvariantsOverManySeeds) {
    for (uint32_t seed = 0; seed < 300; ++seed) {
        SCOPED_TRACE(seed);
        // The multiplier is odd, so the 300 products stay distinct modulo 2^32 while spreading
        // over the whole range; seed 2, for example, becomes 1013904226.
        myState.start(seed * 2654435761u, &crawlersHard, nullptr);
        const Grid& g = myState.myGrid;
        for (uint32_t i = 0; i < GRID_SIZE; ++i) {
            ASSERT_EQ(g.cell(i, 0) & 0xFF, 1);
            ASSERT_EQ(g.cell(i, 32) & 0xFF, 1);
            ASSERT_EQ(g.cell(0, i) & 0xFF, 1);
            ASSERT_EQ(g.cell(32, i) & 0xFF, 1);
        }
        // The 5 x 5 block around the reactor is fixed: a solid, untyped centre at (16, 16),
        // coolant cells on its four sides, and 20 other open cells. The long condition picks cells
        // on exactly one centre line and one step away, such as (15, 16) but not (14, 16).
        for (uint32_t x = 14; x <= 18; ++x) {
            for (uint32_t y = 14; y <= 18; ++y) {
                const uint16_t c = g.cell(x, y);
                if (x == 16 && y == 16) {
                    ASSERT_EQ(c, 0x0001);
                } else if ((x == 16) != (y == 16) && (x == 15 || x == 17 || y == 15 || y == 17)) {
                    ASSERT_EQ(c, CELL_COOLANT << 8);
                } else {
                    ASSERT_EQ(c & 0xFF, 0);
                }
            }
        }
        // 544 is 16 + 33 * 16, the centre cell.
        EXPECT_EQ(g.myReactor, 544u);
        uint32_t airlocks = 0;
        for (uint32_t i = 0; i < GRID_CELLS; ++i) {
            const uint8_t type = static_cast<uint8_t>(g.myCells[i] >> 8);
            if (type == CELL_AIRLOCK) {
                ++airlocks;
            }
            if (type != CELL_NONE) {
                ASSERT_EQ(g.myCells[i] & 0xFF, 0) << "typed cells are open";
            }
        }
        ASSERT_EQ(airlocks, 1u);
        ASSERT_NE(g.myAirlock, nullptr);
        // The airlock is the start cell's one open neighbour, on the side the
        // start word's panel bit implies.
        const uint32_t start = g.startCell();
        const uint8_t mask = g.neighbourMaskAt(start, 0);
        // Translates the single open neighbour's bit into an index step: 0x02 is one row back,
        // 0x08 and 0x10 are one cell along x, and 0x40 is one row on. Any other mask also falls
        // through to 33, which is why the next line rejects it. A mask of 0x08 means the airlock
        // is at start - 1 and bit 31 of the start word is set.
        const int offset = mask == 0x02 ? -33 : mask == 0x08 ? -1 : mask == 0x10 ? 1 : 33;
        ASSERT_TRUE(mask == 0x02 || mask == 0x08 || mask == 0x10 || mask == 0x40);
        EXPECT_EQ(g.myAirlock->cell(), start + static_cast<uint32_t>(offset));
        EXPECT_EQ(g.myStart >> 31, (mask == 0x08 || mask == 0x40) ? 1u : 0u);
        EXPECT_EQ(g.myCells[start] >> 8, CELL_NONE);
        EXPECT_EQ(g.myAirlock->myOpen, 0.0f);
        EXPECT_EQ(Core::count(Core::T_COOLANT).total, 4u);
    }
}

TEST_F(Generation, SameSeedSameShip) {
    const Ship a = make(1234, &crawlersHard);
    const Ship b = make(1234, &crawlersHard);
    EXPECT_EQ(a, b);
    EXPECT_NE(make(1235, &crawlersHard).cells, a.cells);
    // Seed 0 runs the generator from 123456789.
    EXPECT_EQ(make(0, &crawlersHard), make(123456789, &crawlersHard));
}

// The comparison includes the next draw, so a mission type that took even one additional draw
// during the start would normally fail here.
TEST_F(Generation, MissionTypesShareTheShip) {
    for (uint32_t seed : {1u, 77u, 4000000000u}) {
        SCOPED_TRACE(seed);
        const Ship hard = make(seed, &crawlersHard);
        EXPECT_EQ(make(seed, &crawlersInsane), hard);
        EXPECT_EQ(make(seed, &rankCrawlers), hard);
    }
}

TEST_F(Generation, TypedCellsFollowTheRules) {
    uint32_t doors = 0, open = 0, sentries = 0, data = 0;
    for (uint32_t seed = 1; seed <= 100; ++seed) {
        myState.start(seed, &crawlersHard, nullptr);
        const Grid& g = myState.myGrid;
        for (uint32_t i = 0; i < GRID_CELLS; ++i) {
            const uint8_t type = static_cast<uint8_t>(g.myCells[i] >> 8);
            const uint8_t mask = g.neighbourMaskAt(i, 0);
            if (type == CELL_DOOR) {
                // Every door stands in a door pattern (doors are placed before the
                // airlock, which never changes a neighbour's mask).
                const uint8_t orthogonal = mask & 0x5A;
                // 0x18 means open on both x sides and closed on both y sides; 0x42 is the reverse.
                // The 0xA5 bits are the diagonals, and at least one has to be open, so a plain
                // stretch of corridor gets no door.
                ASSERT_TRUE((orthogonal == 0x18 || orthogonal == 0x42) && (mask & 0xA5) != 0) << i;
                const Door* door = Door::find(i);
                ASSERT_NE(door, nullptr);
                EXPECT_EQ(door->orientation(), orthogonal == 0x18);
                ++doors;
                open += door->myTargetOpen;
            }
            if (type == CELL_DATA) {
                // Passing 1 asks for solid neighbours instead of open ones.
                ASSERT_NE(g.neighbourMaskAt(i, 1) & 0x5A, 0) << "data cores stand against a wall";
                ++data;
            }
            if (type == CELL_SENTRY) {
                ASSERT_EQ(FLAGS256_CLASSES[mask], CLASS_SENTRY);
                ASSERT_NE(Sentry::find(i), nullptr);
                ++sentries;
            }
        }
    }
    // These minimums keep the checks inside the loop from passing merely because no such cell
    // turned up.
    EXPECT_GT(doors, 100u);
    EXPECT_GT(data, 100u);
    EXPECT_GT(sentries, 10u);
    // About half the ordinary doors start open.
    EXPECT_GT(open * 10, doors * 4);
    // Scaling by ten keeps the share in integers: with 1000 doors, 401 to 599 open ones satisfy
    // both bounds.
    EXPECT_LT(open * 10, doors * 6);
}

// Counts the cells that match the door pattern, then steps a second generator with the same seed
// that many times. The two agree on the next value only if placeDoors() drew once for each match,
// whether or not a door resulted; skipping draws for rejected doors would shift everything
// generated afterwards.
TEST(GenerationSteps, DoorPatternsDrawEvenWhenRejected) {
    // One corridor cell along x, (2, 2), with two open diagonals.
    Grid grid = test::gridFrom({
        ".#.",
        "...",
    });
    uint32_t patterns = 0;
    for (uint32_t i = 0; i < GRID_CELLS; ++i) {
        const uint8_t m = grid.neighbourMaskAt(i, 0);
        const uint8_t o = m & 0x5A;
        if ((o == 0x18 || o == 0x42) && (m & 0xA5) != 0) {
            ++patterns;
        }
    }
    // Without a match the test would prove nothing.
    ASSERT_GT(patterns, 0u);
    core::XorShift128 reference;
    reference.seed(99);
    locRandom.seed(99);
    placeDoors(grid, 0xFFFFFFFFu);  // almost never a door, still one draw each
    for (uint32_t i = 0; i < patterns; ++i) {
        (void)reference.next();
    }
    EXPECT_EQ(locRandom.next(), reference.next());
}

}  // namespace
}  // namespace dwek::model

namespace dwek::model {
namespace {

TEST_F(Generation, FailedAttemptsAreLoggedAndRetried) {
    // Seed 14's first attempt has no dead end; the second has.
    dwektest::LogCapture log;
    // The capture has to exist before the start, since the message is logged during it. A count of
    // exactly one shows that the second attempt succeeded.
    myState.start(14, &crawlersHard, nullptr);
    EXPECT_EQ(log.countContaining("found no dead end"), 1u);
    EXPECT_TRUE(log.contains("dwek::model::Crawlers::createRuntime(): attempt 1 found no dead end, digging again"));
    EXPECT_NE(myState.myGrid.myAirlock, nullptr);
}

}  // namespace
}  // namespace dwek::model
