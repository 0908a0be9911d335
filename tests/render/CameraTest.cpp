/*
 * Checks the camera by running known points and spheres through it and comparing the results with
 * numbers worked out by hand. The culling tests share a fixture with an eye at the origin and read
 * the counters that the camera raises in the caller's statistics object. The matrix tests send
 * world points through the view and then the projection with a small row-vector multiply, and
 * divide by w themselves. The last test holds the culling frustum apart from the projection:
 * widening the field of view changes what is on screen but leaves the planes as they are.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "model/Core.h"
#include "vc/render/Camera.h"

namespace dwek::vc {
namespace {

// Used as a full vertical field of view of 90 degrees. Half of it is 45 degrees, whose tangent is
// 1, so the top edge of the view is simply y = z in view space.
constexpr float HALF_PI = 1.5707964f;

// v M for a row vector (x, y, z, 1).
D3DXVECTOR4 locTransform(const D3DXMATRIX& m, const core::Vec3f& v) {
    // With row vectors the translation sits in the fourth row, and the implied w of 1 adds it in.
    // There is no divide by w here, so callers that pass a projection must do it themselves.
    D3DXVECTOR4 r;
    r.x = v.x * m._11 + v.y * m._21 + v.z * m._31 + m._41;
    r.y = v.x * m._12 + v.y * m._22 + v.z * m._32 + m._42;
    r.z = v.x * m._13 + v.y * m._23 + v.z * m._33 + m._43;
    r.w = v.x * m._14 + v.y * m._24 + v.z * m._34 + m._44;
    return r;
}

// At the origin looking along +z: the near plane is z = 1, the side planes
// open at 45 degrees.
class OriginCamera : public ::testing::Test {
protected:
    // Declared ahead of the camera because members are built in declaration order and the camera
    // refers to both objects instead of copying them.
    core::PitchYaw myLook;
    CullStats myStats;
    // The braces hold aspect ratio, near distance, far distance and vertical field of view.
    Camera myCamera{{0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 528.0f, HALF_PI}, myLook, myStats};
};

TEST_F(OriginCamera, CullsOnlySpheresWhollyOutsideAPlaneAndCountsEveryCall) {
    struct Case {
        const char* name;
        core::Vec3f centre;
        float radius;
        bool culled;
    };
    // The right plane is x = z, so the point (3, 0, 2) lies (3 - 2) / sqrt(2) = 0.71 outside it:
    // radius 0 is culled, radius 1 reaches back in. A centre at z = 0 is exactly 1 behind the near
    // plane, hence 1 is kept and 0.999 is not.
    const Case cases[] = {
        {"straight ahead", {0.0f, 0.0f, 10.0f}, 1.0f, false},
        {"touching the near plane from behind", {0.0f, 0.0f, 0.0f}, 1.0f, false},
        {"just short of the near plane", {0.0f, 0.0f, 0.0f}, 0.999f, true},
        {"behind the eye", {0.0f, 0.0f, -100.0f}, 50.0f, true},
        {"beyond the right plane", {3.0f, 0.0f, 2.0f}, 0.0f, true},
        {"beyond the right plane but reaching in", {3.0f, 0.0f, 2.0f}, 1.0f, false},
        {"above the top plane", {0.0f, 30.0f, 10.0f}, 5.0f, true},
        {"below the bottom plane", {0.0f, -30.0f, 10.0f}, 5.0f, true},
        {"left of the left plane", {-30.0f, 0.0f, 10.0f}, 5.0f, true},
        {"far beyond the far distance: no far plane", {0.0f, 0.0f, 100000.0f}, 0.0f, false},
    };
    // Running totals, compared after every call so that a wrong count is reported with the case
    // that caused it.
    uint32_t culled = 0;
    uint32_t tested = 0;
    for (const Case& c : cases) {
        // One call per case: a second one would raise the counters again and upset the totals
        // below.
        EXPECT_EQ(myCamera.cullSphere(c.centre, c.radius), c.culled) << c.name;
        ++tested;
        culled += c.culled ? 1u : 0u;
        EXPECT_EQ(myStats.tested, tested) << c.name;
        EXPECT_EQ(myStats.culled, culled) << c.name;
    }
}

TEST_F(OriginCamera, CullsACoreByTheSphereAroundItsBox) {
    // The sphere sits 6 above the core's position with radius sqrt(54).
    const float radius = std::sqrt(54.0f);
    struct Case {
        const char* name;
        float z;
        bool culled;
    };
    // The sphere is lost once z + radius falls below the near plane at 1. With a radius of about
    // 7.348 that happens at z = -6.348, and the cases stand 0.01 to either side, clear of
    // rounding.
    const Case cases[] = {
        {"sphere reaching past the near plane", 1.0f - radius + 0.01f, false},
        {"sphere wholly in front of the eye's near plane", 1.0f - radius - 0.01f, true},
        {"box ahead", 20.0f, false},
    };
    for (const Case& c : cases) {
        model::Core core;
        // Height -6 cancels the sphere's offset of 6, so its centre is level with the eye and the
        // near plane alone decides the first two cases.
        core.myPosition = {0.0f, -6.0f, c.z};
        EXPECT_EQ(myCamera.cullCore(core), c.culled) << c.name;
    }
    EXPECT_EQ(myStats.tested, 3u);
    EXPECT_EQ(myStats.culled, 1u);
}

TEST(Camera, MatricesFollowTheEyeAndOrientation) {
    // Pitch first, then yaw. Both are non-zero and different, so mixing them up would show in the
    // sine and cosine below.
    const core::PitchYaw look{0.3f, 1.1f};
    CullStats stats;
    const core::Vec3f eye{100.0f, 9.0f, 200.0f};
    const Camera camera(eye, {1.5f, 0.5f, 528.0f, HALF_PI}, look, stats);
    // Addresses, not values, are compared: the camera refers to the caller's objects, which must
    // therefore outlive it.
    EXPECT_EQ(&camera.orientation(), &look);
    EXPECT_EQ(&camera.stats(), &stats);
    EXPECT_FLOAT_EQ(camera.sinPitch(), std::sin(0.3f));
    EXPECT_FLOAT_EQ(camera.cosYaw(), std::cos(1.1f));

    // The view takes the eye to the origin and the basis to the axes.
    struct Axis {
        const char* name;
        core::Vec3f world;
        core::Vec3f view;
    };
    const Axis axes[] = {
        {"eye", eye, {0.0f, 0.0f, 0.0f}},
        {"right", eye + look.right(), {1.0f, 0.0f, 0.0f}},
        {"up", eye + look.up(), {0.0f, 1.0f, 0.0f}},
        {"forward", eye + look.forward(), {0.0f, 0.0f, 1.0f}},
    };
    for (const Axis& a : axes) {
        const D3DXVECTOR4 v = locTransform(camera.view(), a.world);
        EXPECT_NEAR(v.x, a.view.x, 1e-4f) << a.name;
        EXPECT_NEAR(v.y, a.view.y, 1e-4f) << a.name;
        EXPECT_NEAR(v.z, a.view.z, 1e-4f) << a.name;
        EXPECT_NEAR(v.w, 1.0f, 1e-6f) << a.name;
    }

    // Depth 0 at the near distance, 1 at the far one; the vertical edge of
    // the view at 45 degrees.
    struct Depth {
        const char* name;
        core::Vec3f inView;
        // False for the top edge: at distance 10 the depth is neither 0 nor 1 but about 0.95, and
        // just its height on screen is of interest.
        bool checkDepth;
        float depth;
        float y;
    };
    const Depth depths[] = {
        {"near", {0.0f, 0.0f, 0.5f}, true, 0.0f, 0.0f},
        {"far", {0.0f, 0.0f, 528.0f}, true, 1.0f, 0.0f},
        {"top edge", {0.0f, 10.0f, 10.0f}, false, 0.0f, 1.0f},
    };
    for (const Depth& d : depths) {
        // Builds the world point from view coordinates through the basis, so the view matrix has
        // to undo exactly this sum.
        const core::Vec3f world =
            eye + look.right() * d.inView.x + look.up() * d.inView.y + look.forward() * d.inView.z;
        const D3DXVECTOR4 v = locTransform(camera.view(), world);
        const D3DXVECTOR4 clip = locTransform(camera.projection(), {v.x, v.y, v.z});
        if (d.checkDepth) {
            EXPECT_NEAR(clip.z / clip.w, d.depth, 1e-4f) << d.name;
        }
        // For the top edge, y = 10 at distance 10 with a half-angle of 45 degrees gives 1, the
        // upper border of clip space.
        EXPECT_NEAR(clip.y / clip.w, d.y, 1e-4f) << d.name;
    }

    // The frustum is built from the same basis: a point ahead is inside.
    EXPECT_TRUE(camera.frustum().contains(eye + look.forward() * 5.0f));
    EXPECT_FALSE(camera.frustum().contains(eye - look.forward() * 5.0f));
}

TEST(Camera, FrustumKeepsItsFixedOpeningWhateverTheFieldOfView) {
    const core::PitchYaw look{0.0f, 0.0f};
    CullStats stats;
    const core::Vec3f eye{0.0f, 0.0f, 0.0f};
    const Camera normal(eye, {1.0f, 0.5f, 528.0f, HALF_PI}, look, stats);
    // A scared hero's wider view.
    const Camera wide(eye, {1.0f, 0.5f, 528.0f, 2.5f}, look, stats);
    // Compared byte for byte, so even a rounding difference brought in by the field of view would
    // fail.
    for (int i = 0; i < core::Frustum::PLANE_COUNT; ++i) {
        const core::Plane& a = normal.frustum().planes[i];
        const core::Plane& b = wide.frustum().planes[i];
        EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << "plane " << i;
    }
    // 60 degrees to the right: on screen with the wide view (its half-angle
    // is about 71.6 degrees), yet culled by the 45-degree frustum.
    const core::Vec3f side{std::sin(1.0471976f) * 20.0f, 0.0f, std::cos(1.0471976f) * 20.0f};
    const D3DXVECTOR4 inView = locTransform(wide.view(), side);
    const D3DXVECTOR4 clip = locTransform(wide.projection(), {inView.x, inView.y, inView.z});
    // The point is at x = 17.32, z = 10. The wide view reaches tan(1.25) = 3.01 times the distance
    // sideways, so the result is about 1.732 / 3.01 = 0.58.
    EXPECT_LT(std::fabs(clip.x / clip.w), 1.0f);
    // From the plane x = z the point is (17.32 - 10) / sqrt(2) = 5.2 away, far more than the
    // radius of 0.5.
    EXPECT_TRUE(wide.cullSphere(side, 0.5f));
}

}  // namespace
}  // namespace dwek::vc
