#pragma once
// Camera-facing puffs of smoke and blood that grow and fade over their life,
// kept in one class-wide list. Time is the simulation's, so puffs freeze
// while it is paused.

#include <map>

#include "constant/Float.h"
#include "core/Traversable.h"
#include "core/Vec3f.h"
#include "dxut/soft/Mesh2.h"
#include "dxut/vf/poscoluvnorm3.h"
#include "platform/d3d9/D3D9.h"

namespace dwek::vc {

class Camera;

class Smoke : public core::Traversable<Smoke> {
public:
    // Sizes, spread and atlas rectangle of a family of puffs; the kinds are
    // static objects of the files that burst them.
    struct Kind {
        constant::Float& START_ASPECT;
        constant::Float& END_ASPECT;
        constant::Float& RANDOM_VECTOR_RANGE;
        float uv[4];  // u0, v0, u1, v1 in the effects atlas
        bool falls;
    };
    // Far to near when iterated in ascending order.
    using Sorted = std::multimap<float, Smoke*>;

    static constant::Float TIME_TO_LIVE;
    static constant::Float FRICTION;
    static constant::Float VECTOR_SCALE;
    static constant::Float GRAVITY;

    // count puffs at the point, each with a random direction and speed, plus
    // a share of the inherited velocity when one is given.
    static void burst(unsigned count, const Kind& kind, float now, const core::Vec3f& at, const core::Vec3f* inherit);
    // Deletes dead puffs, moves the others when step is set, and files the
    // ones the camera sees under their negated distance.
    static void updateAndSort(bool step, float now, const Camera& camera, Sorted& sorted);
    // Deletes every puff.
    static void deleteAll();

    // 1 at birth, 0 at death.
    float life(float now) const;
    float size(float now) const;
    // The puff's vertex colour: white with alpha = life as a byte.
    static D3DCOLOR colour(float life);

    static void _buildQuad(const Kind& kind, float size, const core::Vec3f& position, D3DCOLOR colour,
                           const Camera& camera, float sn, float cs,
                           dxut::soft::Mesh2<dxut::vf::poscoluvnorm3::Vertex>& mesh);

    const Kind* myKind;
    float myDeath;
    core::Vec3f myPosition;
    core::Vec3f myVelocity;

private:
    Smoke(const Kind& kind, float death, const core::Vec3f& position)
        : myKind(&kind), myDeath(death), myPosition(position), myVelocity{} {}
};

}  // namespace dwek::vc
