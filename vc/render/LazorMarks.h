#pragma once
// What lazor fire leaves: scorch marks on the level (fading over ten
// seconds, sliding with a door leaf) and the one-frame flash where a bolt
// struck. Both live in class-wide lists.

#include <cstdint>

#include "core/Traversable.h"
#include "core/Vec3f.h"
#include "platform/d3d9/D3D9.h"
#include "vc/render/MeshKit.h"

namespace dxut {
struct Device;
}

namespace dwek::model {
class Door;
class Grid;
class Lazor;
struct LazorHit;
struct RayHit;
class State;
}  // namespace dwek::model

namespace dwek::vc {

class Camera;
class IRenderer;

class LazorScore : public core::Traversable<LazorScore> {
public:
    static constexpr float LIFE = 10.0f;
    static constexpr float SIZE = 4.0f;

    // A mark at a world hit, turned by a random angle.
    LazorScore(float now, const model::RayHit& hit);

    // Where the mark is now: on a door it follows its leaf.
    core::Vec3f position(const model::Grid& grid) const;
    // Drops dead marks, builds the visible ones into the kit and draws them
    // subtractively with the effects atlas; the kit is emptied.
    static void renderAll(IRenderer& renderer, const model::State& state, PrelitKit& kit, IDirect3DTexture9* atlas,
                          dxut::Device& device);
    static void deleteAll();

    // A square of SIZE in the plane of an axis normal, facing it; false (and
    // nothing built) for any other normal.
    static bool _buildQuad(D3DCOLOR colour, const core::Vec3f& position, float angle, const core::Vec3f& normal,
                           dxut::soft::Mesh2<dxut::vf::prelit3::Vertex>& mesh);

    core::Vec3f myPosition;
    core::Vec3f myNormal;
    float myAngle;
    float myDeath;
    const model::Door* myDoor;
    bool myRightLeaf;
};

class LazorHit : public core::Traversable<LazorHit> {
public:
    // Where a bolt struck a beast, or the level.
    explicit LazorHit(const model::LazorHit& hit);
    explicit LazorHit(const model::Lazor& lazor);

    static void deleteAll();

    core::Vec3f myPosition;
    core::Vec3f myDirection;
    std::uint32_t myClass;
};

}  // namespace dwek::vc
