/*
 * Answers Direct3D 9 adapter, mode and capability queries from SDL's display 0 and starts devices
 * drawn through OpenGL. Direct3DCreate9 acquires the video subsystem before it builds the object,
 * and the destructor releases it, so the acquisition lasts as long as the reference count is above
 * zero. Queries accept adapter 0, and the HAL device type where one is passed, and share two
 * format checks. CreateDevice resolves a window handle to a main Window and leaves the rest to
 * GlDevice.
 */
#include "platform/d3d9/GlDirect3D.h"

#include <SDL.h>

#include <cstring>

#include "core/Log.h"
#include "platform/d3d9/GlDevice.h"
#include "platform/win/Video.h"
#include "platform/win/Window.h"

namespace {

// The same format is written into the modes reported below, so a caller may feed a reported format
// back into the other queries.
bool displayFormat(D3DFORMAT format) {
    return format == D3DFMT_X8R8G8B8;
}

// Back buffers the OpenGL default framebuffer provides (RGBA8, blendable).
bool backBufferFormat(D3DFORMAT format) {
    return format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8;
}

}  // namespace

IDirect3D9* Direct3DCreate9(UINT sdkVersion) {
    if (sdkVersion != D3D_SDK_VERSION) {
        core::logMessage("ERROR: %s(): %s %u", "Direct3DCreate9", "unsupported version", sdkVersion);
        return nullptr;
    }
    // Acquired before construction: on failure there is no object whose destructor would release
    // what was not obtained.
    if (!platform::acquireVideo()) {
        return nullptr;
    }
    return new platform::GlDirect3D();
}

namespace platform {

GlDirect3D::GlDirect3D() = default;

GlDirect3D::~GlDirect3D() {
    releaseVideo();
}

ULONG GlDirect3D::Release() {
    // The count starts at 1 for the creator. The new value is kept in a local because the member
    // is gone after the delete.
    const ULONG left = --myRefs;
    if (left == 0) {
        delete this;
    }
    return left;
}

UINT GlDirect3D::GetAdapterCount() {
    return 1;
}

UINT GlDirect3D::GetAdapterModeCount(UINT adapter, D3DFORMAT format) {
    if (adapter != 0 || !displayFormat(format)) {
        return 0;
    }
    const int n = SDL_GetNumDisplayModes(0);
    // SDL reports an error as a negative number, which a plain cast would turn into a huge count.
    return n > 0 ? static_cast<UINT>(n) : 0;
}

HRESULT GlDirect3D::EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* out) {
    if (!out || adapter != 0 || !displayFormat(format)) {
        return D3DERR_INVALIDCALL;
    }
    SDL_DisplayMode m;
    // SDL refuses an index outside its list, so the mode number needs no range check of its own.
    if (SDL_GetDisplayMode(0, static_cast<int>(mode), &m) != 0) {
        return D3DERR_INVALIDCALL;
    }
    // Some drivers list a mode without a size: it stands for the desktop.
    if ((m.w <= 0 || m.h <= 0) && SDL_GetDesktopDisplayMode(0, &m) != 0) {
        return D3DERR_INVALIDCALL;
    }
    *out = {static_cast<UINT>(m.w), static_cast<UINT>(m.h), static_cast<UINT>(m.refresh_rate), D3DFMT_X8R8G8B8};
    return S_OK;
}

HRESULT GlDirect3D::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* out) {
    if (!out || adapter != 0) {
        return D3DERR_INVALIDCALL;
    }
    SDL_DisplayMode m;
    // Reads the desktop mode, which SDL keeps as it was even while a fullscreen window has
    // switched the display.
    if (SDL_GetDesktopDisplayMode(0, &m) != 0) {
        return D3DERR_NOTAVAILABLE;
    }
    *out = {static_cast<UINT>(m.w), static_cast<UINT>(m.h), static_cast<UINT>(m.refresh_rate), D3DFMT_X8R8G8B8};
    return S_OK;
}

HRESULT GlDirect3D::CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat_,
                                    BOOL windowed) {
    (void)windowed;
    // Windowed and fullscreen get the same answer. The display must be X8R8G8B8, while the back
    // buffer may also carry alpha.
    if (adapter != 0 || type != D3DDEVTYPE_HAL || !displayFormat(adapterFormat) ||
        !backBufferFormat(backBufferFormat_)) {
        return D3DERR_NOTAVAILABLE;
    }
    return S_OK;
}

HRESULT GlDirect3D::CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                                      D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) {
    (void)usage;
    if (adapter != 0 || type != D3DDEVTYPE_HAL || !displayFormat(adapterFormat)) {
        return D3DERR_NOTAVAILABLE;
    }
    if (resourceType == D3DRTYPE_TEXTURE || resourceType == D3DRTYPE_SURFACE ||
        resourceType == D3DRTYPE_VOLUMETEXTURE) {
        // Just the four 8-bit-per-channel layouts pass, so a depth or compressed format gets the
        // same refusal as an unlisted resource type.
        switch (checkFormat) {
        case D3DFMT_A8R8G8B8:
        case D3DFMT_X8R8G8B8:
        case D3DFMT_A8B8G8R8:
        case D3DFMT_X8B8G8R8:
            return S_OK;
        default:
            return D3DERR_NOTAVAILABLE;
        }
    }
    return D3DERR_NOTAVAILABLE;
}

void GlDirect3D::fillCaps(D3DCAPS9& caps) {
    // Clearing first makes each capability not set below read as zero, that is, unsupported.
    std::memset(&caps, 0, sizeof caps);
    caps.DeviceType = D3DDEVTYPE_HAL;
    caps.AdapterOrdinal = 0;
    caps.DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT;
    caps.TextureCaps = 0;  // no power-of-two limits
    caps.MaxTextureWidth = 8192;
    caps.MaxTextureHeight = 8192;
    caps.MaxVolumeExtent = 2048;
    caps.MaxStreams = 16;
    // The macros pack a stage tag above the major and minor numbers: vertex 3.0 becomes 0xFFFE0300
    // and pixel 3.0 becomes 0xFFFF0300. Callers compare against values built the same way.
    caps.VertexShaderVersion = D3DVS_VERSION(3, 0);
    caps.PixelShaderVersion = D3DPS_VERSION(3, 0);
    caps.PresentationIntervals = D3DPRESENT_INTERVAL_ONE | D3DPRESENT_INTERVAL_IMMEDIATE;
}

HRESULT GlDirect3D::GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) {
    if (!caps || adapter != 0 || type != D3DDEVTYPE_HAL) {
        return D3DERR_INVALIDCALL;
    }
    fillCaps(*caps);
    return S_OK;
}

HRESULT GlDirect3D::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviourFlags,
                                 D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device) {
    if (!device || !params || adapter != 0 || type != D3DDEVTYPE_HAL) {
        return D3DERR_INVALIDCALL;
    }
    *device = nullptr;
    // The window in the parameters wins, and the focus window is the fallback when that one is
    // null.
    HWND target = params->hDeviceWindow ? params->hDeviceWindow : focusWindow;
    Window* window = Window::fromHandle(target);
    // A handle that maps to no Window, or to one of another kind, is refused before GL work
    // starts. The caller's pointer is already null by then.
    if (!window || window->kind() != Window::MAIN) {
        core::logMessage("ERROR: %s(): %s", "platform::GlDirect3D::CreateDevice", "no device window");
        return D3DERR_INVALIDCALL;
    }
    GlDevice* created = GlDevice::create(window, behaviourFlags, *params);
    if (!created) {
        return D3DERR_NOTAVAILABLE;
    }
    *device = created;
    return S_OK;
}

}  // namespace platform
