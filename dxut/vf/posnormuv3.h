#pragma once
// Position, normal and texture coordinates: 32 bytes.

#include "platform/d3d9/D3D9.h"

namespace dxut::vf::posnormuv3 {

struct Vertex {
    float position[3] = {0, 0, 0};
    float normal[3] = {0, 0, 0};
    float uv[2] = {0, 0};
};
static_assert(sizeof(Vertex) == 32);

extern const D3DVERTEXELEMENT9 DECLARATION[];

}  // namespace dxut::vf::posnormuv3
