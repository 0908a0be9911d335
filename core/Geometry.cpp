/*
 * Solves where a moving point, circle or sphere meets planes, boxes, points and upright cylinders.
 * The sweeps share one quadratic, and the cylinder test builds on them: it sweeps a circle in the
 * xz plane for the side, then tries the two caps as planes. Results come back through the hit or t
 * argument, which has meaning only when the return value reports a hit or an inside start.
 */
#include "core/Geometry.h"

#include <cmath>

namespace core {

namespace {

// Shared by the circle and sphere sweeps: V = start - point, D = end - start.
template <class V>
bool locSweep(const V& start, const V& end, float radius, const V& point, float& t) {
    const float r2 = radius * radius;
    const V toStart = start.sub(point);
    // Without movement the quadratic's leading factor would be 0 and the division below invalid,
    // so only the distance counts.
    if (start == end) {
        if (toStart.dot(toStart) < r2) {
            t = 0.0f;
            return true;
        }
        return false;
    }
    if (toStart.dot(toStart) < r2) {
        t = 0.0f;
        return true;
    }
    const V toEnd = end.sub(point);
    if (toEnd.dot(toEnd) < r2) {
        t = 1.0f;
        return true;
    }
    // Solves |toStart + t * d| = radius for t. Moving from (-3, 0) to (3, 0) past the origin with
    // radius 1 gives a = 36, b = -36, c = 8 and disc = 144, so the roots are 1/3 and 2/3 and t is
    // 1/3.
    const V d = end.sub(start);
    const float a = d.dot(d);
    const float b = 2.0f * toStart.dot(d);
    const float c = toStart.dot(toStart) - r2;
    const float disc = b * b - 4.0f * a * c;
    // The whole line stays farther away than the radius.
    if (disc < 0.0f) {
        return false;
    }
    if (disc == 0.0f) {
        t = -b / (2.0f * a);
        return true;
    }
    const float root = std::sqrt(disc);
    const float t0 = (-b - root) / (2.0f * a);
    const float t1 = (-b + root) / (2.0f * a);
    t = t0 < t1 ? t0 : t1;
    return true;
}

// Ignores height and compares squares, which spares a root. A point exactly on the rim is outside.
bool locWithinRadiusXz(const Vec3f& p, const Vec3f& base, float radius) {
    const float dx = p.x - base.x;
    const float dz = p.z - base.z;
    return dx * dx + dz * dz < radius * radius;
}

}  // namespace

Vec3f triangleNormal(const Vec3f& a, const Vec3f& b, const Vec3f& c) {
    // Swapping two corners flips the normal, so callers must keep their winding order.
    return b.sub(a).cross(c.sub(b)).normalized();
}

bool segmentVsPlane(const Plane& plane, const Vec3f& start, const Vec3f& delta, Intersection& hit) {
    const float den = delta.dot(plane.normal);
    if (!(den < 0.0f)) {
        return false;  // back face, parallel (or NaN)
    }
    // From normal . (start + t * delta) + d = 0. For the floor y = 0, a start at y = 2 and a delta
    // of -4 give t = -2 / -4 = 0.5.
    const float t = -(start.dot(plane.normal) + plane.d) / den;
    if (t < 0.0f || t > 1.0f) {
        return false;
    }
    hit.point = start.add(delta.scale(t));
    hit.normal = plane.normal;
    return true;
}

int rayVsAabb(const Aabb& box, const Vec3f& start, const Vec3f& delta, Intersection& hit) {
    const float s[3] = {start.x, start.y, start.z};
    const float d[3] = {delta.x, delta.y, delta.z};
    const float lo[3] = {box.min.x, box.min.y, box.min.z};
    const float hi[3] = {box.max.x, box.max.y, box.max.z};

    int side[3];  // -1 below min, +1 above max, 0 in the middle
    float candidate[3] = {0.0f, 0.0f, 0.0f};
    bool inside = true;
    for (int i = 0; i < 3; ++i) {
        if (s[i] < lo[i]) {
            side[i] = -1;
            candidate[i] = lo[i];
            inside = false;
        } else if (s[i] > hi[i]) {
            side[i] = 1;
            candidate[i] = hi[i];
            inside = false;
        } else {
            side[i] = 0;
        }
    }
    if (inside) {
        hit.point = start;
        hit.normal = {0.0f, 0.0f, 0.0f};
        return 0;
    }

    float tPlane[3];
    for (int i = 0; i < 3; ++i) {
        // -1 marks an axis that is already within its range or has no movement; it loses to real
        // crossings and fails the range test below.
        tPlane[i] = (side[i] != 0 && d[i] != 0.0f) ? (candidate[i] - s[i]) / d[i] : -1.0f;
    }
    // The box is entered only once the last outside axis crosses its plane, so the largest t wins.
    // For the unit box, start (-1, -2, 0.5) and delta (3, 4, 0) give 1/3, 1/2 and -1: y wins, and
    // x is then 0.5, a hit.
    int axis = 0;
    for (int i = 1; i < 3; ++i) {
        if (tPlane[i] > tPlane[axis]) {
            axis = i;
        }
    }
    const float t = tPlane[axis];
    if (t < 0.0f || t > 1.0f) {
        return 1;
    }
    float p[3];
    for (int i = 0; i < 3; ++i) {
        if (i == axis) {
            // Takes the face coordinate itself, so rounding cannot move the point off the face.
            p[i] = candidate[i];
        } else {
            p[i] = s[i] + t * d[i];
            // Also rejects a start that lies outside on an axis without movement, which the choice
            // of axis skipped.
            if (p[i] < lo[i] || p[i] > hi[i]) {
                return 1;
            }
        }
    }
    float n[3] = {0.0f, 0.0f, 0.0f};
    // The side the start lies on is also the outward direction of the face.
    n[axis] = static_cast<float>(side[axis]);
    hit.point = {p[0], p[1], p[2]};
    hit.normal = {n[0], n[1], n[2]};
    return 2;
}

bool sweepCircleVsPoint(const Vec2f& start, const Vec2f& end, float radius, const Vec2f& point, float& t) {
    return locSweep(start, end, radius, point, t);
}

bool sweepSphereVsPoint(const Vec3f& start, const Vec3f& end, float radius, const Vec3f& point, float& t) {
    return locSweep(start, end, radius, point, t);
}

bool sweepCylinderVsEdge(const Vec3f& base, const Vec3f& start, const Vec3f& end, float radius, float height,
                         Intersection& hit) {
    float t = 0.0f;
    // The ground plane is xz, so z takes the place of y in the 2D sweep.
    if (!sweepCircleVsPoint({start.x, start.z}, {end.x, end.z}, radius, {base.x, base.z}, t) || t < 0.0f || t > 1.0f) {
        return false;
    }
    const Vec3f delta = end.sub(start);
    const Vec3f p = start.add(delta.scale(t));
    const float top = base.y + height;
    // The circle was met at a height between the caps, so this is a side hit and its normal is
    // horizontal.
    if (base.y <= p.y && p.y <= top) {
        Vec3f n = p.sub(base);
        n.y = 0.0f;
        hit.point = p;
        hit.normal = n.normalized();
        return true;
    }
    // With d = -top the plane equation is y - top = 0; the bottom cap below uses base.y - y = 0.
    const Plane topCap = {{0.0f, 1.0f, 0.0f}, -top};
    // The top needs downward and the bottom upward movement, so one segment cannot hit both and
    // returning here loses nothing.
    if (segmentVsPlane(topCap, start, delta, hit)) {
        return locWithinRadiusXz(hit.point, base, radius);
    }
    const Plane bottomCap = {{0.0f, -1.0f, 0.0f}, base.y};
    if (segmentVsPlane(bottomCap, start, delta, hit)) {
        return locWithinRadiusXz(hit.point, base, radius);
    }
    return false;
}

}  // namespace core
