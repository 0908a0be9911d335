#include "vc/anvil/Transform.h"

#include "zolde/world/VecOps.h"

namespace dwek::vc::anvil {

namespace {

// Turns in the x-z plane; the sines and cosines are not snapped to exact
// values, so a quarter turn leaves a tiny residue, as the level data expects.
core::Vec3f locTurn(uint8_t turns, const core::Vec3f& q) {
    float angle = float(turns) * 3.1415927f * 0.5f;
    if (turns == 0 || angle == 0.0f)
        return q;
    float s, c;
    zolde::world::vecops::turnSinCos(angle, s, c);
    float x = float(double(q.x) * c + double(q.z) * s);
    float z = float(double(q.z) * c - double(q.x) * s);
    return zolde::world::vecops::make(x, q.y, z);
}

}  // namespace

core::Vec3f transformPoint(uint8_t turns, float scale, const core::Vec3f& point, const core::Vec3f& p) {
    core::Vec3f q = locTurn(turns, zolde::world::vecops::scale(p, scale));
    return zolde::world::vecops::add(q, point);
}

core::Vec3f rotateVector(uint8_t turns, const core::Vec3f& v) {
    return locTurn(turns, v);
}

}  // namespace dwek::vc::anvil
