#pragma once
// The Direct3D object over OpenGL: one adapter (the primary display), its
// SDL display modes, fixed capabilities, and devices made by GlDevice.

#include "platform/d3d9/D3D9.h"

namespace platform {

class GlDirect3D : public IDirect3D9 {
public:
    GlDirect3D();

    ULONG Release() override;
    UINT GetAdapterCount() override;
    UINT GetAdapterModeCount(UINT adapter, D3DFORMAT format) override;
    HRESULT EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* out) override;
    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* out) override;
    HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat,
                            BOOL windowed) override;
    HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                              D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) override;
    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) override;
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviourFlags,
                         D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device) override;

    // What every device of this layer reports.
    static void fillCaps(D3DCAPS9& caps);

private:
    ~GlDirect3D() override;
    ULONG myRefs = 1;
};

}  // namespace platform
