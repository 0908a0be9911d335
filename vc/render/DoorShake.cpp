/*
 * Turns the time since a door's last damage into a shrinking random offset, with a separate draw
 * for each axis.
 */
#include "vc/render/DoorShake.h"

#include "model/Door.h"
#include "vc/world/PresentationRandom.h"

namespace dwek::vc {

constant::Float DoorShake::SHAKE_TIME("SHAKE_TIME", constant::unit::SECONDS, 0.5f);
constant::Float DoorShake::SHAKE_RANGE("SHAKE_RANGE", constant::unit::METERS, 0.1f);

namespace {

// A signed unit value in [-1, 1), in steps of 0.0002.
float signedUnit() {
    return locUnit() * 2.0f - 1.0f;
}

}  // namespace

core::Vec3f DoorShake::offset(float now, const model::Door& door) {
    const float t = now - door.myLastDamageTime;
    if (!(SHAKE_TIME.myValue > t)) {
        return {0.0f, 0.0f, 0.0f};
    }
    const float x = signedUnit();
    const float y = signedUnit();
    const float z = signedUnit();
    // With the defaults, 0.25 seconds after a hit the range is 0.1 * (1 - 0.25 / 0.5) = 0.05.
    const float k = SHAKE_RANGE.myValue * (1.0f - t / SHAKE_TIME.myValue);
    return {x * k, y * k, z * k};
}

}  // namespace dwek::vc
