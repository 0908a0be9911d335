#pragma once
// Position and texture coordinates: 20 bytes.

#include "platform/d3d9/D3D9.h"

namespace dxut::vf::texture3 {

struct Vertex {
    float position[3] = {0, 0, 0};
    float uv[2] = {0, 0};
};
static_assert(sizeof(Vertex) == 20);

extern const D3DVERTEXELEMENT9 DECLARATION[];

}  // namespace dxut::vf::texture3
