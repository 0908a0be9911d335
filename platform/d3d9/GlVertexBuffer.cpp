/*
 * Puts a GlBuffer made for GL_ARRAY_BUFFER behind the Direct3D vertex buffer calls: create
 * allocates the storage and records the description, while Lock and Unlock forward to the buffer
 * and turn its bool into an HRESULT.
 */
#include "platform/d3d9/GlVertexBuffer.h"

#include <epoxy/gl.h>

#include "core/Log.h"

namespace platform {

GlVertexBuffer* GlVertexBuffer::create(GlDevice* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool) {
    GlVertexBuffer* b = new GlVertexBuffer(device);
    if (!b->myBuffer.create(GL_ARRAY_BUFFER, length)) {
        core::logMessage("ERROR: %s(): %s %u", "platform::GlVertexBuffer::create", "cannot make a buffer of", length);
        // The object is reference counted, so it is dropped through Release, not deleted here.
        b->Release();
        return nullptr;
    }
    b->myDesc = {D3DFMT_UNKNOWN, D3DRTYPE_VERTEXBUFFER, usage, pool, length, fvf};
    return b;
}

HRESULT GlVertexBuffer::Lock(UINT offset, UINT size, void** data, DWORD) {
    return myBuffer.lock(offset, size, data) ? S_OK : D3DERR_INVALIDCALL;
}

HRESULT GlVertexBuffer::Unlock() {
    return myBuffer.unlock() ? S_OK : D3DERR_INVALIDCALL;
}

HRESULT GlVertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC* desc) {
    if (!desc) {
        return D3DERR_INVALIDCALL;
    }
    *desc = myDesc;
    return S_OK;
}

}  // namespace platform
