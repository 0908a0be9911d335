#pragma once

#include <cmath>

#include "core/Geometry.h"
#include "core/Vec3f.h"

// Short names for the vector operations the brush and placement code uses.
namespace zolde::world::vecops {

inline core::Vec3f make(float x, float y, float z) {
    return core::Vec3f{x, y, z};
}
inline core::Vec3f add(const core::Vec3f& a, const core::Vec3f& b) {
    return a.add(b);
}
inline core::Vec3f sub(const core::Vec3f& a, const core::Vec3f& b) {
    return a.sub(b);
}
inline core::Vec3f scale(const core::Vec3f& a, float f) {
    return a.scale(f);
}
inline float dot(const core::Vec3f& a, const core::Vec3f& b) {
    return a.dot(b);
}
inline core::Vec3f cross(const core::Vec3f& a, const core::Vec3f& b) {
    return a.cross(b);
}
// Sine and cosine of a texture or placement turn: the sine in single
// precision, the cosine through double and narrowed.
inline void turnSinCos(float angle, float& s, float& c) {
    s = std::sin(angle);
    c = float(std::cos(double(angle)));
}
inline bool equal(const core::Vec3f& a, const core::Vec3f& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

}  // namespace zolde::world::vecops
