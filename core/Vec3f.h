#pragma once
// A plain 3-component float vector. The world is y-up: x and z span the
// floor plane. Operations return new values and never change operands.

#include <cmath>

namespace core {

struct Vec3f {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    Vec3f add(const Vec3f& b) const { return {x + b.x, y + b.y, z + b.z}; }
    Vec3f sub(const Vec3f& b) const { return {x - b.x, y - b.y, z - b.z}; }
    Vec3f scale(float f) const { return {x * f, y * f, z * f}; }
    Vec3f negate() const { return {-x, -y, -z}; }
    Vec3f cross(const Vec3f& b) const { return {y * b.z - b.y * z, b.x * z - x * b.z, b.y * x - y * b.x}; }
    float dot(const Vec3f& b) const { return x * b.x + y * b.y + z * b.z; }
    float length() const { return std::sqrt(x * x + y * y + z * z); }
    // Divided by its length; a zero-length vector gives (0, 0, 0).
    Vec3f normalized() const {
        const float len = length();
        if (len == 0.0f) {
            return {0.0f, 0.0f, 0.0f};
        }
        const float inv = 1.0f / len;
        return {x * inv, y * inv, z * inv};
    }
    // In place; a zero-length vector is left unchanged.
    void normalize() {
        const float len = length();
        if (len != 0.0f) {
            const float inv = 1.0f / len;
            x *= inv;
            y *= inv;
            z *= inv;
        }
    }
    Vec3f set(float nx, float ny, float nz) {
        x = nx;
        y = ny;
        z = nz;
        return *this;
    }

    Vec3f operator+(const Vec3f& b) const { return add(b); }
    Vec3f operator-(const Vec3f& b) const { return sub(b); }
    Vec3f operator-() const { return negate(); }
    Vec3f operator*(float f) const { return scale(f); }
    Vec3f& operator+=(const Vec3f& b) { return *this = add(b); }
    Vec3f& operator-=(const Vec3f& b) { return *this = sub(b); }
    Vec3f& operator*=(float f) { return *this = scale(f); }
    bool operator==(const Vec3f&) const = default;
};

// Per component; on a NaN component the second operand's.
inline Vec3f componentMin(const Vec3f& a, const Vec3f& b) {
    return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z};
}
inline Vec3f componentMax(const Vec3f& a, const Vec3f& b) {
    return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z};
}

}  // namespace core
