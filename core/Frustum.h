#pragma once

#include "core/Plane.h"

namespace core {

// Five planes, normals pointing inwards: near, left, right, bottom, top (no
// far plane). A point is inside when every plane's distance is >= 0.
struct Frustum {
    enum { NEAR, LEFT, RIGHT, BOTTOM, TOP, PLANE_COUNT };
    Plane planes[PLANE_COUNT];

    // A 90-degree vertical opening widened horizontally by aspect.
    void build(const Vec3f& right, const Vec3f& up, const Vec3f& forward, const Vec3f& eye, float nearDistance,
               float farDistance, float aspect);
    bool contains(const Vec3f& p) const;
};

// The eight corners (0-3 at near, 4-7 at far) in one function-local static
// array that the next call overwrites.
const Vec3f* frustumCorners(const Vec3f& right, const Vec3f& up, const Vec3f& forward, const Vec3f& eye,
                            float nearDistance, float farDistance, float aspect);

}  // namespace core
