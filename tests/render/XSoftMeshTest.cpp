// The 3D quad builders of the effects mesh: billboards, beams, streaks and
// door control panels.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "vc/render/Camera.h"
#include "vc/render/XSoftMesh.h"

namespace {

using dxut::vf::posnormuv3::Vertex;

// Left, top, right and bottom edge in texture space. The values are exact in binary, as are the
// midpoints derived from them, so the tests can compare texture coordinates without a tolerance.
const float UV[4] = {0.25f, 0.5f, 0.75f, 1.0f};

// The mesh hands out its buffer untyped; this cast fixes the vertex layout that the helpers below
// assume.
const Vertex* vertices(const dwek::vc::XSoftMesh& mesh) {
    return static_cast<const Vertex*>(mesh.vertices());
}

core::Vec3f positionOf(const Vertex& v) {
    return {v.position[0], v.position[1], v.position[2]};
}

core::Vec3f normalOf(const Vertex& v) {
    return {v.normal[0], v.normal[1], v.normal[2]};
}

// Compares by component with a small tolerance, because positions and normals may come out of
// sines and cosines.
void expectNear(const core::Vec3f& actual, const core::Vec3f& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

struct Corner {
    core::Vec3f position;
    float u, v;
};

// Checks a run of corners starting at vertex first. The count is asserted before anything is read,
// but a fatal failure here leaves only this helper, not the calling test.
void expectCorners(const dwek::vc::XSoftMesh& mesh, unsigned first, const std::vector<Corner>& expected,
                   const std::string& name) {
    ASSERT_GE(mesh.numVertices(), first + expected.size()) << name;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const Vertex& v = vertices(mesh)[first + i];
        const std::string what = name + ", corner " + std::to_string(i);
        expectNear(positionOf(v), expected[i].position, what);
        EXPECT_EQ(v.uv[0], expected[i].u) << what;
        EXPECT_EQ(v.uv[1], expected[i].v) << what;
    }
}

std::vector<unsigned> indicesOf(const dwek::vc::XSoftMesh& mesh) {
    return std::vector<unsigned>(mesh.indices(), mesh.indices() + mesh.numTriangles() * 3);
}

}  // namespace

// The default view looks along +z, so the normal is -z. Size 4 is the full edge: corners lie 2
// from the centre, from (8, 18) to (12, 22). They run lower left, upper left, upper right, lower
// right, and the lower edge takes the larger v.
TEST(XSoftMeshTest, ABillboardSeenStraightOnLiesInTheViewPlaneFacingTheViewer) {
    dwek::vc::XSoftMesh mesh;
    const core::Vec3f centre = {10, 20, 30};
    mesh.addBillboard(4, centre, core::PitchYaw{}, 0.0f, UV);
    ASSERT_EQ(mesh.numVertices(), 4u);
    EXPECT_EQ(indicesOf(mesh), (std::vector<unsigned>{0, 1, 2, 0, 2, 3}));
    expectCorners(mesh, 0,
                  {{{8, 18, 30}, 0.25f, 1.0f},
                   {{8, 22, 30}, 0.25f, 0.5f},
                   {{12, 22, 30}, 0.75f, 0.5f},
                   {{12, 18, 30}, 0.75f, 1.0f}},
                  "straight on");
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(normalOf(vertices(mesh)[i]), (core::Vec3f{0, 0, -1})) << i;
    }
}

TEST(XSoftMeshTest, ABillboardRollsInItsPlaneAndTurnsWithTheView) {
    struct Case {
        const char* name;
        core::PitchYaw view;
        float angle;
    };
    const Case cases[] = {
        {"rolled a quarter", {0.0f, 0.0f}, 1.5707964f},
        {"looking along +x", {0.0f, 1.5707964f}, 0.0f},
        {"looking up and left, rolled", {0.7f, -2.0f}, 0.3f},
        {"looking down and behind", {-1.2f, 3.0f}, -2.5f},
    };
    const core::Vec3f centre = {5, 6, 7};
    // Half the edge length, so addBillboard() is given twice this value.
    const float h = 1.5f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dwek::vc::XSoftMesh mesh;
        mesh.addBillboard(2 * h, centre, c.view, c.angle, UV);
        const core::Vec3f backward = c.view.forward().negate();
        for (int i = 0; i < 4; ++i) {
            const Vertex& v = vertices(mesh)[i];
            const core::Vec3f offset = positionOf(v) - centre;
            expectNear(normalOf(v), backward, "normal");
            // A corner offset at right angles to the view direction lies in the view plane;
            // together with the distance below, this holds for any roll.
            EXPECT_NEAR(offset.dot(backward), 0.0f, 1e-5f) << "corner " << i << " off the view plane";
            EXPECT_NEAR(offset.length(), h * std::sqrt(2.0f), 1e-5f) << i;
        }
        // The first corner is the lower left one, rolled by the angle in the
        // view's own right/up frame: (c x + s y, c y - s x) of (-h, -h).
        const float rc = std::cos(c.angle);
        const float rs = std::sin(c.angle);
        // A positive angle rolls clockwise as seen by the viewer. With a quarter turn the cosine
        // is 0 and the sine 1, so (-1.5, -1.5) becomes (-1.5, 1.5): the lower left corner moves to
        // the upper left.
        const core::Vec3f expected = c.view.right() * (rc * -h + rs * -h) + c.view.up() * (rc * -h - rs * -h) + centre;
        expectNear(positionOf(vertices(mesh)[0]), expected, "first corner");
        // A camera of that orientation gives the same quad.
        dwek::vc::CullStats stats;
        // The camera sits at the origin, away from the quad, to show that its orientation matters
        // and its position does not.
        const dwek::vc::Camera camera({0, 0, 0}, {4.0f / 3.0f, 1.0f, 100.0f, 1.0f}, c.view, stats);
        dwek::vc::XSoftMesh throughCamera;
        throughCamera.addBillboard(2 * h, centre, camera, c.angle, UV);
        // Compared byte for byte, so both overloads have to arrive at identical floats, not merely
        // close ones.
        EXPECT_EQ(std::memcmp(throughCamera.vertices(), mesh.vertices(), 4 * sizeof(Vertex)), 0);
    }
}

// The ribbon widens at right angles to both the beam and the line to the eye. When the ends
// coincide or the eye lies on the line, no such direction exists, and the width must fall to zero
// instead of turning into NaN.
TEST(XSoftMeshTest, ABeamIsARibbonTurnedTowardsTheEye) {
    struct Case {
        const char* name;
        core::Vec3f a, b, eye;
        std::vector<Corner> expected;
    };
    const Case cases[] = {
        {"seen from above",
         {0, 0, 0},
         {0, 0, 10},
         {0, 5, 0},
         {{{2, 0, 0}, 0.75f, 1.0f}, {{-2, 0, 0}, 0.25f, 1.0f}, {{-2, 0, 10}, 0.25f, 0.5f}, {{2, 0, 10}, 0.75f, 0.5f}}},
        {"coincident ends collapse to the end",
         {3, 4, 5},
         {3, 4, 5},
         {0, 0, 0},
         {{{3, 4, 5}, 0.75f, 1.0f}, {{3, 4, 5}, 0.25f, 1.0f}, {{3, 4, 5}, 0.25f, 0.5f}, {{3, 4, 5}, 0.75f, 0.5f}}},
        {"eye on the line gives zero width",
         {0, 0, 5},
         {0, 0, 10},
         {0, 0, 0},
         {{{0, 0, 5}, 0.75f, 1.0f}, {{0, 0, 5}, 0.25f, 1.0f}, {{0, 0, 10}, 0.25f, 0.5f}, {{0, 0, 10}, 0.75f, 0.5f}}},
    };
    for (const Case& c : cases) {
        dwek::vc::XSoftMesh mesh;
        // The first argument is half the width: 2 puts the edges at x = 2 and x = -2. u runs
        // across the ribbon, while v runs along it from the bottom value at the start to the top
        // value at the end.
        mesh.addBeam(2, c.a, c.b, UV, c.eye);
        ASSERT_EQ(mesh.numVertices(), 4u) << c.name;
        expectCorners(mesh, 0, c.expected, c.name);
        for (int i = 0; i < 4; ++i) {
            const core::Vec3f p = positionOf(vertices(mesh)[i]);
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << c.name;
        }
    }
}

TEST(XSoftMeshTest, AStreakShowsTheLeftHalfOfItsUvsOverThreeQuartersOfTheSegment) {
    dwek::vc::XSoftMesh mesh;
    mesh.addStreak(1, {0, 0, 0}, {0, 0, 8}, UV, {0, 5, 0});
    ASSERT_EQ(mesh.numVertices(), 8u);
    // The second quad's indices are those of the first moved up by 4, since the joint's corners
    // are stored twice rather than shared.
    EXPECT_EQ(indicesOf(mesh), (std::vector<unsigned>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
    expectCorners(mesh, 0,
                  {{{1, 0, 0}, 0.25f, 1.0f},
                   {{-1, 0, 0}, 0.25f, 0.5f},
                   {{-1, 0, 6}, 0.5f, 0.5f},
                   {{1, 0, 6}, 0.5f, 1.0f},
                   {{1, 0, 6}, 0.5f, 1.0f},
                   {{-1, 0, 6}, 0.5f, 0.5f},
                   {{-1, 0, 8}, 0.75f, 0.5f},
                   {{1, 0, 8}, 0.75f, 1.0f}},
                  "streak");
}

TEST(XSoftMeshTest, PanelFacesTurnWithTheOrientationAndFaceOutwards) {
    const core::Vec3f position = {100, 6, 200};
    // The front face's normal and its first corner (-1, 0, -0.5) once turned:
    // each quarter turn maps (x, z) to (z, -x).
    struct Case {
        unsigned orientation;
        core::Vec3f frontNormal;
        core::Vec3f frontCorner;
    };
    const Case cases[] = {
        {0, {0, 0, -1}, {-1, 0, -0.5f}},
        {1, {-1, 0, 0}, {-0.5f, 0, 1}},
        {2, {0, 0, 1}, {1, 0, 0.5f}},
        {3, {1, 0, 0}, {0.5f, 0, -1}},
    };
    for (const Case& c : cases) {
        const std::string name = "orientation " + std::to_string(c.orientation);
        dwek::vc::XSoftMesh mesh;
        mesh.addPanel(position, c.orientation, {0.125f, 0.5f});
        ASSERT_EQ(mesh.numVertices(), 16u) << name;
        ASSERT_EQ(mesh.numTriangles(), 8u) << name;
        expectNear(normalOf(vertices(mesh)[0]), c.frontNormal, name + ", front normal");
        expectNear(positionOf(vertices(mesh)[0]), c.frontCorner + position, name + ", front corner");
        // Every face's normal points away from the box's middle.
        const core::Vec3f middle = position + core::Vec3f{0, 2, 0};
        // Faces are stored one after another with four vertices apiece, so face * 4 is a face's
        // first vertex.
        for (unsigned face = 0; face < 4; ++face) {
            core::Vec3f centre;
            for (unsigned i = 0; i < 4; ++i) {
                centre += positionOf(vertices(mesh)[face * 4 + i]) * 0.25f;
                // The four corners must share one normal, so that a face is shaded flat.
                expectNear(normalOf(vertices(mesh)[face * 4 + i]), normalOf(vertices(mesh)[face * 4]), name);
            }
            // The front face lies 0.5 from the middle, so 0.4 leaves room for rounding yet fails
            // for a normal that points inwards, which would give a negative value.
            EXPECT_GT(normalOf(vertices(mesh)[face * 4]).dot(centre - middle), 0.4f) << name << ", face " << face;
        }
    }
}

TEST(XSoftMeshTest, PanelUvsPickTheFrontCellAndTheSharedSideStrip) {
    dwek::vc::XSoftMesh mesh;
    // Orientation 0; the last argument is the corner of the front's cell, with the smaller u and
    // v.
    mesh.addPanel({0, 0, 0}, 0, {0.25f, 0.5f});
    struct Face {
        const char* name;
        float u, v, w, h;
    };
    // In the order the faces are stored. The front uses a cell of 0.125 by 0.25 at the given
    // place; the other three share a fixed strip at (0.5, 0), whatever cell is passed.
    const Face faces[] = {
        {"front", 0.25f, 0.5f, 0.125f, 0.25f},
        {"back", 0.5f, 0.0f, 0.0625f, 0.25f},
        {"left", 0.5f, 0.0f, 0.0625f, 0.25f},
        {"right", 0.5f, 0.0f, 0.0625f, 0.25f},
    };
    for (unsigned f = 0; f < 4; ++f) {
        const Face& e = faces[f];
        // The same corner order as a billboard, starting at the lower left, so the front begins at
        // (0.25, 0.75).
        const float expected[4][2] = {{e.u, e.v + e.h}, {e.u, e.v}, {e.u + e.w, e.v}, {e.u + e.w, e.v + e.h}};
        for (unsigned i = 0; i < 4; ++i) {
            const Vertex& v = vertices(mesh)[f * 4 + i];
            EXPECT_EQ(v.uv[0], expected[i][0]) << e.name << " corner " << i;
            EXPECT_EQ(v.uv[1], expected[i][1]) << e.name << " corner " << i;
        }
    }
}

TEST(XSoftMeshTest, APanelOrientationPastThreeWrapsAround) {
    struct Case {
        unsigned orientation;
        unsigned same;
    };
    // The orientation counts modulo 4 as an unsigned number. The two large values catch a
    // conversion to int, where 0xFFFFFFFF would be -1 and leave a remainder of -1 instead of 3.
    const Case cases[] = {{4, 0}, {5, 1}, {6, 2}, {7, 3}, {0xFFFFFFFFu, 3}, {0x80000001u, 1}};
    for (const Case& c : cases) {
        dwek::vc::XSoftMesh wrapped;
        dwek::vc::XSoftMesh plain;
        wrapped.addPanel({1, 2, 3}, c.orientation, {0, 0});
        plain.addPanel({1, 2, 3}, c.same, {0, 0});
        // Asserted first, because the comparison below reads 16 vertices from the buffer.
        ASSERT_EQ(wrapped.numVertices(), 16u) << c.orientation;
        EXPECT_EQ(std::memcmp(wrapped.vertices(), plain.vertices(), 16 * sizeof(Vertex)), 0) << c.orientation;
    }
}
