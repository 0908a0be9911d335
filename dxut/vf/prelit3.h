#pragma once
// Position, colour and texture coordinates (lit in advance): 24 bytes.

#include "core/Vec2f.h"
#include "core/Vec3f.h"
#include "dxut/soft/Mesh.h"
#include "platform/d3d9/D3D9.h"

namespace dxut::vf::prelit3 {

struct Vertex {
    float position[3] = {0, 0, 0};
    D3DCOLOR colour = 0xFFFFFFFFu;
    float uv[2] = {0, 0};
};
static_assert(sizeof(Vertex) == 24);

extern const D3DVERTEXELEMENT9 DECLARATION[];

// The fixed-capacity glyph batch.
class Mesh : public soft::Mesh<Vertex> {
public:
    // Corners 0..3 form (0, 1, 2) and (0, 2, 3). A quad past the capacity is
    // refused (false) and nothing changes.
    bool addQuad(const core::Vec3f positions[4], const core::Vec2f uvs[4], D3DCOLOR colour);
};

}  // namespace dxut::vf::prelit3
