/*
 * Simulates and draws bouncing sparks: burst allocates them into the class-wide list, updateAll
 * ages, moves and collides them through particleHit and reflect, and renderAll draws streaks from
 * their last step. Each updateAll call moves a spark by one tick however much time has passed, so
 * the number of calls sets the pace. It has to run before renderAll at the same clock time,
 * because the width of an expired spark would come out negative.
 */
#include "vc/render/Spark.h"

#include <new>

#include "model/Grid.h"
#include "model/Measures.h"
#include "model/RayHit.h"
#include "model/State.h"
#include "vc/render/Camera.h"
#include "vc/render/XSoftMesh.h"
#include "vc/world/PresentationRandom.h"

namespace dwek::vc {

constant::UnsignedInt Spark::BURST_NUM_INSTANCES("BURST_NUM_INSTANCES", constant::unit::COUNT, 16);
constant::Float Spark::MIN_TIME_TO_LIVE("MIN_TIME_TO_LIVE", constant::unit::SECONDS, 0.25f);
constant::Float Spark::MAX_TIME_TO_LIVE("MAX_TIME_TO_LIVE", constant::unit::SECONDS, 1.0f);
constant::Float Spark::MIN_SPEED("MIN_SPEED", constant::unit::METERS_PER_SEC, 8.0f);
constant::Float Spark::MAX_SPEED("MAX_SPEED", constant::unit::METERS_PER_SEC, 32.0f);
constant::Float Spark::GRAVITY("GRAVITY", constant::unit::METERS_PER_SEC2, -100.0f);
constant::Float Spark::MIN_ASPECT("MIN_ASPECT", constant::unit::METERS, 0.125f);
constant::Float Spark::MAX_ASPECT("MAX_ASPECT", constant::unit::METERS, 1.0f);
constant::Float Spark::LENGTH_SCALE("LENGTH_SCALE", constant::unit::MULTIPLIER, 4.0f);
constant::Float Spark::ENERGY_CONSERVATION("ENERGY_CONSERVATION", constant::unit::MULTIPLIER, 0.75f);

core::Vec3f reflect(const core::Vec3f& normal, const core::Vec3f& v) {
    // A v of (3, -4, 0) on the normal (0, 1, 0) has a dot product of -4, so 8 is added to y,
    // giving (3, 4, 0).
    return v - normal * (2.0f * v.dot(normal));
}

void particleHit(const model::State& state, const core::Vec3f& from, const core::Vec3f& to, model::RayHit& hit) {
    // The casts share one hit, so the caller passes a fresh one; updateAll makes one per spark and
    // step.
    model::rayCastCeiling(from, to, hit);
    model::rayCastFloor(from, to, hit);
    state.myGrid.rayCast(state.missionTimes(), state.now(), model::CAST_DOORS | model::CAST_CORES, from, to, hit);
}

const float* Spark::uvRect(std::uint32_t weaponClass) {
    // Static, so the returned pointer stays valid. Each rectangle spans 14/128 a side, with 2/128
    // between neighbours.
    static const float RECTS[4][4] = {
        {1.0f / 128, 33.0f / 128, 15.0f / 128, 47.0f / 128},
        {17.0f / 128, 33.0f / 128, 31.0f / 128, 47.0f / 128},
        {1.0f / 128, 49.0f / 128, 15.0f / 128, 63.0f / 128},
        {17.0f / 128, 49.0f / 128, 31.0f / 128, 63.0f / 128},
    };
    return RECTS[weaponClass < 4 ? weaponClass : 0];
}

void Spark::burst(std::uint32_t weaponClass, const core::Vec3f& at, float now) {
    for (std::uint32_t i = 0; i < BURST_NUM_INSTANCES.myValue; ++i) {
        Spark* spark = new (std::nothrow) Spark(weaponClass, at);
        if (!spark) {
            continue;
        }
        spark->myAspect = MIN_ASPECT.myValue + locUnit() * (MAX_ASPECT.myValue - MIN_ASPECT.myValue);
        // Kept beside the death time because lifetimes differ between sparks and renderAll divides
        // by it.
        spark->myTimeToLive =
            MIN_TIME_TO_LIVE.myValue + locUnit() * (MAX_TIME_TO_LIVE.myValue - MIN_TIME_TO_LIVE.myValue);
        spark->myDeath = now + spark->myTimeToLive;
        core::Vec3f d;
        d.x = locUnit() * 2.0f - 1.0f;
        d.y = locUnit() * 2.0f - 1.0f;
        d.z = locUnit() * 2.0f - 1.0f;
        d.normalize();
        spark->myVelocity = d * (MIN_SPEED.myValue + locUnit() * (MAX_SPEED.myValue - MIN_SPEED.myValue));
    }
}

void Spark::updateAll(const model::State& state) {
    const float now = state.now();
    for (Spark* spark = head(); spark;) {
        // Fetched first, as the spark may be deleted below.
        Spark* next = spark->next();
        if (now > spark->myDeath) {
            delete spark;
            spark = next;
            continue;
        }
        spark->myVelocity.y += GRAVITY.myValue / model::TICKS_PER_SECOND;
        spark->myPrevious = spark->myPosition;
        spark->myPosition += model::perTick(spark->myVelocity);
        model::RayHit hit;
        particleHit(state, spark->myPrevious, spark->myPosition, hit);
        if (hit.hit) {
            // Lifts the spark off the surface so that the next step's ray starts clear of it.
            spark->myPosition = hit.point + hit.normal * 0.01f;
            // The factor scales speed, not its square: 20 before the bounce is 15 after it.
            spark->myVelocity = reflect(hit.normal, spark->myVelocity) * ENERGY_CONSERVATION.myValue;
        }
        spark = next;
    }
}

void Spark::renderAll(const model::State& state, const Camera& camera, XSoftMesh& mesh) {
    const float now = state.now();
    for (Spark* spark = head(); spark; spark = spark->next()) {
        // Half the width: an aspect of 1 with half the life left gives 0.25.
        const float w = (spark->myDeath - now) / spark->myTimeToLive * spark->myAspect / 2;
        if (camera.cullSphere(spark->myPosition, w)) {
            continue;
        }
        // Zero until the first update, as myPrevious starts equal to myPosition; a step of 0.5
        // gives a streak of 2.
        const float length = (spark->myPosition - spark->myPrevious).length() * LENGTH_SCALE.myValue;
        mesh.addStreak(w, spark->myPosition - spark->myVelocity.normalized() * length, spark->myPosition,
                       uvRect(spark->myClass), camera.eye());
    }
}

void Spark::deleteAll() {
    while (head()) {
        delete head();
    }
}

}  // namespace dwek::vc
