#pragma once
// A plain byte buffer behind ID3DXBuffer.

#include <vector>

#include "platform/d3d9/D3DX9.h"

namespace platform {

class D3DXBuffer : public ID3DXBuffer {
public:
    explicit D3DXBuffer(DWORD bytes) : myBytes(bytes, 0) {}
    // A buffer holding text and its terminating zero.
    static D3DXBuffer* ofText(const char* text);

    ULONG AddRef() override { return ++myRefs; }
    ULONG Release() override;
    void* GetBufferPointer() override { return myBytes.data(); }
    DWORD GetBufferSize() override { return static_cast<DWORD>(myBytes.size()); }

private:
    ~D3DXBuffer() override = default;

    std::vector<unsigned char> myBytes;
    ULONG myRefs = 1;
};

}  // namespace platform
