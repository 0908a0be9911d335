#pragma once
// A plain 4-component float vector, (0, 0, 0, 0) by default.

namespace core {

struct Vec4f {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    Vec4f add(const Vec4f& b) const { return {x + b.x, y + b.y, z + b.z, w + b.w}; }
    Vec4f sub(const Vec4f& b) const { return {x - b.x, y - b.y, z - b.z, w - b.w}; }
    Vec4f scale(float f) const { return {x * f, y * f, z * f, w * f}; }
    bool operator==(const Vec4f&) const = default;
};

}  // namespace core
