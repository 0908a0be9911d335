/*
 * Pairs a GlBuffer with a Direct3D description, so draws can ask for the GL name and index width
 * while callers see the COM-style interface.
 */
#pragma once
// An index buffer of the OpenGL device, 16 or 32-bit.

#include "platform/d3d9/GlBuffer.h"
#include "platform/d3d9/GlResource.h"

namespace platform {

class GlIndexBuffer : public GlResource<IDirect3DIndexBuffer9> {
public:
    // The caller owns the one reference returned; null means a wrong format or a failed
    // allocation.
    static GlIndexBuffer* create(GlDevice* device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool);

    D3DRESOURCETYPE GetType() override { return D3DRTYPE_INDEXBUFFER; }
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override;
    HRESULT Unlock() override;
    HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) override;
    unsigned glName() const { return myBuffer.glName(); }
    D3DFORMAT format() const { return myDesc.Format; }

private:
    explicit GlIndexBuffer(GlDevice* device) : GlResource(device) {}

    GlBuffer myBuffer;
    D3DINDEXBUFFER_DESC myDesc{};
};

}  // namespace platform
