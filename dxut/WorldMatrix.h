#pragma once
// A world matrix from a position and three angles (x pitch, y yaw, z roll):
// the rotation first, then the translation.

#include "core/Vec3f.h"
#include "platform/d3d9/D3DX9.h"

namespace dxut {

void makeWorldMatrix(const core::Vec3f& position, const core::Vec3f& angles, D3DXMATRIX* out);

}  // namespace dxut
