#pragma once

#include <cstdint>
#include <map>

#include "core/String.h"

namespace dwek::vc::anvil {

// Mean colour 0xAARRGGBB of the 24-bit TGA "<name>.tga"; 0 when it cannot be read.
uint32_t averageTgaColour(const char* name);

// Emit texture name -> light colour, each image read once per build.
class ColourCache {
public:
    uint32_t get(const char* name);
    void clear() { myColours.clear(); }

    std::map<core::String, uint32_t> myColours;
};

}  // namespace dwek::vc::anvil
