/*
 * Owns render target textures in the default pool together with their top-level surfaces. Device
 * loss and destruction release them, because Direct3D 9 can't reset a device while default-pool
 * resources exist. Nothing here makes them again: resize has to be called after the reset.
 */
#include "dxut/RenderTarget.h"

#include "platform/d3d9/D3DX9.h"

namespace dxut {

RenderTarget::RenderTarget(const char name[256]) : D3DResource(name), myTargets(new Target[1]) {}

RenderTarget::~RenderTarget() {
    // Target has no destructor, so its COM references must be dropped before the array is deleted.
    _release();
    delete[] myTargets;
}

void RenderTarget::onDestroyDevice() {
    _release();
}

void RenderTarget::onLostDevice() {
    _release();
}

void RenderTarget::Target::release() {
    if (mySurface) {
        mySurface->Release();
        mySurface = nullptr;
    }
    myWidth = 0;
    myHeight = 0;
    if (myTexture) {
        myTexture->Release();
        myTexture = nullptr;
    }
}

void RenderTarget::_release() {
    if (mySavedSurface) {
        mySavedSurface->Release();
        mySavedSurface = nullptr;
    }
    // myCount must not exceed the length of myTargets, which the constructor allocates with one
    // entry.
    for (int i = 0; i < myCount; ++i) {
        myTargets[i].release();
    }
}

bool RenderTarget::Target::resize(const int size[2], D3DFORMAT format, IDirect3DDevice9* device) {
    release();
    // A back buffer smaller than the divisor gives no target at all, not an
    // empty texture on the device.
    if (size[0] <= 0 || size[1] <= 0) {
        return false;
    }
    if (FAILED(D3DXCreateTexture(device, static_cast<UINT>(size[0]), static_cast<UINT>(size[1]), 1,
                                 D3DUSAGE_RENDERTARGET, format, D3DPOOL_DEFAULT, &myTexture))) {
        myTexture = nullptr;
        return false;
    }
    // GetSurfaceLevel adds a reference of its own, which is why release drops both surface and
    // texture.
    if (FAILED(myTexture->GetSurfaceLevel(0, &mySurface))) {
        mySurface = nullptr;
        return false;
    }
    // The size is stored only after both objects exist; until then it stays at the 0 by 0 set by
    // release.
    myWidth = size[0];
    myHeight = size[1];
    return true;
}

}  // namespace dxut
