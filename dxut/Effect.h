#pragma once
// A shader effect compiled from an archive file at device creation; derived
// classes name the file and the macros.

#include "dxut/D3DResource.h"
#include "platform/d3d9/D3DX9.h"

namespace dxut {

class Effect : public D3DResource {
public:
    explicit Effect(const char name[256]);
    ~Effect() override;

    bool onCreateDevice(IDirect3DDevice9* device) override;
    bool onResetDevice(IDirect3DDevice9* device) override;
    void onDestroyDevice() override;
    void onLostDevice() override;
    virtual const char* fileName() = 0;
    // Ended by an entry with a null name; null for none.
    virtual const D3DXMACRO* macros() = 0;

    bool _createEffectFromMemory(IDirect3DDevice9* device);

    ID3DXEffect* myEffect = nullptr;

private:
    void _release();
};

}  // namespace dxut
