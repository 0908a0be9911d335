#pragma once
// Pre-transformed screen pixels (x, y, z, rhw), colour and texture coordinates: 28 bytes. The declaration names x, y, z
// only; the 2D path draws with FVF 0x144 instead.

#include "dxut/soft/Mesh2.h"
#include "platform/d3d9/D3D9.h"

namespace dxut::vf::prelit2 {

struct Vertex {
    float x = 0;
    float y = 0;
    float z = 0;
    float rhw = 1.0f;
    D3DCOLOR colour = 0xFFFFFFFFu;
    float uv[2] = {0, 0};
};
static_assert(sizeof(Vertex) == 28);

extern const D3DVERTEXELEMENT9 DECLARATION[];

// Batches in screen pixels, drawn with the 2D draw modes.
using Mesh2 = soft::Mesh2<Vertex>;

}  // namespace dxut::vf::prelit2

namespace dxut::soft {

// Draws the batch in one of the 2D modes, restoring the device's state
// after; a batch without vertices or triangles draws nothing.
template <>
void Mesh2<vf::prelit2::Vertex>::present(BlendMode mode, Texture* texture, Device& device);
template <>
void Mesh2<vf::prelit2::Vertex>::_present(const DrawState& state, Device& device);

}  // namespace dxut::soft

namespace dxut::vf::prelit2 {}  // namespace dxut::vf::prelit2
