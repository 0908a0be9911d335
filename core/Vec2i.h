#pragma once
// A plain 2-component signed 32-bit vector: window sizes, cursor positions,
// cell coordinates.

#include <cstdint>

namespace core {

struct Vec2i {
    std::int32_t x = 0;
    std::int32_t y = 0;

    Vec2i set(std::int32_t nx, std::int32_t ny) {
        x = nx;
        y = ny;
        return *this;
    }
    bool operator==(const Vec2i&) const = default;
};

}  // namespace core
