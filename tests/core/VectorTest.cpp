/*
 * Compares vector arithmetic, pitch and yaw rotations and blink-frame picking with results worked
 * out by hand. Sums that are exact in float are compared exactly, while rounded results of square
 * roots and sines get a small tolerance. Table rows carry a name that goes into the assertion, so
 * a failure tells which row broke.
 */
#include "core/BlinkFrame.h"
#include "core/PitchYaw.h"
#include "core/Vec2f.h"
#include "core/Vec2i.h"
#include "core/Vec3f.h"
#include "core/Vec4f.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using core::PitchYaw;
using core::Vec2f;
using core::Vec3f;

namespace {

constexpr float PI = 3.14159265f;

void expectNear(const Vec3f& v, const Vec3f& expected, const char* what) {
    EXPECT_NEAR(v.x, expected.x, 1e-6f) << what;
    EXPECT_NEAR(v.y, expected.y, 1e-6f) << what;
    EXPECT_NEAR(v.z, expected.z, 1e-6f) << what;
}

}  // namespace

TEST(Vector, Arithmetic) {
    const Vec3f a{1, 2, 3};
    const Vec3f b{4, 5, 6};
    EXPECT_EQ(a.add(b), (Vec3f{5, 7, 9}));
    EXPECT_EQ(a.sub(b), (Vec3f{-3, -3, -3}));
    EXPECT_EQ(a.scale(2), (Vec3f{2, 4, 6}));
    EXPECT_EQ(a.cross(b), (Vec3f{-3, 6, -3}));
    EXPECT_EQ((Vec3f{1, 0, 0}).cross({0, 1, 0}), (Vec3f{0, 0, 1}));
    // Equality treats 0 and -0 alike, so the sign bit is read; computing 0 - x instead would give
    // +0.
    EXPECT_TRUE(std::signbit((Vec3f{0, 1, 2}).negate().x));  // 0 becomes -0
    EXPECT_EQ(Vec2f::sub(Vec3f{5, 7, 1}, Vec3f{1, 2, 9}), (Vec2f{4, 5}));
    EXPECT_EQ(core::Vec4f{}, (core::Vec4f{0, 0, 0, 0}));
    core::Vec2i i;
    EXPECT_EQ(i.set(3, -4), (core::Vec2i{3, -4}));
}

TEST(Vector, Normalised) {
    // A zero vector has no direction: it comes back as zero rather than as the NaN that dividing
    // by its length would give.
    EXPECT_EQ((Vec3f{0, 0, 0}).normalized(), (Vec3f{0, 0, 0}));
    expectNear((Vec3f{3, 0, 4}).normalized(), {0.6f, 0, 0.8f}, "3 0 4");
    Vec3f zero;
    zero.normalize();
    EXPECT_EQ(zero, (Vec3f{0, 0, 0}));
    EXPECT_EQ((Vec2f{0, 0}).normalized(), (Vec2f{0, 0}));
}

TEST(Vector, ComponentMinMax) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(core::componentMin(Vec3f{1, 5, 3}, Vec3f{2, 4, 3}), (Vec3f{1, 4, 3}));
    EXPECT_EQ(core::componentMax(Vec3f{1, 5, 3}, Vec3f{2, 4, 3}), (Vec3f{2, 5, 3}));
    // A comparison with NaN is false, so the outcome depends on operand order; with NaN in the
    // first argument both functions must give the second's 7.
    EXPECT_EQ(core::componentMin(Vec3f{nan, 0, 0}, Vec3f{7, 0, 0}).x, 7.0f);
    EXPECT_EQ(core::componentMax(Vec3f{nan, 0, 0}, Vec3f{7, 0, 0}).x, 7.0f);
}

TEST(PitchYaw, Basis) {
    struct Case {
        const char* name;
        PitchYaw orientation;
        Vec3f forward;
        Vec3f right;
        Vec3f up;
    };
    const Case cases[] = {
        {"identity", {0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {"yaw quarter", {0, PI / 2}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {"pitch quarter", {PI / 2, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
    };
    for (const Case& c : cases) {
        expectNear(c.orientation.forward(), c.forward, c.name);
        expectNear(c.orientation.right(), c.right, c.name);
        expectNear(c.orientation.up(), c.up, c.name);
    }
    // Forward's closed form.
    const PitchYaw py{0.3f, 1.1f};
    expectNear(py.forward(), {std::sin(1.1f) * std::cos(0.3f), std::sin(0.3f), std::cos(1.1f) * std::cos(0.3f)},
               "closed form");
}

TEST(PitchYaw, ZeroAnglesLeaveTheVectorBitForBit) {
    const PitchYaw none{0.0f, 0.0f};
    // Adding a zero product turns -0 into +0 and == would not notice, which is why the bytes are
    // compared below.
    Vec3f v{-0.0f, 1e-30f, std::numeric_limits<float>::denorm_min()};
    const Vec3f before = v;
    none.rotate(v);
    EXPECT_EQ(std::memcmp(&v, &before, sizeof v), 0);
}

TEST(PitchYaw, FromDirection) {
    PitchYaw py;
    py.fromDirection({0, 0, 1});
    EXPECT_EQ(py.yaw, 0.0f);
    // A level direction gives a pitch of one whole turn, not 0.
    EXPECT_FLOAT_EQ(py.pitch, 2 * PI);
    py.fromDirection({1, 0, 0});
    EXPECT_FLOAT_EQ(py.yaw, PI / 2);
    // Straight up: x and z both zero.
    py.fromDirection({0, 1, 0});
    EXPECT_FLOAT_EQ(py.pitch, PI / 2 + PI);
    // The orientation found turns forward onto the direction.
    const Vec3f dir = Vec3f{1, 2, -3}.normalized();
    py.fromDirection(dir);
    const Vec3f f = py.forward();
    EXPECT_NEAR(f.x, dir.x, 1e-5f);
    EXPECT_NEAR(f.z, dir.z, 1e-5f);
}

TEST(BlinkFrame, Frames) {
    struct Case {
        const char* name;
        std::uint32_t n;
        float time;
        float rate;
        std::uint32_t expected;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // The frame is time * rate cut to a whole number and wrapped: 0.3 * 4 = 1.2 gives 1, and 1 * 4
    // = 4 wraps to 1 of three frames. The 6e9 row does not fit 32 bits, so its remainder has to be
    // taken before narrowing.
    const Case cases[] = {
        {"rate 0", 2, 5.0f, 0.0f, 0},
        {"1.2 gives 1", 2, 0.3f, 4.0f, 1},
        {"wraps", 3, 1.0f, 4.0f, 1},
        {"negative time", 2, -1.0f, 4.0f, 0},
        {"no frames", 0, 1.0f, 4.0f, 0},
        {"NaN", 2, std::numeric_limits<float>::quiet_NaN(), 1.0f, 0},
        {"beyond 32 bits", 3, 6e9f, 1.0f, static_cast<std::uint32_t>(std::fmod(static_cast<double>(6e9f), 3.0))},
        {"infinite", 2, inf, 1.0f, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(core::blinkFrame(c.n, c.time, c.rate), c.expected) << c.name;
    }
}
