#pragma once
// The normal look of a 3D pass: every draw goes through the ambient-cube
// effect, lit by the spotlight and the light volumes. Built on the stack for
// one pass; the constructor sets the effect's per-frame parameters.

#include <cstdint>

#include "vc/render/ACEffect.h"
#include "vc/render/IRenderer.h"

namespace dwek::vc {

struct Spotlight;

class ACRenderer : public IRenderer {
public:
    // axes are the six ambient-cube volumes (+X, -X, +Y, -Y, +Z, -Z);
    // environment is the "environment" texture or null; options are the
    // user option bits (specular 0x1 binds the environment, bump 0x2 the
    // local maps). Any volume may be null.
    ACRenderer(const Camera& camera, const Spotlight& spotlight, ACEffect& effect,
               IDirect3DVolumeTexture9* const axes[ACEffect::AXIS_COUNT], IDirect3DVolumeTexture9* bakeLite,
               IDirect3DTexture9* environment, std::uint32_t options);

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

    ACEffect* myEffect;
    // Every pass has a spotlight.
    bool mySpot = true;
    // The environment texture is bound.
    bool mySpec;
    // The bump option: level materials bind their local maps.
    bool myBump;

private:
    void _queueMaterial(const D3DXMATRIX& world, bool withEmit, const ZoldeMaterial& material);
};

}  // namespace dwek::vc
