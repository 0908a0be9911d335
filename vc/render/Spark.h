#pragma once
// Fast streaks that fall under gravity and bounce off the level; bursts of
// them appear where a lazor hits something. One class-wide list.

#include <cstdint>

#include "constant/Float.h"
#include "constant/UnsignedInt.h"
#include "core/Traversable.h"
#include "core/Vec3f.h"

namespace dwek::model {
struct RayHit;
class State;
}  // namespace dwek::model

namespace dwek::vc {

class Camera;
class XSoftMesh;

// v mirrored at the plane of the unit normal.
core::Vec3f reflect(const core::Vec3f& normal, const core::Vec3f& v);

// The nearest hit of a particle moving from one point to another: ceiling
// and floor, the reactor shields while a mission runs, doors, consoles and
// walls.
void particleHit(const model::State& state, const core::Vec3f& from, const core::Vec3f& to, model::RayHit& hit);

class Spark : public core::Traversable<Spark> {
public:
    static constant::UnsignedInt BURST_NUM_INSTANCES;
    static constant::Float MIN_TIME_TO_LIVE;
    static constant::Float MAX_TIME_TO_LIVE;
    static constant::Float MIN_SPEED;
    static constant::Float MAX_SPEED;
    static constant::Float GRAVITY;
    static constant::Float MIN_ASPECT;
    static constant::Float MAX_ASPECT;
    static constant::Float LENGTH_SCALE;
    static constant::Float ENERGY_CONSERVATION;

    // The effects-atlas rectangle {u0, v0, u1, v1} of a weapon class (0-3;
    // others read as class 0).
    static const float* uvRect(std::uint32_t weaponClass);

    static void burst(std::uint32_t weaponClass, const core::Vec3f& at, float now);
    // Once per rendered frame of a running mission.
    static void updateAll(const model::State& state);
    // Streaks facing the camera into the mesh; a spark thins to nothing
    // over its life.
    static void renderAll(const model::State& state, const Camera& camera, XSoftMesh& mesh);
    static void deleteAll();

    std::uint32_t myClass;
    core::Vec3f myPosition;
    core::Vec3f myVelocity{};
    float myAspect = 0.0f;
    float myTimeToLive = 0.0f;
    float myDeath = 0.0f;
    core::Vec3f myPrevious;

private:
    Spark(std::uint32_t weaponClass, const core::Vec3f& at) : myClass(weaponClass), myPosition(at), myPrevious(at) {}
};

}  // namespace dwek::vc
