#pragma once

#include "core/Aabb.h"
#include "core/Vec3f.h"

namespace dwek::model {

// The nearest hit collected by one or more casts.
struct RayHit {
    float distance = 3.4028235e38f;
    core::Vec3f point{0.0f, 0.0f, 0.0f};
    core::Vec3f normal{0.0f, 0.0f, 0.0f};
    // The door hit, null for everything else.
    void* entity = nullptr;
    // "wall", "core", "door_left", "door_right", "shields", "ceiling", "floor".
    const char* material = nullptr;
    bool hit = false;

    // Records a hit of the segment against the box when it is strictly nearer
    // than the hit recorded so far; a start inside the box counts (distance 0).
    [[gnu::always_inline]] void testBox(const core::Aabb& box, const core::Vec3f& from, const core::Vec3f& to,
                                        void* entity, const char* material) {
        // A segment whose bounds stay clear of the box, with a margin far above
        // any rounding, cannot touch it: most tests end here.
        constexpr float MARGIN = 0.01f;
        if (_maxBelow(from.x, to.x, box.min.x - MARGIN) || _minAbove(from.x, to.x, box.max.x + MARGIN) ||
            _maxBelow(from.z, to.z, box.min.z - MARGIN) || _minAbove(from.z, to.z, box.max.z + MARGIN) ||
            _maxBelow(from.y, to.y, box.min.y - MARGIN) || _minAbove(from.y, to.y, box.max.y + MARGIN)) {
            return;
        }
        _testBoxNear(box, from, to, entity, material);
    }
    // Records the hit when strictly nearer than the recorded one.
    bool offer(const core::Vec3f& from, const core::Vec3f& at, const core::Vec3f& n, void* what, const char* kind) {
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

private:
    // fmax(a, b) < m and fmin(a, b) > m, NaN cases included (fmax and fmin
    // take the other operand when one is NaN), without the library calls.
    static bool _maxBelow(float a, float b, float m) {
        const bool nanA = a != a;
        const bool nanB = b != b;
        return (a < m || nanA) && (b < m || nanB) && !(nanA && nanB);
    }
    static bool _minAbove(float a, float b, float m) {
        const bool nanA = a != a;
        const bool nanB = b != b;
        return (a > m || nanA) && (b > m || nanB) && !(nanA && nanB);
    }
    void _testBoxNear(const core::Aabb& box, const core::Vec3f& from, const core::Vec3f& to, void* entity,
                      const char* material);
};

// The slabs above the ceiling and below the floor.
void rayCastCeiling(const core::Vec3f& from, const core::Vec3f& to, RayHit& hit);
void rayCastFloor(const core::Vec3f& from, const core::Vec3f& to, RayHit& hit);

}  // namespace dwek::model
