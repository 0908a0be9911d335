/*
 * Fills a zeroed D3DPRESENT_PARAMETERS for a windowed device, leaving the fields it does not name
 * at zero; the immediate interval means presenting does not wait for vertical retrace.
 */
#include "platform/d3d9/WindowedParameters.h"

namespace platform {

D3DPRESENT_PARAMETERS windowedParameters(HWND window, UINT width, UINT height) {
    D3DPRESENT_PARAMETERS params = {};
    params.BackBufferWidth = width;
    params.BackBufferHeight = height;
    params.BackBufferFormat = D3DFMT_X8R8G8B8;
    params.Windowed = TRUE;
    params.EnableAutoDepthStencil = TRUE;
    params.AutoDepthStencilFormat = D3DFMT_D24S8;
    params.hDeviceWindow = window;
    params.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    return params;
}

}  // namespace platform
