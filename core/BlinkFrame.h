#pragma once

#include <cstdint>

namespace core {

// The frame of a looping n-frame animation at `time`: 0 when rate (or n) is
// 0, else the integer part of time * rate modulo n. Negative or out-of-range
// products give frame 0 rather than an undefined conversion.
std::uint32_t blinkFrame(std::uint32_t n, float time, float rate);

}  // namespace core
