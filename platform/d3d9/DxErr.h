#pragma once
// Names and descriptions of the result codes the layer returns, for log
// lines ("%s:%s" of both). An unknown code gets its number as its name.

#include "platform/d3d9/D3D9.h"

// "D3DERR_INVALIDCALL" for D3DERR_INVALIDCALL.
const char* DXGetErrorString(HRESULT hr);
// A short sentence on what the code means.
const char* DXGetErrorDescription(HRESULT hr);
