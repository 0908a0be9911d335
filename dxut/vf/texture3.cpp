/*
 * Describes the vertex to Direct3D 9: three position floats, then two texture coordinates at byte
 * 12.
 */
#include "dxut/vf/texture3.h"

namespace dxut::vf::texture3 {

const D3DVERTEXELEMENT9 DECLARATION[] = {
    {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 12, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
    D3DDECL_END(),
};

}  // namespace dxut::vf::texture3
