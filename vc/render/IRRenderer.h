#pragma once
// The infravision renderer: a heat view through the infravision effect, in
// which beasts, lit models and the weapon glow and the level stays cold.
// Built on the stack for one pass, after IREffect::setFrame.

#include "vc/render/IRenderer.h"

namespace dwek::model {
class Hero;
}

namespace dwek::vc {

class IREffect;

// Whether the mission passes of this hero draw in infravision: the hero has
// it switched on, and owns an infravision upgrade (or every upgrade is
// granted by MAX_INSTALL).
bool useInfravision(const model::Hero& hero);

class IRRenderer : public IRenderer {
public:
    // The install bits of the four infravision upgrades.
    static constexpr unsigned INFRAVISION_UPGRADES = 0x78000000u;

    IRRenderer(const Camera* camera, IREffect* effect) : IRenderer(camera), myEffect(effect) {}

    void drawBlendMesh(const D3DXMATRIX& world, const blendmesh::Mesh& mesh, const BlendFrames& frames,
                       IDirect3DTexture9* albedo) override;
    void drawMaterialAt(const core::Vec3f* shake, const core::Vec3f& position, float yaw,
                        const ZoldeMaterial& material) override;
    void drawMaterial(const ZoldeMaterial& material) override;
    void drawMaterialTransformed(const D3DXMATRIX& world, float heat, bool emissive,
                                 const ZoldeMaterial& material) override;
    void drawModel(const D3DXMATRIX& world, const BatchModel& model) override;
    void drawModelAdditive(const D3DXMATRIX& world, const BatchModel& model) override;
    void flush(dxut::Device& device) override;
    void drawKitAlphaTest(IMeshKit& kit, IDirect3DTexture9* albedo, dxut::Device& device) override;
    void drawKitColorFilter(IMeshKit& kit, IDirect3DTexture9* albedo, dxut::Device& device) override;
    void drawKitSubColorFilter(IMeshKit& kit, IDirect3DTexture9* albedo, dxut::Device& device) override;
    void drawKitSubFilter(IMeshKit& kit, IDirect3DTexture9* albedo, dxut::Device& device) override;
    void drawKitAddFilter(IMeshKit& kit, IDirect3DTexture9* albedo, dxut::Device& device) override;
    void drawKitAddColorFilter(IMeshKit& kit, IDirect3DTexture9* albedo, dxut::Device& device) override;
    void drawKitAddColorFilterHud(IMeshKit& kit, IDirect3DTexture9* albedo, dxut::Device& device) override;
    void drawKitEmitSpec(IMeshKit& kit, IDirect3DTexture9* albedo, IDirect3DTexture9* emit,
                         dxut::Device& device) override;

    IREffect* myEffect;

private:
    void _queueMaterial(const D3DXMATRIX& world, float v, bool withEmit, const ZoldeMaterial& material);
};

}  // namespace dwek::vc
