#pragma once
// What every render pass receives: the device of this frame, and an
// optional draw-statistics registry. Owns nothing.

#include "platform/d3d9/D3D9.h"

namespace dxut {

class DrawStatistics;

struct Device {
    DrawStatistics* myStatistics;
    IDirect3DDevice9* myDevice;
};

}  // namespace dxut
