#pragma once
// Position, colour, texture coordinates and normal: 36 bytes.

#include "platform/d3d9/D3D9.h"

namespace dxut::vf::poscoluvnorm3 {

struct Vertex {
    float position[3] = {0, 0, 0};
    D3DCOLOR colour = 0xFFFFFFFFu;
    float uv[2] = {0, 0};
    float normal[3] = {0, 0, 0};
};
static_assert(sizeof(Vertex) == 36);

extern const D3DVERTEXELEMENT9 DECLARATION[];

}  // namespace dxut::vf::poscoluvnorm3
