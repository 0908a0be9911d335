/*
 * Holds the exact box test behind RayHit::testBox, and sends the ceiling and floor slabs through
 * it, so one RayHit passed to several casts ends with the nearest surface.
 */
#include "model/RayHit.h"

#include <cmath>

#include "core/Geometry.h"

namespace dwek::model {

void RayHit::_testBoxNear(const core::Aabb& box, const core::Vec3f& from, const core::Vec3f& to, void* what,
                          const char* kind) {
    core::Intersection result;
    // A result of 1 counts as a miss.
    if (core::rayVsAabb(box, from, to - from, result) == 1) {
        return;
    }
    offer(from, result.point, result.normal, what, kind);
}

// From y 8 straight up to y 20, the hit is at y 16, distance 8.
void rayCastCeiling(const core::Vec3f& from, const core::Vec3f& to, RayHit& hit) {
    hit.testBox(core::Aabb{core::Vec3f{0.0f, 16.0f, 0.0f}, core::Vec3f{528.0f, 32.0f, 528.0f}}, from, to, nullptr,
                "ceiling");
}

void rayCastFloor(const core::Vec3f& from, const core::Vec3f& to, RayHit& hit) {
    hit.testBox(core::Aabb{core::Vec3f{0.0f, -16.0f, 0.0f}, core::Vec3f{528.0f, 0.0f, 528.0f}}, from, to, nullptr,
                "floor");
}

}  // namespace dwek::model
