/*
 * Supplies the vertex layout that joins the two bound frames and the texture coordinates.
 */
#include "blendmesh/MeshUV1.h"

namespace blendmesh {

// Streams 0 and 1 are the two frames, told apart by usage index 0 and 1. Offsets 0 and 12 fill
// their 24-byte stride.
const D3DVERTEXELEMENT9 MeshUV1::DECLARATION[] = {
    {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
    {1, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 1},
    {1, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 1},
    {2, 0, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
    D3DDECL_END(),
};

bool MeshUV1::createVertexDeclaration(IDirect3DDevice9* device) {
    if (myDeclaration) {
        myDeclaration->Release();
        myDeclaration = nullptr;
    }
    return device && SUCCEEDED(device->CreateVertexDeclaration(DECLARATION, &myDeclaration));
}

}  // namespace blendmesh
