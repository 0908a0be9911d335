#pragma once
// The six 2D draw modes.

namespace dxut::soft {

enum class BlendMode : int {
    OPAQUE = 0,
    ADDITIVE = 1,
    INVERSE_MODULATE = 2,
    ALPHA = 3,
    ALPHA_TEST = 4,
    ALPHA_TEST_NO_DEPTH = 5,
};

}  // namespace dxut::soft
