#pragma once
// The present parameters the tools and tests that draw without the shell
// create their GL devices with.

#include "platform/d3d9/D3D9.h"

namespace platform {

// A windowed back buffer of that size with a 24-bit depth and 8-bit stencil
// buffer, presented at once.
D3DPRESENT_PARAMETERS windowedParameters(HWND window, UINT width, UINT height);

}  // namespace platform
