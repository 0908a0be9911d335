#pragma once
// An orientation as pitch (about x, positive looks up) and yaw (about y;
// 0 looks along +z, positive turns towards +x), in radians.

#include "core/Vec3f.h"

namespace core {

struct PitchYaw {
    float pitch = 0.0f;
    float yaw = 0.0f;

    // Rotates in place: pitch about x first, then yaw about y. An angle that
    // is exactly 0 skips its step, so (0, 0) leaves the vector bit-for-bit.
    void rotate(Vec3f& v) const;
    Vec3f transform(const Vec3f& v) const;

    Vec3f right() const;
    Vec3f up() const;
    Vec3f forward() const;

    // yaw = atan2(x, z), pitch = atan2(y, -|(x, z)|) + pi; a horizontal
    // direction gives pitch 2 pi, which rotates as 0.
    void fromDirection(const Vec3f& direction);
};

}  // namespace core
