#include "core/BlinkFrame.h"

#include <cmath>

namespace core {

std::uint32_t blinkFrame(std::uint32_t n, float time, float rate) {
    if (rate == 0.0f || n == 0) {
        return 0;
    }
    const float product = time * rate;
    // Negative or NaN products have no frame: converting them to unsigned
    // would be undefined; an infinite one has no whole part.
    if (!(product >= 0.0f) || std::isinf(product)) {
        return 0;
    }
    if (product < 4294967296.0f) {
        return static_cast<std::uint32_t>(product) % n;
    }
    // Beyond 32 bits a float is a whole number already.
    return static_cast<std::uint32_t>(std::fmod(static_cast<double>(product), static_cast<double>(n)));
}

}  // namespace core
