/*
 * Keeps index data in a GL element array buffer behind Direct3D's index buffer interface. create()
 * validates and allocates, and Lock() and Unlock() pass straight to the GlBuffer member, turning
 * its success or failure into an HRESULT.
 */
#include "platform/d3d9/GlIndexBuffer.h"

#include <epoxy/gl.h>

#include "core/Log.h"

namespace platform {

GlIndexBuffer* GlIndexBuffer::create(GlDevice* device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool) {
    if (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32) {
        core::logMessage("ERROR: %s(): %s", "platform::GlIndexBuffer::create", "indices are 16 or 32-bit");
        return nullptr;
    }
    GlIndexBuffer* b = new GlIndexBuffer(device);
    if (!b->myBuffer.create(GL_ELEMENT_ARRAY_BUFFER, length)) {
        core::logMessage("ERROR: %s(): %s %u", "platform::GlIndexBuffer::create", "cannot make a buffer of", length);
        // Dropping the only reference deletes the object, which also gives back the reference it
        // holds on the device.
        b->Release();
        return nullptr;
    }
    b->myDesc = {format, D3DRTYPE_INDEXBUFFER, usage, pool, length};
    return b;
}

HRESULT GlIndexBuffer::Lock(UINT offset, UINT size, void** data, DWORD) {
    return myBuffer.lock(offset, size, data) ? S_OK : D3DERR_INVALIDCALL;
}

HRESULT GlIndexBuffer::Unlock() {
    return myBuffer.unlock() ? S_OK : D3DERR_INVALIDCALL;
}

HRESULT GlIndexBuffer::GetDesc(D3DINDEXBUFFER_DESC* desc) {
    if (!desc) {
        return D3DERR_INVALIDCALL;
    }
    *desc = myDesc;
    return S_OK;
}

}  // namespace platform
