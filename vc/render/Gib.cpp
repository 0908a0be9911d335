/*
 * Spawns, moves, draws and deletes pieces of debris that are linked in one list, walked through
 * head and next. updateAll applies gravity, slides pieces along what they hit and leaves blood
 * puffs behind moving ones. renderAll also ends lives: without GIBS_STAY, a piece outside the view
 * is deleted, so how long one lasts depends on the camera.
 */
#include "vc/render/Gib.h"

#include <new>

#include "model/Measures.h"
#include "model/RayHit.h"
#include "model/State.h"
#include "vc/flow/Settings.h"
#include "vc/render/Camera.h"
#include "vc/render/Spark.h"
#include "vc/render/XSoftMesh.h"
#include "vc/world/PresentationRandom.h"

namespace dwek::vc {

constant::Float Gib::BLOOD_INTERVAL("BLOOD_INTERVAL", constant::unit::SECONDS, 0.03f);
namespace {
constant::Float SMOKE_INTERVAL("SMOKE_INTERVAL", constant::unit::SECONDS, 0.25f);
constant::Float SMOKE_VECTOR_Y("SMOKE_VECTOR_Y", constant::unit::METERS_PER_SEC, 128.0f);
}  // namespace
constant::Float Gib::GIB_Y_OFFSET("GIB_Y_OFFSET", constant::unit::METERS, 0.25f);
constant::Bool Gib::BLOOD_ENABLE("BLOOD_ENABLE", constant::unit::BOOLEAN, true);
namespace {
constant::Bool SMOKE_ENABLE("SMOKE_ENABLE", constant::unit::BOOLEAN, true);
constant::Float SMOKE_START_ASPECT("SMOKE_START_ASPECT", constant::unit::METERS, 4.0f);
constant::Float SMOKE_END_ASPECT("SMOKE_END_ASPECT", constant::unit::METERS, 8.0f);
constant::Float SMOKE_RANDOM_VECTOR_RANGE("SMOKE_RANDOM_VECTOR_RANGE", constant::unit::METERS, 4.0f);
constant::Float BLOOD_START_ASPECT("BLOOD_START_ASPECT", constant::unit::METERS, 2.0f);
constant::Float BLOOD_END_ASPECT("BLOOD_END_ASPECT", constant::unit::METERS, 4.0f);
constant::Float BLOOD_RANDOM_VECTOR_RANGE("BLOOD_RANDOM_VECTOR_RANGE", constant::unit::METERS, 8.0f);

// Every gib ever made takes the next id.
std::uint32_t locNextId = 0;
}  // namespace

// The two kinds are built from the constants above and must stay below them, since statics in one
// source file are initialised in order of definition.
const Smoke::Kind Gib::SMOKE = {
    SMOKE_START_ASPECT, SMOKE_END_ASPECT, SMOKE_RANDOM_VECTOR_RANGE, {0.0f, 0.0f, 0.25f, 0.25f}, false};
const Smoke::Kind Gib::BLOOD = {
    BLOOD_START_ASPECT, BLOOD_END_ASPECT, BLOOD_RANDOM_VECTOR_RANGE, {0.25f, 0.0f, 0.75f, 0.5f}, true};

void Gib::spawn(const core::Vec3f& at) {
    for (unsigned i = 0; i < BURST; ++i) {
        Gib* gib = new (std::nothrow) Gib(locNextId++, at);
        // A failed allocation costs only this piece; the rest of the burst goes on.
        if (!gib) {
            continue;
        }
        // Each velocity component falls in -50 to 50 and the spin in 1 to 20.
        gib->myVelocity.z = locUnit() * 100.0f - 50.0f;
        gib->myVelocity.y = locUnit() * 100.0f - 50.0f;
        gib->myVelocity.x = locUnit() * 100.0f - 50.0f;
        gib->mySpin = locUnit() * 19.0f + 1.0f;
    }
}

void Gib::updateAll(const model::State& state, const core::Vec3f& listener, IGibImpacts& impacts) {
    const float now = state.now();
    for (Gib* gib = head(); gib; gib = gib->next()) {
        if (!gib->myMoving) {
            continue;
        }
        // Gravity changes the velocity before the move, so it already counts in this tick's step.
        gib->myVelocity.y -= 100.0f / model::TICKS_PER_SECOND;
        const core::Vec3f old = gib->myPosition;
        gib->myPosition += model::perTick(gib->myVelocity);
        model::RayHit hit;
        particleHit(state, old, gib->myPosition, hit);
        if (hit.hit) {
            // Puts the piece back at the hit point and lifts it slightly along the normal, so the
            // next step does not start on the surface itself.
            gib->myPosition = hit.point + hit.normal * 0.01f;
            // Removes the part of the velocity along the normal, so pieces slide and do not
            // bounce. With normal (0, 1, 0), (3, -20, 4) becomes (3, 0, 4). The drag below then
            // slows x and z.
            gib->myVelocity -= hit.normal * hit.normal.dot(gib->myVelocity);
            gib->myVelocity.x -= gib->myVelocity.x * 12.0f / model::TICKS_PER_SECOND;
            gib->myVelocity.z -= gib->myVelocity.z * 12.0f / model::TICKS_PER_SECOND;
            if (gib->myVelocity.length() < 1.0f) {
                gib->myMoving = false;
                gib->myTouching = true;
            } else if (!gib->myTouching) {
                gib->mySpin *= 0.5f;
                impacts.playGib(listener, gib->myPosition);
                gib->myTouching = true;
            }
        } else {
            gib->myTouching = false;
        }
        gib->myAngle += gib->mySpin / model::TICKS_PER_SECOND;
        // At most one puff leaves per tick, even when the interval is shorter than a tick.
        if (BLOOD_ENABLE.myValue && now > gib->myNextBlood) {
            Smoke::burst(1, BLOOD, now, gib->myPosition, nullptr);
            gib->myNextBlood = now + BLOOD_INTERVAL.myValue;
        }
    }
}

void Gib::uvRect(std::uint32_t id, float uv[4]) {
    // Uses the first 15 cells of a 4 by 4 atlas. Id 21 gives cell 6, which is column 2, row 1: u
    // 0.5 to 0.75, v 0.25 to 0.5.
    const std::uint32_t cell = id % 15;
    uv[0] = static_cast<float>(cell % 4) * 0.25f;
    uv[1] = static_cast<float>(cell / 4 % 4) * 0.25f;
    uv[2] = uv[0] + 0.25f;
    uv[3] = uv[1] + 0.25f;
}

void Gib::renderAll(const Camera& camera, std::uint32_t options, XSoftMesh& mesh) {
    for (Gib* gib = head(); gib;) {
        // The next pointer is read first because the piece may be deleted below.
        Gib* next = gib->next();
        if (camera.cullSphere(gib->myPosition, 2.0f)) {
            if (!(options & Settings::GIBS_STAY)) {
                delete gib;
            }
            gib = next;
            continue;
        }
        float uv[4];
        uvRect(gib->myId, uv);
        // The sprite is raised by 4 * 0.25 = 1 unit at the default offset, while the cull test
        // uses the unraised position.
        mesh.addBillboard(4.0f, gib->myPosition + core::Vec3f{0.0f, 4.0f * GIB_Y_OFFSET.myValue, 0.0f}, camera,
                          gib->myAngle, uv);
        gib = next;
    }
}

void Gib::deleteAll() {
    // This ends only because deleting a piece also takes it off the list, which moves head on.
    while (head()) {
        delete head();
    }
}

}  // namespace dwek::vc
