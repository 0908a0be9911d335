/*
 * Appends textured, single-colour quads to a fixed-capacity batch and describes its vertex layout
 * to Direct3D 9. Each accepted quad adds four vertices and two triangles to the arrays and
 * counters of the base mesh, so the room check has to come before any write.
 */
#include "dxut/vf/prelit3.h"

namespace dxut::vf::prelit3 {

const D3DVERTEXELEMENT9 DECLARATION[] = {
    {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 12, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
    {0, 16, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
    D3DDECL_END(),
};

bool Mesh::addQuad(const core::Vec3f positions[4], const core::Vec2f uvs[4], D3DCOLOR colour) {
    if (!hasRoomForQuad()) {
        return false;
    }
    Vertex* v = myVertices + myVertexCount;
    for (int i = 0; i < 4; ++i) {
        v[i].position[0] = positions[i].x;
        v[i].position[1] = positions[i].y;
        v[i].position[2] = positions[i].z;
        v[i].colour = colour;
        v[i].uv[0] = uvs[i].x;
        v[i].uv[1] = uvs[i].y;
    }
    myVertexCount += 4;
    myPeakVertexCount = myVertexCount > myPeakVertexCount ? myVertexCount : myPeakVertexCount;
    unsigned* t = myIndices + static_cast<std::size_t>(myTriangleCount) * 3;
    // Indices count from the start of the batch: with a base of 8 the triangles are (8, 9, 10) and
    // (8, 10, 11).
    const unsigned b = myNextQuadBase;
    t[0] = b;
    t[1] = b + 1;
    t[2] = b + 2;
    t[3] = b;
    t[4] = b + 2;
    t[5] = b + 3;
    myTriangleCount += 2;
    myPeakTriangleCount = myTriangleCount > myPeakTriangleCount ? myTriangleCount : myPeakTriangleCount;
    myNextQuadBase += 4;
    return true;
}

}  // namespace dxut::vf::prelit3
