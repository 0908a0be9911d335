#pragma once
// Two key frames of a blend mesh and the blend factor between them.

#include <cstdint>

namespace dwek::vc {

struct BlendFrames {
    std::uint32_t from = 0;
    std::uint32_t to = 0;
    float t = 0.0f;
};

}  // namespace dwek::vc
