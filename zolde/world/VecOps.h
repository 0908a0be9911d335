#pragma once

#include <cmath>

#include "core/Vec3f.h"

// Small single-precision helpers shared by the brush code, written out so
// the order of operations (and with it every rounded result) is fixed.
namespace zolde::world::vecops {

inline core::Vec3f make(float x, float y, float z)
{
	core::Vec3f v;
	v.x = x;
	v.y = y;
	v.z = z;
	return v;
}
inline core::Vec3f add(const core::Vec3f& a, const core::Vec3f& b) { return make(a.x + b.x, a.y + b.y, a.z + b.z); }
inline core::Vec3f sub(const core::Vec3f& a, const core::Vec3f& b) { return make(a.x - b.x, a.y - b.y, a.z - b.z); }
inline core::Vec3f scale(const core::Vec3f& a, float f) { return make(a.x * f, a.y * f, a.z * f); }
inline float dot(const core::Vec3f& a, const core::Vec3f& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline core::Vec3f cross(const core::Vec3f& a, const core::Vec3f& b)
{
	return make(a.y * b.z - b.y * a.z, b.x * a.z - a.x * b.z, b.y * a.x - a.y * b.x);
}
inline core::Vec3f normalized(const core::Vec3f& a)
{
	float length = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
	if (length == 0.0f)
		return make(0.0f, 0.0f, 0.0f);
	return scale(a, 1.0f / length);
}
// Unit normal of the triangle (a, b, c), (b - a) x (c - a); zero stays zero.
inline core::Vec3f triangleNormal(const core::Vec3f& a, const core::Vec3f& b, const core::Vec3f& c)
{
	return normalized(cross(sub(b, a), sub(c, a)));
}
// Sine and cosine of a texture or placement turn: the sine in single
// precision, the cosine through double and narrowed.
inline void turnSinCos(float angle, float& s, float& c)
{
	s = std::sin(angle);
	c = float(std::cos(double(angle)));
}
inline bool equal(const core::Vec3f& a, const core::Vec3f& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

} // namespace zolde::world::vecops
