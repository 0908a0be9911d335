/*
 * Carries one draw's settings to StateScope, which applies them to the device; myResourceName
 * serves only the draw statistics.
 */
#pragma once
// One 2D draw's settings.

#include "dxut/soft/BlendMode.h"
#include "platform/d3d9/D3D9.h"

namespace dxut::soft {

struct DrawState {
    BlendMode myMode = BlendMode::OPAQUE;
    D3DCULL myCullMode = D3DCULL_CCW;
    // XYZRHW marks vertices already in screen space, which skip the transforms.
    DWORD myFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
    bool myLinearFiltering = true;
    const char* myResourceName = nullptr;
    IDirect3DTexture9* myTexture = nullptr;
};

}  // namespace dxut::soft
