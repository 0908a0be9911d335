/*
 * Combines three angles in radians and a position into one D3DX world matrix.
 */
#include "dxut/WorldMatrix.h"

namespace dxut {

void makeWorldMatrix(const core::Vec3f& position, const core::Vec3f& angles, D3DXMATRIX* out) {
    D3DXMATRIX rotation;
    D3DXMATRIX translation;
    D3DXMatrixRotationYawPitchRoll(&rotation, angles.y, angles.x, angles.z);
    D3DXMatrixTranslation(&translation, position.x, position.y, position.z);
    // D3DX transforms row vectors, so the left factor acts first; swapped, the position itself
    // would be rotated.
    D3DXMatrixMultiply(out, &rotation, &translation);
}

}  // namespace dxut
