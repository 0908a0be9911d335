#pragma once
// Base of every object that owns device resources. Live resources form one
// list in construction order; the shell's four device events walk it from
// the oldest to the newest, every event alike.

#include "core/Traversable.h"
#include "platform/d3d9/D3D9.h"

namespace dxut {

class D3DResource : public core::Traversable<D3DResource> {
public:
    // Copies the name, at most 255 characters of it.
    explicit D3DResource(const char name[256]);
    ~D3DResource() override;
    D3DResource(const D3DResource&) = delete;
    D3DResource& operator=(const D3DResource&) = delete;

    virtual bool onCreateDevice(IDirect3DDevice9* device);
    virtual bool onResetDevice(IDirect3DDevice9* device);
    virtual void onDestroyDevice();
    virtual void onLostDevice();

    // The device events, raised only by the shell. Create and reset stop at
    // the first resource that answers false and return E_FAIL.
    static HRESULT cbOnCreateDevice(IDirect3DDevice9* device);
    static HRESULT cbOnResetDevice(IDirect3DDevice9* device);
    static void cbOnDestroyDevice();
    static void cbOnLostDevice();

    char myName[256];
};

}  // namespace dxut
