/*
 * Turns two angles into vector rotations. transform copies its input and sends it through rotate,
 * and the three axis getters send a unit axis through transform, so one routine defines the whole
 * convention.
 */
#include "core/PitchYaw.h"

#include <cmath>

namespace core {

void PitchYaw::rotate(Vec3f& v) const {
    if (pitch != 0.0f) {
        const float c = std::cos(pitch);
        const float s = std::sin(pitch);
        // Both results are computed before either is stored, since each needs the old y and z.
        const float y = v.y * c + v.z * s;
        const float z = v.z * c - v.y * s;
        v.y = y;
        v.z = z;
    }
    if (yaw != 0.0f) {
        const float c = std::cos(yaw);
        const float s = std::sin(yaw);
        const float x = v.x * c + v.z * s;
        // This z is already pitched, so the order of the two steps matters. A yaw of pi/2 alone
        // takes (0, 0, 1) to about (1, 0, 0).
        const float z = v.z * c - v.x * s;
        v.x = x;
        v.z = z;
    }
}

Vec3f PitchYaw::transform(const Vec3f& v) const {
    Vec3f out = v;
    rotate(out);
    return out;
}

Vec3f PitchYaw::right() const {
    return transform({1.0f, 0.0f, 0.0f});
}

Vec3f PitchYaw::up() const {
    return transform({0.0f, 1.0f, 0.0f});
}

Vec3f PitchYaw::forward() const {
    return transform({0.0f, 0.0f, 1.0f});
}

void PitchYaw::fromDirection(const Vec3f& direction) {
    const float h = (direction.x == 0.0f && direction.z == 0.0f)
                        ? 0.0f
                        : std::sqrt(direction.x * direction.x + direction.z * direction.z);
    yaw = std::atan2(direction.x, direction.z);
    pitch = std::atan2(direction.y, -h) + 3.14159265f;
}

}  // namespace core
