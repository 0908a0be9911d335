#pragma once
// Segment, sweep and box tests. A movement or a shot is a start point and a
// delta (or an end point); hits are reported with t in [0, 1] along it.

#include "core/Aabb.h"
#include "core/Intersection.h"
#include "core/Plane.h"
#include "core/Vec2f.h"

namespace core {

// normalize((b - a) x (c - b)); a degenerate triangle gives zero.
Vec3f triangleNormal(const Vec3f& a, const Vec3f& b, const Vec3f& c);

// Front faces only (delta . normal < 0); t in [0, 1].
bool segmentVsPlane(const Plane& plane, const Vec3f& start, const Vec3f& delta, Intersection& hit);

// Slab test: 0 when the start is inside (point = start, normal 0), 1 on a
// miss, 2 on a hit with the face normal.
int rayVsAabb(const Aabb& box, const Vec3f& start, const Vec3f& delta, Intersection& hit);

// First time t at which a circle / sphere of the radius moving from start
// to end touches the point; "within" is strictly closer than the radius.
// The root is not limited to [0, 1]; callers check it.
bool sweepCircleVsPoint(const Vec2f& start, const Vec2f& end, float radius, const Vec2f& point, float& t);
bool sweepSphereVsPoint(const Vec3f& start, const Vec3f& end, float radius, const Vec3f& point, float& t);

// A moving point against a vertical cylinder of the radius standing on the
// edge base (its y is the bottom) and rising by height; sides, then caps.
bool sweepCylinderVsEdge(const Vec3f& base, const Vec3f& start, const Vec3f& end, float radius, float height,
                         Intersection& hit);

}  // namespace core
