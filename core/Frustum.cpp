/*
 * Derives the view volume's corners from the camera axes, then its planes from triples of those
 * corners. build() uses the near corners alone; farDistance moves corners 4 to 7, which no plane
 * reads.
 */
#include "core/Frustum.h"

#include "core/Geometry.h"

namespace core {

namespace {

Vec3f locCorners[8];

Plane locPlane(const Vec3f& a, const Vec3f& b, const Vec3f& c, const Vec3f& onPlane) {
    Plane plane;
    plane.normal = triangleNormal(a, b, c);
    // Makes normal . p + d zero at onPlane.
    plane.d = -plane.normal.dot(onPlane);
    return plane;
}

}  // namespace

const Vec3f* frustumCorners(const Vec3f& right, const Vec3f& up, const Vec3f& forward, const Vec3f& eye,
                            float nearDistance, float farDistance, float aspect) {
    const Vec3f side = right.scale(aspect);
    // Order: bottom left, top left, top right, bottom right. At distance 1 with aspect 2, corner 0
    // is eye + forward - up - 2 * right.
    const Vec3f directions[4] = {
        forward.sub(up).sub(side),
        forward.add(up).sub(side),
        forward.add(up).add(side),
        forward.sub(up).add(side),
    };
    for (int i = 0; i < 4; ++i) {
        locCorners[i] = eye.add(directions[i].scale(nearDistance));
        locCorners[i + 4] = eye.add(directions[i].scale(farDistance));
    }
    return locCorners;
}

void Frustum::build(const Vec3f& right, const Vec3f& up, const Vec3f& forward, const Vec3f& eye, float nearDistance,
                    float farDistance, float aspect) {
    const Vec3f* c = frustumCorners(right, up, forward, eye, nearDistance, farDistance, aspect);
    // The corner order turns the normals inwards when right x up points along forward; a mirrored
    // basis would turn them outwards.
    planes[NEAR] = locPlane(c[2], c[1], c[0], c[2]);
    planes[LEFT] = locPlane(eye, c[1], c[0], eye);
    planes[RIGHT] = locPlane(eye, c[3], c[2], eye);
    planes[BOTTOM] = locPlane(eye, c[0], c[3], eye);
    planes[TOP] = locPlane(eye, c[2], c[1], eye);
}

bool Frustum::contains(const Vec3f& p) const {
    for (const Plane& plane : planes) {
        if (plane.distance(p) < 0.0f) {
            return false;
        }
    }
    return true;
}

}  // namespace core
