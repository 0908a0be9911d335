#pragma once
// A render-target surface: the device's back buffer, or level 0 of a
// render-target texture. Its references are those of its owner.

#include "platform/d3d9/D3D9.h"

namespace platform {

class GlSurface : public IDirect3DSurface9 {
public:
    // owner is the device (back buffer) or the texture.
    GlSurface(IDirect3DResource9* texture, class GlDevice* device);

    ULONG AddRef() override;
    ULONG Release() override;
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_SURFACE; }
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override;

    void set(unsigned framebuffer, UINT width, UINT height, D3DFORMAT format, DWORD usage, D3DPOOL pool);
    unsigned framebuffer() const { return myFramebuffer; }
    UINT width() const { return myDesc.Width; }
    UINT height() const { return myDesc.Height; }
    D3DFORMAT format() const { return myDesc.Format; }
    // Off-screen targets are drawn upside down in GL, so that row 0 is the
    // top of the image like an uploaded texture.
    bool offscreen() const { return myTexture != nullptr; }
    // The texture it is level 0 of, or null for the back buffer.
    const void* owner() const { return myTexture; }

private:
    IDirect3DResource9* myTexture;
    GlDevice* myDevice;
    unsigned myFramebuffer = 0;
    D3DSURFACE_DESC myDesc{};
};

}  // namespace platform
