#pragma once
// Image files decoded as the texture loader decodes them, for the tools that
// look at the archive's pictures without a device.

#include <cstdint>
#include <vector>

#include "platform/d3d9/D3D9.h"

namespace platform {

// 0xAARRGGBB texels, top row first; false for a file the loader cannot read.
bool decodeImageFile(const void* data, UINT size, std::vector<std::uint32_t>& texels, UINT& width, UINT& height);

}  // namespace platform
