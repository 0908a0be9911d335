#pragma once
// The world the level assembler builds: level geometry, reactor shield, door
// leaves and core consoles as material meshes, props from entity brushes,
// and the light list.

#include <vector>

#include "core/Vec3f.h"
#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/D3DX9.h"
#include "vc/render/ModelPool.h"
#include "vc/world/IWorld.h"
#include "vc/world/ZoldeMesh.h"

namespace dxut {
class Texture;
}

namespace dwek::vc {

class TexturePool;

namespace anvil {
class Hammer;
struct Entity;
}  // namespace anvil

// One placed prop: a pooled model with its chosen skin, bounding sphere and
// world matrix.
struct ModelInstance {
    ModelInstance(const anvil::Entity& entity, ModelPool::Model& model, dxut::Texture* albedo);

    // Owned by the model pool.
    ModelPool::Model* myModel;
    // Owned by the texture pool; null when the model has no skin.
    dxut::Texture* myAlbedo;
    core::Vec3f myCentre;
    float myRadius;
    D3DXMATRIX myWorld;
};

class ZoldeWorld : public IWorld {
public:
    ZoldeWorld() = default;
    ~ZoldeWorld() override;

    // The GPU meshes of every group of the Hammer, then the props and lights.
    void build(const anvil::Hammer& hammer, TexturePool& textures, ModelPool& models, IDirect3DDevice9* device);

    void render(const model::State& state, IRenderer& renderer) const override;
    void visitProps(int a, IPropVisitor& visitor) const override;
    void dumpStats(IStatsSink& sink) const override;

    ZoldeMesh myWorld;
    ZoldeMesh myReactorShield;
    ZoldeMesh myDoorLeft;
    ZoldeMesh myDoorRight;
    ZoldeMesh myAirlockDoorLeft;
    ZoldeMesh myAirlockDoorRight;
    // By core kind: data, coolant, sentry.
    ZoldeMesh myCores[3];
    std::vector<ModelInstance> myProps;

private:
    // Logs the groups, makes one prop per entity whose model the pool finds
    // (one presentation random draw each) and copies the lights.
    void initProps(const anvil::Hammer& hammer, TexturePool& textures, ModelPool& models, IDirect3DDevice9* device);
    void renderDoors(const model::State& state, float now, IRenderer& renderer) const;
    void renderCores(float now, IRenderer& renderer) const;
    static void logGroup(const char* title, const ZoldeMesh& mesh, unsigned& counter, IStatsSink& sink);
};

}  // namespace dwek::vc
