/*
 * Pairs one GlBuffer with the description that GetDesc hands back, behind the
 * IDirect3DVertexBuffer9 interface. The constructor is private, so instances come from create, and
 * glName exposes the GL name of the underlying buffer.
 */
#pragma once
// A vertex buffer of the OpenGL device.

#include "platform/d3d9/GlBuffer.h"
#include "platform/d3d9/GlResource.h"

namespace platform {

class GlVertexBuffer : public GlResource<IDirect3DVertexBuffer9> {
public:
    // Null, with a log line, when the storage cannot be made.
    static GlVertexBuffer* create(GlDevice* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);

    D3DRESOURCETYPE GetType() override { return D3DRTYPE_VERTEXBUFFER; }
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override;
    HRESULT Unlock() override;
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) override;
    unsigned glName() const { return myBuffer.glName(); }

private:
    explicit GlVertexBuffer(GlDevice* device) : GlResource(device) {}

    GlBuffer myBuffer;
    D3DVERTEXBUFFER_DESC myDesc{};
};

}  // namespace platform
