/*
 * Holds the vector arithmetic in named methods, with the operators forwarding to them so that each
 * formula exists once. Except for set, the methods leave their operands unchanged.
 */
#pragma once
// A plain 2-component float vector.

#include "core/Vec3f.h"

#include <cmath>

namespace core {

struct Vec2f {
    float x = 0.0f;
    float y = 0.0f;

    Vec2f add(const Vec2f& b) const { return {x + b.x, y + b.y}; }
    Vec2f sub(const Vec2f& b) const { return {x - b.x, y - b.y}; }
    // The difference of the first two components of two 3-vectors.
    static Vec2f sub(const Vec3f& a, const Vec3f& b) { return {a.x - b.x, a.y - b.y}; }
    Vec2f scale(float f) const { return {x * f, y * f}; }
    Vec2f negate() const { return {-x, -y}; }
    float dot(const Vec2f& b) const { return x * b.x + y * b.y; }
    float length() const { return std::sqrt(x * x + y * y); }
    // Divided by its length; a zero-length vector gives (0, 0).
    Vec2f normalized() const {
        const float len = length();
        // Without this test, 1 / 0 would give infinity and 0 times that NaN. For (3, 4), len is 5
        // and the result about (0.6, 0.8).
        if (len == 0.0f) {
            return {0.0f, 0.0f};
        }
        const float inv = 1.0f / len;
        return {x * inv, y * inv};
    }
    // Returns a copy, so changing the result does not change this vector.
    Vec2f set(float nx, float ny) {
        x = nx;
        y = ny;
        return *this;
    }

    Vec2f operator+(const Vec2f& b) const { return add(b); }
    Vec2f operator-(const Vec2f& b) const { return sub(b); }
    Vec2f operator-() const { return negate(); }
    Vec2f operator*(float f) const { return scale(f); }
    // Exact comparison per component: 0 equals -0, and a NaN makes a vector unequal even to
    // itself.
    bool operator==(const Vec2f&) const = default;
};

// A comparison with NaN is false, so b's component is taken when either one is NaN.
inline Vec2f componentMin(const Vec2f& a, const Vec2f& b) {
    return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y};
}
inline Vec2f componentMax(const Vec2f& a, const Vec2f& b) {
    return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y};
}

}  // namespace core
