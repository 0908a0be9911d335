// The casts take shortcuts, most of them while the door and core tables are
// on (a tick): per-cell tables, probes passed over, walks ended at the first
// wall, cells known to be walled off from a target. A cast in full tests the
// shields, then the door and core of its cell when it ends there, else walks
// every cell it crosses; the two must agree, bit for bit, on every ship and
// every point, near cell edges above all.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "ModelTestSupport.h"
#include "core/XorShift128.h"
#include "model/BeastBase.h"
#include "model/Character.h"
#include "model/Core.h"
#include "model/Crawlers.h"
#include "model/Door.h"
#include "model/Model.h"
#include "model/RayHit.h"

namespace dwek::model {
namespace {

// The cast in full, with the tables off.
void fullCast(const Grid& grid, const MissionTimes* times, float now, const core::Vec3f& from, const core::Vec3f& to,
              RayHit& hit) {
    if (times) {
        hit.testBox(shieldsBox(times, now, grid), from, to, nullptr, "shields");
    }
    const uint32_t a = pointCell(from);
    if (a != NO_CELL && a == pointCell(to)) {
        grid.rayCastDoor(a, from, to, hit);
        grid.rayCastCore(a, from, to, hit);
    } else {
        grid.rayCastCells(CAST_DOORS | CAST_CORES, from, to, hit);
    }
}

bool sameBits(const core::Vec3f& a, const core::Vec3f& b) {
    using test::floatBits;
    return floatBits(a.x) == floatBits(b.x) && floatBits(a.y) == floatBits(b.y) && floatBits(a.z) == floatBits(b.z);
}

void setTables(bool on) {
    Door::indexCells(on);
    Core::indexCells(on);
}

class CastShortcuts : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(test::loadProjectFlagInfo()); }
    void TearDown() override {
        setTables(false);
        myModel.myState.clear();
    }

    void start(uint32_t seed) {
        myCharacter = Character();
        myCharacter.myWord = 1u | Character::ALIVE_BIT;
        myModel.onMissionStart(seed, &crawlersInsane, &myCharacter);
        myOpen.clear();
        for (uint32_t i = 0; i < GRID_CELLS; ++i) {
            if ((grid().cellAt(i) & 0xFF) == 0) {
                myOpen.push_back(i);
            }
        }
    }

    const Grid& grid() const { return myModel.myState.myGrid; }

    // A point of an open cell: anywhere in it, or on or next to its edges and
    // corners, where the walks have to decide between two cells.
    core::Vec3f point(core::XorShift128& random, float height) {
        const uint32_t cell = myOpen[random.next() % myOpen.size()];
        const core::Vec3f c = cellCenter(cell);
        const auto coordinate = [&](float centre) {
            const float low = centre - CELL_SIZE * 0.5f;
            switch (random.next() % 4) {
            case 0:
                return low + CELL_SIZE * static_cast<float>(random.next() % 100000u) / 100000.0f;
            case 1:
                return low;
            case 2:
                return std::nextafter(low + CELL_SIZE, 0.0f);
            default:
                return low + static_cast<float>(random.next() % 3u) * 0.001f;
            }
        };
        return core::Vec3f{coordinate(c.x), height, coordinate(c.z)};
    }

    Model myModel;
    Character myCharacter;
    std::vector<uint32_t> myOpen;
};

TEST_F(CastShortcuts, SightAgreesWithTheFullCast) {
    core::XorShift128 random;
    random.seed(7);
    for (uint32_t seed : {1u, 2024u, 48879u}) {
        start(seed);
        const MissionTimes* times = myModel.myState.missionTimes();
        const float now = myModel.myState.now();
        uint32_t blocked = 0, seen = 0;
        for (int target = 0; target < 40; ++target) {
            const core::Vec3f to = point(random, 8.0f);
            for (int i = 0; i < 2000; ++i) {
                const core::Vec3f from = point(random, 8.0f);
                setTables(false);
                RayHit full;
                fullCast(grid(), times, now, from, to, full);
                RayHit cores;
                grid().rayCastCells(CAST_CORES, from, to, cores);
                setTables(true);
                const bool any = grid().rayCastAny(times, now, CAST_DOORS | CAST_CORES, from, to);
                ASSERT_EQ(any, full.hit) << "seed " << seed << " from " << from.x << "," << from.z << " to " << to.x
                                         << "," << to.z;
                ASSERT_EQ(grid().rayCastCellsAny(CAST_CORES, from, to), cores.hit) << "seed " << seed;
                (any ? blocked : seen) += 1;
            }
        }
        // Both answers occur often enough for the comparison to mean something.
        EXPECT_GT(seen, 500u) << seed;
        EXPECT_GT(blocked, 500u) << seed;
    }
}

TEST_F(CastShortcuts, SweepAndShortCastsAgreeWithTheFullCasts) {
    core::XorShift128 random;
    random.seed(11);
    core::Vec3f ring[8];
    makeProbeRing(5.0f, ring);
    for (uint32_t seed : {1u, 2024u, 48879u}) {
        start(seed);
        const MissionTimes* times = myModel.myState.missionTimes();
        const float now = myModel.myState.now();
        uint32_t touches = 0;
        for (int i = 0; i < 40000; ++i) {
            core::Vec3f start = point(random, 0.0f);
            if (random.next() % 4 == 0) {
                // A probe that ends right on a cell edge, where the walk may tie.
                const core::Vec3f& probe = ring[random.next() % 8];
                const float edgeX = std::floor((start.x + probe.x) / CELL_SIZE + 0.5f) * CELL_SIZE;
                const float edgeZ = std::floor((start.z + probe.z) / CELL_SIZE + 0.5f) * CELL_SIZE;
                start.x = edgeX - probe.x;
                if (random.next() % 2 == 0) {
                    start.z = edgeZ - probe.z;
                }
            }
            // The sweep as probe after probe of the full cast.
            setTables(false);
            core::Vec3f expected = start;
            Door* expectedDoor = nullptr;
            bool expectedTouch = false;
            for (const core::Vec3f& probe : ring) {
                const core::Vec3f from = expected + core::Vec3f{0.0f, 8.0f, 0.0f};
                RayHit hit;
                fullCast(grid(), times, now, from, from + probe, hit);
                if (hit.hit) {
                    expected = hit.point + hit.normal * 0.01f - probe - core::Vec3f{0.0f, 8.0f, 0.0f};
                    if (hit.entity) {
                        expectedDoor = static_cast<Door*>(hit.entity);
                    }
                    expectedTouch = true;
                }
            }
            // A feeler-like short cast.
            const core::Vec3f from = start + core::Vec3f{0.0f, 8.0f, 0.0f};
            const float angle = static_cast<float>(random.next() % 6283u) * 0.001f;
            const core::Vec3f to = from + core::Vec3f{10.0f * std::sin(angle), 0.0f, 10.0f * std::cos(angle)};
            RayHit feeler;
            fullCast(grid(), times, now, from, to, feeler);

            setTables(true);
            core::Vec3f position = start;
            Door* door = nullptr;
            const bool touched = grid().sweep(times, now, ring, 5.0f, 8.0f, position, &door);
            ASSERT_EQ(touched, expectedTouch) << "seed " << seed << " at " << start.x << "," << start.z;
            ASSERT_TRUE(sameBits(position, expected)) << "seed " << seed << " at " << start.x << "," << start.z;
            ASSERT_EQ(door, expectedDoor);
            RayHit quick;
            grid().rayCast(times, now, CAST_DOORS | CAST_CORES, from, to, quick);
            ASSERT_EQ(quick.hit, feeler.hit);
            ASSERT_EQ(test::floatBits(quick.distance), test::floatBits(feeler.distance));
            ASSERT_TRUE(sameBits(quick.point, feeler.point));
            // The same cast as one of a fan from the point.
            const core::Vec3f ends[2] = {from + (from - to), to};
            RayHit fan[2];
            grid().rayCastFan(times, now, CAST_DOORS | CAST_CORES, from, ends, 2, fan);
            ASSERT_EQ(fan[1].hit, feeler.hit);
            ASSERT_EQ(test::floatBits(fan[1].distance), test::floatBits(feeler.distance));
            ASSERT_TRUE(sameBits(fan[1].point, feeler.point));
            touches += touched ? 1 : 0;
        }
        EXPECT_GT(touches, 1000u) << seed;
    }
}

}  // namespace
}  // namespace dwek::model
