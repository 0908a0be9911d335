// The shake of a battered door: its size over time and its use of the
// presentation generator.

#include <gtest/gtest.h>

#include "model/Door.h"
#include "vc/render/DoorShake.h"
#include "vc/world/PresentationRandom.h"

namespace {

// The generator's state moves on with its draws, so equal states tell that both sides took the
// same amount of numbers.
bool sameState(const core::XorShift128& a, const core::XorShift128& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

// The presentation's signed unit value, worked out independently.
float unitFrom(core::XorShift128& g) {
    // Ten thousand steps: 0 gives -1, 5000 gives 0 and 9999 gives 0.9998, so 1 itself is not
    // reached.
    return static_cast<float>(g.next() % 10000u) * 0.0001f * 2.0f - 1.0f;
}

}  // namespace

TEST(DoorShakeTest, TheShakeFadesWithinHalfASecondOfTheHit) {
    dwek::model::Door door;
    door.myLastDamageTime = 10.0f;
    struct Case {
        const char* name;
        float now;
        // Largest magnitude per axis; 0 means at rest.
        float range;
    };
    // The size falls in a straight line: 0.49 seconds after the hit, 0.1 * (1 - 0.98) leaves
    // 0.002.
    const Case cases[] = {
        {"at the hit", 10.0f, 0.1f},
        {"half way", 10.25f, 0.05f},
        {"just before the end", 10.49f, 0.1f * (1.0f - 0.49f / 0.5f)},
        {"at the end", 10.5f, 0.0f},
        {"long after", 60.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One draw might be small by chance, so the bounds are tried with 200 seeds.
        for (unsigned seed = 1; seed <= 200; ++seed) {
            dwek::vc::locRandom.seed(seed);
            const core::XorShift128 before = dwek::vc::locRandom;
            const core::Vec3f offset = dwek::vc::DoorShake::offset(c.now, door);
            if (c.range == 0.0f) {
                ASSERT_EQ(offset, (core::Vec3f{0.0f, 0.0f, 0.0f}));
                ASSERT_TRUE(sameState(dwek::vc::locRandom, before)) << "a door at rest draws nothing";
                continue;
            }
            for (float v : {offset.x, offset.y, offset.z}) {
                // The lower bound can be met exactly and gets a little room for rounding; the
                // upper one stays out of reach.
                ASSERT_GE(v, -c.range * 1.0001f) << seed;
                ASSERT_LT(v, c.range) << seed;
            }
        }
    }
}

TEST(DoorShakeTest, AShakingDoorTakesThreeNumbersInTheOrderXYZ) {
    dwek::model::Door door;
    door.myLastDamageTime = 10.0f;
    dwek::vc::locRandom.seed(4242);
    // A copy of the seeded generator, which replays the same numbers without disturbing the shared
    // one.
    core::XorShift128 expected = dwek::vc::locRandom;
    const float x = unitFrom(expected);
    const float y = unitFrom(expected);
    const float z = unitFrom(expected);
    const float k = 0.1f * (1.0f - 0.25f / 0.5f);
    const core::Vec3f offset = dwek::vc::DoorShake::offset(10.25f, door);
    // Compared exactly: taking the numbers in another order would give the axes each other's
    // values.
    EXPECT_EQ(offset, (core::Vec3f{x * k, y * k, z * k}));
    EXPECT_TRUE(sameState(dwek::vc::locRandom, expected));
    // Each query draws anew: the next one differs and takes three more.
    const core::Vec3f again = dwek::vc::DoorShake::offset(10.25f, door);
    EXPECT_NE(again, offset);
    unitFrom(expected);
    unitFrom(expected);
    unitFrom(expected);
    EXPECT_TRUE(sameState(dwek::vc::locRandom, expected));
}

TEST(DoorShakeTest, ANewDoorIsAtRestWhenTheMissionStarts) {
    const dwek::model::Door* door = dwek::model::Door::create(34, false, false);
    dwek::vc::locRandom.seed(7);
    const core::XorShift128 before = dwek::vc::locRandom;
    // At time 0 a last hit at 0 would shake with full strength, so a new door's hit time must lie
    // at least half a second back.
    EXPECT_EQ(dwek::vc::DoorShake::offset(0.0f, *door), (core::Vec3f{}));
    EXPECT_TRUE(sameState(dwek::vc::locRandom, before));
    // The door was made by Door::create, so it is removed here and not left for later tests.
    dwek::model::Door::deleteAll();
}
