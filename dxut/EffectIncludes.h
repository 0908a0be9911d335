#pragma once
// Serves the effect compiler's includes from the current file system; each
// file is read once while open and again after it was closed.

#include <map>
#include <vector>

#include "core/String.h"
#include "platform/d3d9/D3DX9.h"

namespace dxut {

class EffectIncludes : public ID3DXInclude {
public:
    EffectIncludes() = default;
    ~EffectIncludes();
    EffectIncludes(const EffectIncludes&) = delete;
    EffectIncludes& operator=(const EffectIncludes&) = delete;

    HRESULT Open(D3DXINCLUDE_TYPE type, LPCSTR fileName, LPCVOID parentData, LPCVOID* data, UINT* bytes) override;
    HRESULT Close(LPCVOID data) override;

    struct Buffer {
        unsigned char* myData;
        UINT mySize;
    };
    struct ByteOrder {
        bool operator()(const core::String& a, const core::String& b) const;
    };
    std::map<core::String, Buffer, ByteOrder> myFiles;
};

}  // namespace dxut
