#include "model/RayHit.h"

#include <cmath>

#include "core/Geometry.h"

namespace dwek::model {

bool RayHit::offer(const core::Vec3f& from, const core::Vec3f& at, const core::Vec3f& n,
                   void* what, const char* kind) {
  const float d = (at - from).length();
  if (!(d < distance)) {
    return false;
  }
  distance = d;
  point = at;
  normal = n;
  entity = what;
  material = kind;
  hit = true;
  return true;
}

void RayHit::testBox(const core::Aabb& box, const core::Vec3f& from, const core::Vec3f& to,
                     void* what, const char* kind) {
  // A segment whose bounds stay clear of the box, with a margin far above
  // any rounding, cannot touch it: most tests end here.
  constexpr float MARGIN = 0.01f;
  if (std::fmax(from.x, to.x) < box.min.x - MARGIN || std::fmin(from.x, to.x) > box.max.x + MARGIN ||
      std::fmax(from.z, to.z) < box.min.z - MARGIN || std::fmin(from.z, to.z) > box.max.z + MARGIN ||
      std::fmax(from.y, to.y) < box.min.y - MARGIN || std::fmin(from.y, to.y) > box.max.y + MARGIN) {
    return;
  }
  core::Intersection result;
  if (core::rayVsAabb(box, from, to - from, result) == 1) {
    return;
  }
  offer(from, result.point, result.normal, what, kind);
}

void rayCastCeiling(const core::Vec3f& from, const core::Vec3f& to, RayHit& hit) {
  hit.testBox(core::Aabb{core::Vec3f{0.0f, 16.0f, 0.0f}, core::Vec3f{528.0f, 32.0f, 528.0f}}, from, to,
              nullptr, "ceiling");
}

void rayCastFloor(const core::Vec3f& from, const core::Vec3f& to, RayHit& hit) {
  hit.testBox(core::Aabb{core::Vec3f{0.0f, -16.0f, 0.0f}, core::Vec3f{528.0f, 0.0f, 528.0f}}, from, to,
              nullptr, "floor");
}

}  // namespace dwek::model
