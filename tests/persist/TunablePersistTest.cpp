/*
 * Saves tunable constants into a text context and loads them back, checking both the stored text
 * and the restored values. Each constant derives its key from its source path and name, so write()
 * and read() on the same object meet at the same entry. The tests overwrite myValue between the
 * two calls, which shows that read() really restored it. An empty context then separates two
 * behaviours: Float returns to its constructed default, Bool keeps what it holds.
 */
#include <gtest/gtest.h>

#include "constant/Bool.h"
#include "constant/Float.h"
#include "constant/UnsignedInt.h"
#include "constant/Vector2f.h"
#include "constant/Vector3f.h"
#include "persist/TextContext.h"

namespace {

TEST(TunablePersist, WriteThenReadRestoresEveryKind) {
    constant::Float speed("SPEED", constant::unit::FACTOR, 0.75f, constant::WHAT_IT_SAYS, "src/Door.cpp");
    constant::UnsignedInt count("COUNT", constant::unit::COUNT, 7u, constant::WHAT_IT_SAYS, "src/Door.cpp");
    constant::Vector2f size("SIZE", constant::unit::METERS, core::Vec2f{1.5f, -2.0f}, constant::WHAT_IT_SAYS,
                            "src/Door.cpp");
    constant::Vector3f offset("OFFSET", constant::unit::METERS, core::Vec3f{1.0f, 2.0f, 3.0f}, constant::WHAT_IT_SAYS,
                              "src/Door.cpp");
    persist::TextContext context;
    speed.write(context);
    count.write(context);
    size.write(context);
    offset.write(context);
    // The key is the lower-cased file stem plus the name: "src/Door.cpp" and "SPEED" give
    // "door/SPEED". The "-" fallback would show up if nothing were stored there.
    EXPECT_STREQ(context.getString("constant::Float", 1, "door/SPEED", "-"), "0.750000");
    EXPECT_STREQ(context.getString("constant::Vector3f", 1, "door/OFFSET", "-"), "1.000000 2.000000 3.000000");

    speed.myValue = 9.0f;
    count.myValue = 1u;
    size.myValue = core::Vec2f{};
    offset.myValue = core::Vec3f{};
    speed.read(context);
    count.read(context);
    size.read(context);
    offset.read(context);
    EXPECT_EQ(speed.myValue, 0.75f);
    EXPECT_EQ(count.myValue, 7u);
    EXPECT_EQ(size.myValue.x, 1.5f);
    EXPECT_EQ(size.myValue.y, -2.0f);
    EXPECT_EQ(offset.myValue.z, 3.0f);

    // Nothing stored: the default.
    persist::TextContext empty;
    // 4.0f differs from the default, so a read() that did nothing would fail here.
    speed.myValue = 4.0f;
    speed.read(empty);
    EXPECT_EQ(speed.myValue, 0.75f);
}

TEST(TunablePersist, BoolReadsNonZeroAsTrue) {
    constant::Bool enable("ENABLE", constant::unit::BOOLEAN, true, constant::WHAT_IT_SAYS, "src/Beast.cpp");
    persist::TextContext context;
    struct Case {
        const char* name;
        int stored;
        bool expected;
    };
    // 2 and -1 rule out a test for exactly 1 or for positive numbers.
    const Case cases[] = {{"zero", 0, false}, {"two", 2, true}, {"minus one", -1, true}};
    for (const Case& c : cases) {
        context.setInt("constant::Bool", 1, "beast/ENABLE", c.stored);
        enable.read(context);
        EXPECT_EQ(enable.myValue, c.expected) << c.name;
    }
    // Without a stored value the current value stays.
    persist::TextContext empty;
    // false is the opposite of the constructed default, so falling back to that default would be
    // caught.
    enable.myValue = false;
    enable.read(empty);
    EXPECT_FALSE(enable.myValue);
    enable.myValue = true;
    // The context still holds -1 from the last case; write() has to replace it with 1, and -5
    // would mean the entry is gone.
    enable.write(context);
    EXPECT_EQ(context.getInt("constant::Bool", 1, "beast/ENABLE", -5), 1);
}

}  // namespace
