/*
 * Describes a render target and forwards its reference counting to the texture or, without one, to
 * the device. The surface never deletes itself, because its owner contains it.
 */
#include "platform/d3d9/GlSurface.h"

#include "platform/d3d9/GlResource.h"

namespace platform {

GlSurface::GlSurface(IDirect3DResource9* texture, GlDevice* device) : myTexture(texture), myDevice(device) {
    myDesc.Type = D3DRTYPE_SURFACE;
}

ULONG GlSurface::AddRef() {
    if (myTexture) {
        return myTexture->AddRef();
    }
    glDeviceAddRef(myDevice);
    // A fixed non-zero answer, not the device's real count; callers must not rely on it.
    return 1;
}

ULONG GlSurface::Release() {
    if (myTexture) {
        return myTexture->Release();
    }
    glDeviceRelease(myDevice);
    return 1;
}

HRESULT GlSurface::GetDesc(D3DSURFACE_DESC* desc) {
    if (!desc) {
        return D3DERR_INVALIDCALL;
    }
    *desc = myDesc;
    return S_OK;
}

void GlSurface::set(unsigned framebuffer, UINT width, UINT height, D3DFORMAT format, DWORD usage, D3DPOOL pool) {
    myFramebuffer = framebuffer;
    myDesc.Width = width;
    myDesc.Height = height;
    myDesc.Format = format;
    myDesc.Usage = usage;
    myDesc.Pool = pool;
}

}  // namespace platform
