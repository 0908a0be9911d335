/*
 * Runs the ceiling guns, which the SENTRIES map owns by cell. On each tick updateAll steps them in
 * cell order: a loaded gun whose fire interval has passed looks for a beast in range and in view,
 * holds fire if a marine stands in the line, and otherwise turns its joints and raises
 * onSentryFired. A new gun has no ammunition and stays idle until State::onCoreDone loads it.
 */
#include "model/Sentry.h"

#include <cmath>

#include "core/Geometry.h"
#include "core/PitchYaw.h"
#include "model/BeastBase.h"
#include "model/Grid.h"
#include "model/IEventTarget.h"
#include "model/RayHit.h"
#include "model/State.h"

namespace dwek::model {

std::map<uint32_t, std::unique_ptr<Sentry>> SENTRIES;

constant::UnsignedInt Sentry::AMMO("AMMO", constant::unit::COUNT, 250u);

namespace {

// Joint offsets, each in the frame of the joints before it.
const core::Vec3f YAW_OFFSET{0.0f, -2.0327301f, 0.004424f};
const core::Vec3f PITCH_OFFSET{0.0f, -0.88446f, 0.020509f};
const core::Vec3f MUZZLE_OFFSET{0.013085f, -0.109278f, 1.863289f};

// Turns about the y axis: a quarter turn takes (0, 0, 1) to (1, 0, 0).
core::Vec3f turnYaw(const core::Vec3f& v, float yaw) {
    const float c = std::cos(yaw);
    const float s = std::sin(yaw);
    return core::Vec3f{v.x * c + v.z * s, v.y, v.z * c - v.x * s};
}

// Turns about the x axis, positive downwards: a quarter turn takes (0, 0, 1) to (0, -1, 0).
core::Vec3f turnPitch(const core::Vec3f& v, float pitch) {
    const float c = std::cos(pitch);
    const float s = std::sin(pitch);
    return core::Vec3f{v.x, v.y * c - v.z * s, v.z * c + v.y * s};
}

}  // namespace

Sentry* Sentry::create(uint32_t cell) {
    auto sentry = std::make_unique<Sentry>(cell);
    Sentry* raw = sentry.get();
    // A second create for the same cell frees the earlier gun, so old pointers to it dangle.
    SENTRIES[cell] = std::move(sentry);
    return raw;
}

Sentry* Sentry::find(uint32_t cell) {
    const auto it = SENTRIES.find(cell);
    return it == SENTRIES.end() ? nullptr : it->second.get();
}

void Sentry::deleteAll() {
    SENTRIES.clear();
}

core::Vec3f Sentry::jointPosition(uint32_t joints) const {
    const core::Vec3f c = cellCenter(myCell);
    core::Vec3f p{c.x, 16.0f, c.z};
    if (joints == 0) {
        return p;
    }
    p = core::Vec3f{p.x + YAW_OFFSET.x, p.y + YAW_OFFSET.y, p.z + YAW_OFFSET.z};
    if (joints == 1) {
        return p;
    }
    core::Vec3f arm = PITCH_OFFSET;
    if (joints >= 3) {
        // Pitch comes before yaw because the barrel tilts inside the turned frame. With both
        // angles 0 the muzzle is at about y 12.97, 1.89 from the centre along z.
        const core::Vec3f m = turnPitch(MUZZLE_OFFSET, myPitch);
        arm = core::Vec3f{arm.x + m.x, arm.y + m.y, arm.z + m.z};
    }
    const core::Vec3f turned = turnYaw(arm, myYaw);
    return core::Vec3f{p.x + turned.x, p.y + turned.y, p.z + turned.z};
}

uint32_t Sentry::rollDamage() {
    return WEAPONS[myWeaponClass].rollDamage();
}

core::Vec3f Sentry::position() const {
    return cellCenter(myCell);
}

void Sentry::updateAll(State& state, IEventTarget& target) {
    // By key, so a listener that changes the map never leaves this loop on a
    // freed node.
    const uint32_t serial = state.myMissionSerial;
    for (auto it = SENTRIES.begin(); it != SENTRIES.end();) {
        const uint32_t cell = it->first;
        it->second->_update(state, target);
        if (!state.isSameMission(serial)) {
            return;
        }
        // Finds the next key even if this cell was erased during the step.
        it = SENTRIES.upper_bound(cell);
    }
}

void Sentry::_update(State& state, IEventTarget& target) {
    const float now = state.now();
    myBlockedByHero = false;
    if (myAmmunition == 0 || !(now > myNextFireTime)) {
        return;
    }
    const core::Vec3f c = cellCenter(myCell);
    // Sight is tested from mid-height below the gun, not from the muzzle.
    const core::Vec3f eye{c.x, 8.0f, c.z};
    const MissionTimes* times = state.missionTimes();

    // The first visible beast in id order, not the nearest.
    const BeastBase* aimed = nullptr;
    for (const auto& [id, beast] : BEASTS) {
        if (!((beast->myPosition - eye).length() < RANGE)) {
            continue;
        }
        RayHit hit;
        state.myGrid.rayCast(times, now, CAST_DOORS | CAST_CORES, eye, beast->myPose.myAimPoint, hit);
        if (!hit.hit) {
            aimed = beast.get();
            break;
        }
    }
    if (!aimed) {
        return;
    }
    myTargetPoint = aimed->myPose.myAimPoint;

    // Kept level at y 8, so a marine with his feet at y 0 and a height of 9 blocks it whatever the
    // gun's pitch.
    const core::Vec3f lineEnd{myTargetPoint.x, 8.0f, myTargetPoint.z};
    for (const Hero& hero : state.myHeroes) {
        core::Intersection touch;
        if (core::sweepCylinderVsEdge(hero.myPosition, eye, lineEnd, HERO_RADIUS, HERO_HEIGHT, touch)) {
            // Neither ammunition nor the fire time changes, so the gun tries again next tick.
            myBlockedByHero = true;
            return;
        }
    }

    const core::Vec3f direction = (myTargetPoint - jointPosition(2)).normalized();
    core::PitchYaw angles;
    angles.fromDirection(direction);
    // Set before the event, because muzzlePosition() reads both angles.
    myYaw = angles.yaw;
    myPitch = angles.pitch;
    const uint32_t serial = state.myMissionSerial;
    target.onSentryFired(this, muzzlePosition(), direction);
    // If the mission ended, this gun has been deleted and its fields must not be touched.
    if (!state.isSameMission(serial)) {
        return;
    }
    --myAmmunition;
    myLastFireTime = now;
    myNextFireTime = now + WEAPONS[myWeaponClass].myFireInterval;
}

}  // namespace dwek::model
