#pragma once
// The lit 3D scratch mesh of the transient effects, with builders for
// camera-facing billboards, beams, streaks and door control panels. Every
// builder appends whole quads: six indices b, b+1, b+2, b, b+2, b+3, then
// corners 0 to 3.

#include "core/PitchYaw.h"
#include "core/Vec2f.h"
#include "core/Vec3f.h"
#include "dxut/soft/Mesh2.h"
#include "dxut/vf/posnormuv3.h"

namespace dwek::vc {

class Camera;

class XSoftMesh : public dxut::soft::Mesh2<dxut::vf::posnormuv3::Vertex> {
public:
    // The plain quad of the growable mesh stays callable beside the panel
    // face builder of the same name.
    using dxut::soft::Mesh2<dxut::vf::posnormuv3::Vertex>::addQuad;

    // A size x size square around the centre, rolled by angle in its own
    // plane and turned like the view (pitch, then yaw); its normals face the
    // viewer. uv is {uMin, vMin, uMax, vMax}.
    void addBillboard(float size, const core::Vec3f& centre, const Camera& camera, float angle, const float uv[4]);
    void addBillboard(float size, const core::Vec3f& centre, const core::PitchYaw& view, float angle,
                      const float uv[4]);
    // A flat ribbon from a to b, halfWidth to each side, turned towards the
    // eye. Coincident ends give a ribbon of zero width. Normals are left as
    // they are: the passes that draw beams do not read them.
    void addBeam(float halfWidth, const core::Vec3f& a, const core::Vec3f& b, const float uv[4],
                 const core::Vec3f& eye);
    // A ribbon of two quads: the first three quarters of the segment show the
    // left half of the UV rectangle, the last quarter the right half.
    void addStreak(float halfWidth, const core::Vec3f& from, const core::Vec3f& to, const float uv[4],
                   const core::Vec3f& eye);
    // An open box 2 wide, 4 high and 1 deep standing on the position, turned
    // by orientation quarter turns about the vertical (taken modulo 4).
    // uvOrigin picks the front face's cell of the door control atlas.
    void addPanel(const core::Vec3f& position, unsigned orientation, const core::Vec2f& uvOrigin);
    // One panel face: the corners turned about the vertical by rotation
    // (sine, cosine) and moved by the position; the normals are those of the
    // placed triangle c0, c1, c2.
    void addQuad(const core::Vec3f& position, const float rotation[2], const core::Vec2f& uvOrigin,
                 const core::Vec2f& uvSize, const core::Vec3f& c0, const core::Vec3f& c1, const core::Vec3f& c2,
                 const core::Vec3f& c3);
};

}  // namespace dwek::vc
