/*
 * Builds the quads of transient effects on the CPU, in world space. Each builder works out four
 * corners, appends a quad through the base mesh and fills the vertices it gets back. Billboards
 * take their facing from the view angles, beams and streaks from the eye position, and panels from
 * a quarter turn, with addPanel calling the face builder once per side of the box.
 */
#include "vc/render/XSoftMesh.h"

#include <cmath>

#include "core/Geometry.h"
#include "vc/render/Camera.h"

namespace dwek::vc {

namespace {

using dxut::vf::posnormuv3::Vertex;

void setPosition(Vertex& v, const core::Vec3f& p) {
    v.position[0] = p.x;
    v.position[1] = p.y;
    v.position[2] = p.z;
}

void setNormal(Vertex& v, const core::Vec3f& n) {
    v.normal[0] = n.x;
    v.normal[1] = n.y;
    v.normal[2] = n.z;
}

void setUv(Vertex& v, float u, float w) {
    v.uv[0] = u;
    v.uv[1] = w;
}

// Sine and cosine of the four quarter turns, worked out once.
struct QuarterTurns {
    // Rows are {sine, cosine}, the order in which addQuad reads its rotation; row 1 is about {1,
    // 0}.
    QuarterTurns() {
        for (int i = 0; i < 4; ++i) {
            const float angle = static_cast<float>(i) * 1.5707964f;
            myTurns[i][0] = std::sin(angle);
            myTurns[i][1] = std::cos(angle);
        }
    }
    float myTurns[4][2];
};

// The table is built on the first call and shared by later ones.
const QuarterTurns& quarterTurns() {
    static const QuarterTurns turns;
    return turns;
}

}  // namespace

void XSoftMesh::addBillboard(float size, const core::Vec3f& centre, const Camera& camera, float angle,
                             const float uv[4]) {
    addBillboard(size, centre, camera.orientation(), angle, uv);
}

// The corners start in the plane z = 0 as lower left, upper left, upper right, lower right, with
// vMax along the bottom edge. They must be rolled before the view turns them, because the roll
// only mixes x and y, and the centre is added last so that both turns pivot on it.
void XSoftMesh::addBillboard(float size, const core::Vec3f& centre, const core::PitchYaw& view, float angle,
                             const float uv[4]) {
    const float h = size / 2;
    const core::Vec3f corners[4] = {{-h, -h, 0}, {-h, h, 0}, {h, h, 0}, {h, -h, 0}};
    const float uvs[4][2] = {{uv[0], uv[3]}, {uv[0], uv[1]}, {uv[2], uv[1]}, {uv[2], uv[3]}};
    const float rc = std::cos(angle);
    const float rs = std::sin(angle);
    const core::Vec3f backward = view.forward().negate();
    Vertex* v = dxut::soft::Mesh2<Vertex>::addQuad();
    for (int i = 0; i < 4; ++i) {
        // A positive angle rolls clockwise with x right and y up: at a quarter turn the corner
        // (-h, -h) lands on (-h, h).
        core::Vec3f p = {rc * corners[i].x + rs * corners[i].y, rc * corners[i].y - rs * corners[i].x, 0.0f};
        view.rotate(p);
        setPosition(v[i], centre + p);
        setNormal(v[i], backward);
        setUv(v[i], uvs[i][0], uvs[i][1]);
    }
}

void XSoftMesh::addBeam(float halfWidth, const core::Vec3f& a, const core::Vec3f& b, const float uv[4],
                        const core::Vec3f& eye) {
    const core::Vec3f d = (b - a).normalized();
    // Perpendicular to both the beam and the line from the eye to a, which turns the flat of the
    // ribbon to the eye. It is measured at a alone and used at both ends, so the width stays
    // constant. U runs across the ribbon and v along it, vMax at a and vMin at b.
    const core::Vec3f side = (a - eye).cross(d).normalized() * halfWidth;
    Vertex* v = dxut::soft::Mesh2<Vertex>::addQuad();
    setPosition(v[0], a - side);
    setPosition(v[1], a + side);
    setPosition(v[2], b + side);
    setPosition(v[3], b - side);
    setUv(v[0], uv[2], uv[3]);
    setUv(v[1], uv[0], uv[3]);
    setUv(v[2], uv[0], uv[1]);
    setUv(v[3], uv[2], uv[1]);
}

void XSoftMesh::addStreak(float halfWidth, const core::Vec3f& from, const core::Vec3f& to, const float uv[4],
                          const core::Vec3f& eye) {
    // Kept at full length because it also places the split point; only the cross product needs it
    // normalized.
    const core::Vec3f d = to - from;
    const core::Vec3f side = (from - eye).cross(d.normalized()).normalized() * halfWidth;
    const core::Vec3f mid = from + d * 0.75f;
    // Here u runs along the ribbon. With from at x = 0, to at x = 8 and u from 0 to 1, the split
    // lies at x = 6 with u = 0.5, so the last 2 units show as much texture as the first 6. Both
    // quads use the same split corners and leave no gap.
    const float uMid = uv[0] + 0.5f * (uv[2] - uv[0]);
    Vertex* v = dxut::soft::Mesh2<Vertex>::addQuad();
    setPosition(v[0], from - side);
    setPosition(v[1], from + side);
    setPosition(v[2], mid + side);
    setPosition(v[3], mid - side);
    setUv(v[0], uv[0], uv[3]);
    setUv(v[1], uv[0], uv[1]);
    setUv(v[2], uMid, uv[1]);
    setUv(v[3], uMid, uv[3]);
    v = dxut::soft::Mesh2<Vertex>::addQuad();
    setPosition(v[0], mid - side);
    setPosition(v[1], mid + side);
    setPosition(v[2], to + side);
    setPosition(v[3], to - side);
    setUv(v[0], uMid, uv[3]);
    setUv(v[1], uMid, uv[1]);
    setUv(v[2], uv[2], uv[1]);
    setUv(v[3], uv[2], uv[3]);
}

void XSoftMesh::addPanel(const core::Vec3f& position, unsigned orientation, const core::Vec2f& uvOrigin) {
    // Callers pass 0 to 3; anything else is taken modulo 4 rather than read
    // past the table.
    const float* turn = quarterTurns().myTurns[orientation % 4];
    // The back and both sides share this one atlas cell; only the front uses the caller's.
    const core::Vec2f sideOrigin = {0.5f, 0.0f};
    const core::Vec2f sideSize = {0.0625f, 0.25f};
    // Front, back, left, right.
    addQuad(position, turn, uvOrigin, {0.125f, 0.25f}, {-1, 0, -0.5f}, {-1, 4, -0.5f}, {1, 4, -0.5f}, {1, 0, -0.5f});
    addQuad(position, turn, sideOrigin, sideSize, {1, 0, 0.5f}, {1, 4, 0.5f}, {-1, 4, 0.5f}, {-1, 0, 0.5f});
    addQuad(position, turn, sideOrigin, sideSize, {-1, 0, 0.5f}, {-1, 4, 0.5f}, {-1, 4, -0.5f}, {-1, 0, -0.5f});
    addQuad(position, turn, sideOrigin, sideSize, {1, 0, -0.5f}, {1, 4, -0.5f}, {1, 4, 0.5f}, {1, 0, 0.5f});
}

void XSoftMesh::addQuad(const core::Vec3f& position, const float rotation[2], const core::Vec2f& uvOrigin,
                        const core::Vec2f& uvSize, const core::Vec3f& c0, const core::Vec3f& c1, const core::Vec3f& c2,
                        const core::Vec3f& c3) {
    const float s = rotation[0];
    const float c = rotation[1];
    const core::Vec3f* corners[4] = {&c0, &c1, &c2, &c3};
    core::Vec3f placed[4];
    for (int i = 0; i < 4; ++i) {
        const core::Vec3f& p = *corners[i];
        // With rotation {1, 0} the front corner (-1, 0, -0.5) turns to (-0.5, 0, 1). The position
        // is added after the turn, so the panel pivots on its own base.
        placed[i] = core::Vec3f{c * p.x + s * p.z, p.y, c * p.z - s * p.x} + position;
    }
    const core::Vec3f normal = core::triangleNormal(placed[0], placed[1], placed[2]);
    const float u = uvOrigin.x;
    const float w = uvOrigin.y;
    // c0 and c3 are the bottom corners and take the larger v: origin (0.25, 0.5) with size (0.125,
    // 0.25) gives c0 (0.25, 0.75) and c2 (0.375, 0.5).
    const float uvs[4][2] = {{u, w + uvSize.y}, {u, w}, {u + uvSize.x, w}, {u + uvSize.x, w + uvSize.y}};
    Vertex* v = dxut::soft::Mesh2<Vertex>::addQuad();
    for (int i = 0; i < 4; ++i) {
        setPosition(v[i], placed[i]);
        setNormal(v[i], normal);
        setUv(v[i], uvs[i][0], uvs[i][1]);
    }
}

}  // namespace dwek::vc
