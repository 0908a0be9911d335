/*
 * Creates and frees reference-counted buffers: the creator holds the first reference, and the
 * Release() that drops the last one deletes the object, so it must not be touched afterwards.
 */
#include "platform/d3d9/D3DXBuffer.h"

namespace platform {

D3DXBuffer* D3DXBuffer::ofText(const char* text) {
    const std::size_t n = std::strlen(text) + 1;
    D3DXBuffer* b = new D3DXBuffer(static_cast<DWORD>(n));
    std::memcpy(b->myBytes.data(), text, n);
    return b;
}

ULONG D3DXBuffer::Release() {
    const ULONG left = --myRefs;
    if (left == 0) {
        delete this;
    }
    return left;
}

}  // namespace platform

HRESULT D3DXCreateBuffer(DWORD bytes, ID3DXBuffer** buffer) {
    if (!buffer) {
        return D3DERR_INVALIDCALL;
    }
    *buffer = new platform::D3DXBuffer(bytes);
    return S_OK;
}
