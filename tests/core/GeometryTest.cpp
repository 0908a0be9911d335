/*
 * Checks the geometry routines against hand-computed results: normals, plane and box hits, swept
 * circles, spheres and cylinders, frustum planes and grid stepping. The hit routines return a
 * result code and fill an out-parameter, which the tests read only when the code says there is
 * something in it. Mind the arguments: segmentVsPlane and rayVsAabb take a start and a
 * displacement, while the sweep functions take a start and an end point.
 */
#include "core/Frustum.h"
#include "core/Geometry.h"
#include "core/GridWalk.h"

#include <gtest/gtest.h>

#include <limits>

using core::Aabb;
using core::Intersection;
using core::Plane;
using core::Vec2f;
using core::Vec3f;

namespace {

const Aabb UNIT_BOX = {{0, 0, 0}, {1, 1, 1}};

}  // namespace

TEST(Geometry, TriangleNormal) {
    EXPECT_EQ(core::triangleNormal({0, 0, 0}, {1, 0, 0}, {1, 1, 0}), (Vec3f{0, 0, 1}));
    // Two equal corners span no area; the result must be a zero vector, not the NaN that
    // normalising a zero length would give.
    EXPECT_EQ(core::triangleNormal({1, 1, 1}, {1, 1, 1}, {2, 2, 2}), (Vec3f{0, 0, 0}));
    EXPECT_EQ((Aabb{{0, 2, 4}, {2, 4, 8}}).centre(), (Vec3f{1, 3, 6}));
}

TEST(Geometry, SegmentVsPlane) {
    const Plane floor = {{0, 1, 0}, 0};
    Intersection hit;
    // The height goes from 2 by -4 to -2, so the plane is met at t = 0.5, with x and z unchanged.
    ASSERT_TRUE(core::segmentVsPlane(floor, {1, 2, 3}, {0, -4, 0}, hit));
    EXPECT_EQ(hit.point, (Vec3f{1, 0, 3}));
    EXPECT_EQ(hit.normal, (Vec3f{0, 1, 0}));
    // From the back side, along the normal: no hit even though it crosses.
    EXPECT_FALSE(core::segmentVsPlane(floor, {1, -2, 3}, {0, 4, 0}, hit));
    // Parallel, and stopping short.
    EXPECT_FALSE(core::segmentVsPlane(floor, {0, 1, 0}, {5, 0, 0}, hit));
    EXPECT_FALSE(core::segmentVsPlane(floor, {0, 5, 0}, {0, -4, 0}, hit));
}

TEST(Geometry, RayVsAabb) {
    struct Case {
        const char* name;
        Vec3f start;
        Vec3f delta;
        // 0 means the start is inside (the point is the start, the normal zero), 1 means no hit, 2
        // means a face was hit. Point and normal are compared for 0 and 2 only.
        int expected;
        Vec3f point;
        Vec3f normal;
    };
    const Case cases[] = {
        {"inside", {0.5f, 0.5f, 0.5f}, {3, 0, 0}, 0, {0.5f, 0.5f, 0.5f}, {0, 0, 0}},
        {"stops short", {-2, 0.5f, 0.5f}, {1, 0, 0}, 1, {}, {}},
        {"low x face", {-2, 0.5f, 0.5f}, {4, 0, 0}, 2, {0, 0.5f, 0.5f}, {-1, 0, 0}},
        {"high y face", {0.5f, 3, 0.5f}, {0, -4, 0}, 2, {0.5f, 1, 0.5f}, {0, 1, 0}},
        {"no motion on the outside axis", {-2, 0.5f, 0.5f}, {0, 1, 0}, 1, {}, {}},
        {"passes beside", {-2, 3, 0.5f}, {4, 0, 0}, 1, {}, {}},
        {"moving away", {-2, 0.5f, 0.5f}, {-4, 0, 0}, 1, {}, {}},
    };
    for (const Case& c : cases) {
        Intersection hit;
        EXPECT_EQ(core::rayVsAabb(UNIT_BOX, c.start, c.delta, hit), c.expected) << c.name;
        if (c.expected != 1) {
            EXPECT_EQ(hit.point, c.point) << c.name;
            EXPECT_EQ(hit.normal, c.normal) << c.name;
        }
    }
}

TEST(Geometry, SweepCircleVsPoint) {
    struct Case {
        const char* name;
        Vec2f start;
        Vec2f end;
        Vec2f point;
        bool expected;
        // Fraction of the path at first touch, for radius 1: head on, the centre touches the point
        // at 5 from x = 4, so t = 4 / 10. An end inside the radius gives 1 and a start inside
        // gives 0. A point behind the start still returns true, with t = -0.6, so callers must
        // check the range themselves.
        float t;
    };
    const Case cases[] = {
        {"head on", {0, 0}, {10, 0}, {5, 0}, true, 0.4f},
        {"end inside", {0, 0}, {4.5f, 0}, {5, 0}, true, 1.0f},
        {"grazing", {0, 0}, {10, 0}, {5, 1}, true, 0.5f},
        {"start inside", {4.5f, 0}, {10, 0}, {5, 0}, true, 0.0f},
        {"miss", {0, 0}, {10, 0}, {5, 2}, false, 0.0f},
        {"not moving, inside", {5, 0.5f}, {5, 0.5f}, {5, 0}, true, 0.0f},
        {"not moving, exactly at the radius", {5, 1}, {5, 1}, {5, 0}, false, 0.0f},
        {"behind the start", {0, 0}, {10, 0}, {-5, 0}, true, -0.6f},
    };
    for (const Case& c : cases) {
        // No case expects this value, so returning true without writing t is caught.
        float t = -99.0f;
        EXPECT_EQ(core::sweepCircleVsPoint(c.start, c.end, 1.0f, c.point, t), c.expected) << c.name;
        if (c.expected) {
            EXPECT_FLOAT_EQ(t, c.t) << c.name;
        }
    }
    float t = 0.0f;
    ASSERT_TRUE(core::sweepSphereVsPoint({0, 0, 0}, {0, 0, 10}, 1.0f, {0, 0, 5}, t));
    EXPECT_FLOAT_EQ(t, 0.4f);
    EXPECT_FALSE(core::sweepSphereVsPoint({0, 0, 0}, {0, 0, 10}, 1.0f, {0, 2, 5}, t));
}

TEST(Geometry, SweepCylinderVsEdge) {
    const Vec3f base = {0, 0, 0};
    Intersection hit;
    // Side.
    ASSERT_TRUE(core::sweepCylinderVsEdge(base, {-3, 2, 0}, {3, 2, 0}, 1.0f, 4.0f, hit));
    EXPECT_FLOAT_EQ(hit.point.x, -1.0f);
    EXPECT_EQ(hit.normal, (Vec3f{-1, 0, 0}));
    // The touching point is above the cylinder, but the path crosses the top cap within the radius.
    ASSERT_TRUE(core::sweepCylinderVsEdge(base, {-3, 6.5f, 0}, {3, 0.5f, 0}, 1.0f, 4.0f, hit));
    // The side is touched at x = -1, where the height is 4.5. The height reaches 4 at t = 2.5 / 6,
    // where x is -0.5, so the cap is the hit.
    EXPECT_EQ(hit.normal, (Vec3f{0, 1, 0}));
    EXPECT_FLOAT_EQ(hit.point.y, 4.0f);
    // From below through the bottom cap.
    ASSERT_TRUE(core::sweepCylinderVsEdge({0, 10, 0}, {-3, 7.5f, 0}, {3, 13.5f, 0}, 1.0f, 4.0f, hit));
    EXPECT_EQ(hit.normal, (Vec3f{0, -1, 0}));
    EXPECT_FLOAT_EQ(hit.point.y, 10.0f);
    // The cap is crossed outside the radius: no hit.
    EXPECT_FALSE(core::sweepCylinderVsEdge(base, {-3, 8, 0}, {3, 2, 0}, 1.0f, 4.0f, hit));
    // An end within the radius counts as touching at t = 1.
    ASSERT_TRUE(core::sweepCylinderVsEdge(base, {-3, 2, 0}, {0.5f, 2, 0}, 1.0f, 4.0f, hit));
    EXPECT_EQ(hit.point, (Vec3f{0.5f, 2, 0}));
    // Passing above everything.
    EXPECT_FALSE(core::sweepCylinderVsEdge(base, {-3, 9, 0}, {3, 9, 0}, 1.0f, 4.0f, hit));
    // Side touch outside [0, 1].
    EXPECT_FALSE(core::sweepCylinderVsEdge(base, {-9, 2, 0}, {-5, 2, 0}, 1.0f, 4.0f, hit));
}

TEST(Geometry, Frustum) {
    core::Frustum f;
    f.build({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}, 1.0f, 100.0f, 1.0f);
    EXPECT_TRUE(f.contains({0, 0, 2}));
    for (const core::Plane& plane : f.planes) {
        // Plane normals point inwards: a distance of 0 or more is on the inner side.
        EXPECT_GE(plane.distance({0, 0, 2}), 0.0f);
    }
    EXPECT_LT(f.planes[core::Frustum::NEAR].distance({0, 0, 0.5f}), 0.0f);
    EXPECT_LT(f.planes[core::Frustum::RIGHT].distance({3, 0, 2}), 0.0f);
    EXPECT_GE(f.planes[core::Frustum::LEFT].distance({3, 0, 2}), 0.0f);
    EXPECT_LT(f.planes[core::Frustum::LEFT].distance({-3, 0, 2}), 0.0f);
    EXPECT_LT(f.planes[core::Frustum::TOP].distance({0, 3, 2}), 0.0f);
    EXPECT_LT(f.planes[core::Frustum::BOTTOM].distance({0, -3, 2}), 0.0f);

    // Near 1, far 10, aspect 2: half the height equals the distance, so the half sizes are 2 by 1
    // on the near plane and 20 by 10 on the far one.
    const Vec3f* c = core::frustumCorners({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}, 1.0f, 10.0f, 2.0f);
    EXPECT_EQ(c[0], (Vec3f{-2, -1, 1}));
    EXPECT_EQ(c[2], (Vec3f{2, 1, 1}));
    EXPECT_EQ(c[7], (Vec3f{20, -10, 10}));
}

TEST(Geometry, GridWalk) {
    core::GridWalk walk({2.5f, 3.5f}, {2.5f, 7.25f});
    // Without x movement the x boundary time is the largest float, so the walk never picks x, even
    // though step.x is -1.
    EXPECT_EQ(walk.tMax.x, 3.4028235e38f);
    EXPECT_EQ(walk.cell, (core::Vec2i{2, 3}));
    EXPECT_EQ(walk.endCell, (core::Vec2i{2, 7}));
    EXPECT_EQ(walk.size, (core::Vec2i{33, 33}));
    EXPECT_EQ(walk.step, (core::Vec2i{-1, 1}));
    EXPECT_FLOAT_EQ(walk.tMax.y, 0.5f / 3.75f);

    // Run the walk as its callers do: cell x never changes.
    int visited = 0;
    // The walk ends on an exact cell match, so the count limit stops one that misses its end cell
    // from looping forever.
    while (walk.cell != walk.endCell && visited < 100) {
        if (walk.tMax.x < walk.tMax.y) {
            walk.tMax.x += walk.tDelta.x;
            walk.cell.x += walk.step.x;
        } else {
            walk.tMax.y += walk.tDelta.y;
            walk.cell.y += walk.step.y;
        }
        EXPECT_EQ(walk.cell.x, 2);
        ++visited;
    }
    EXPECT_EQ(visited, 4);

    core::GridWalk back({5.5f, 1.0f}, {1.5f, 1.0f});
    EXPECT_EQ(back.step.x, -1);
    EXPECT_FLOAT_EQ(back.tMax.x, 0.5f / 4.0f);  // boundary at the cell's own edge
    EXPECT_FLOAT_EQ(back.tDelta.x, 0.25f);

    // A NaN end stays defined and lands outside the grid.
    core::GridWalk bad({1, 1}, {std::numeric_limits<float>::quiet_NaN(), 1e30f});
    // A plain cast of NaN or 1e30 to int is undefined in C++; here NaN must give a cell off the 33
    // by 33 grid and 1e30 must saturate.
    EXPECT_TRUE(bad.endCell.x < 0 || bad.endCell.x >= 33);
    EXPECT_EQ(bad.endCell.y, INT32_MAX);
}
