#pragma once
// The one application object the shell drives, and only through this.

#include "platform/d3d9/D3D9.h"

namespace dxut {
namespace shell {
struct DeviceSettings;
}

class IApp {
public:
    virtual bool useFixedTimeStep() = 0;
    // Seconds per simulation step.
    virtual float fixedTimeStep() = 0;
    // Offered every device combination the enumeration finds; false drops it.
    virtual bool isDeviceAcceptable(const D3DCAPS9* caps, D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat,
                                    bool windowed) = 0;
    // Sees (and may change) every new set of device settings; false rejects it.
    virtual bool modifyDeviceSettings(const D3DCAPS9* caps, shell::DeviceSettings* settings) = 0;
    virtual void frameMove(double time, float elapsed, IDirect3DDevice9* device) = 0;
    // True asks for the frame to be presented.
    virtual bool frameRender(double time, float elapsed, IDirect3DDevice9* device) = 0;
    // First look at every window message; setting *noFurtherProcessing ends
    // its handling with the result.
    virtual LRESULT msgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool* noFurtherProcessing) = 0;
    virtual void idle(IDirect3DDevice9* device) = 0;

protected:
    ~IApp() = default;
};

}  // namespace dxut
