/*
 * Translates the renderer interface into ACEffect calls for one pass. The constructor loads the
 * frame parameters and fixes the specular and bump choices, which later draws combine with the
 * textures at hand. Materials, models and blend meshes are queued in the effect and appear only
 * when flush runs, while the kit methods draw at once, so the caller decides their order relative
 * to flush. The queues and parameters belong to the shared effect, not to this object.
 */
#include "vc/render/ACRenderer.h"

#include "dxut/Texture.h"
#include "vc/flow/Settings.h"
#include "vc/render/DoorShake.h"
#include "vc/render/XHardMesh.h"
#include "vc/world/ZoldeMaterial.h"

namespace dwek::vc {

namespace {

// Passes a missing texture on as null, which makes the effect choose a technique without that map.
IDirect3DTexture9* textureOf(const dxut::Texture* texture) {
    return texture ? texture->myTexture : nullptr;
}

}  // namespace

// Overwrites the parameters of the shared effect, so draws queued through one renderer should be
// flushed before another is built on the same effect.
ACRenderer::ACRenderer(const Camera& camera, const Spotlight& spotlight, ACEffect& effect,
                       IDirect3DVolumeTexture9* const axes[ACEffect::AXIS_COUNT], IDirect3DVolumeTexture9* bakeLite,
                       IDirect3DTexture9* environment, std::uint32_t options)
    : IRenderer(&camera), myEffect(&effect), myBump((options & Settings::BUMP) != 0) {
    // Specular needs both the option bit and a texture: with the bit set but a null environment,
    // mySpec stays false and the non-specular techniques are used.
    IDirect3DTexture9* bound = (options & Settings::SPECULAR) != 0 ? environment : nullptr;
    mySpec = bound != nullptr;
    effect.setFrame(camera, &spotlight, axes, bakeLite, bound);
}

void ACRenderer::drawBlendMesh(const D3DXMATRIX& world, const blendmesh::Mesh& mesh, const BlendFrames& frames,
                               IDirect3DTexture9* albedo) {
    // Binding a mesh sets device streams; the mesh's own data is not changed.
    myEffect->queueBlendMesh(mySpot, mySpec, world, albedo, const_cast<blendmesh::Mesh&>(mesh), frames);
}

// Dropping a map here also changes the technique, since queueStatic looks at which textures are
// present. The address of the material's mesh is queued, so the material must live until flush.
void ACRenderer::_queueMaterial(const D3DXMATRIX& world, bool withEmit, const ZoldeMaterial& material) {
    IDirect3DTexture9* local = myBump ? textureOf(material.myLocal) : nullptr;
    IDirect3DTexture9* emit = withEmit ? textureOf(material.myEmit) : nullptr;
    myEffect->queueStatic(mySpot, mySpec, world, textureOf(material.myAlbedo), local, emit, &material.myMesh);
}

// A null shake counts as no shaking. The comparison is strict: at exactly half of SHAKE_RANGE the
// door still glows, and above it the emit map is left out.
void ACRenderer::drawMaterialAt(const core::Vec3f* shake, const core::Vec3f& position, float yaw,
                                const ZoldeMaterial& material) {
    D3DXMATRIX rotation;
    D3DXMatrixRotationY(&rotation, yaw);
    D3DXMATRIX translation;
    D3DXMatrixTranslation(&translation, position.x, position.y, position.z);
    // A door shaking hard from a hit stops glowing until the shake decays.
    const bool shaking = shake && shake->length() > DoorShake::SHAKE_RANGE.myValue * 0.5f;
    // Rotation comes first so the material turns about its own origin; the reverse order would
    // swing its position around the world's Y axis.
    _queueMaterial(rotation * translation, !shaking, material);
}

void ACRenderer::drawMaterial(const ZoldeMaterial& material) {
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    _queueMaterial(identity, true, material);
}

// The unnamed float is ignored, so heat does not alter this look.
void ACRenderer::drawMaterialTransformed(const D3DXMATRIX& world, float, bool emissive, const ZoldeMaterial& material) {
    _queueMaterial(world, emissive, material);
}

// Models pass no local map, so the bump option has no effect on them.
void ACRenderer::drawModel(const D3DXMATRIX& world, const BatchModel& model) {
    if (!model.mesh) {
        return;
    }
    myEffect->queueStatic(mySpot, mySpec, world, model.albedo, nullptr, model.emit, model.mesh);
}

// Ignores the model's emit texture as well as the spotlight and specular choices; the technique is
// fixed.
void ACRenderer::drawModelAdditive(const D3DXMATRIX& world, const BatchModel& model) {
    if (!model.mesh) {
        return;
    }
    myEffect->queueAdditive(world, model.albedo, model.mesh);
}

void ACRenderer::flush(dxut::Device& device) {
    myEffect->flush(*myCamera, device);
}

void ACRenderer::drawKitAlphaTest(IMeshKit& kit, IDirect3DTexture9* albedo, dxut::Device& device) {
    myEffect->renderSoft(ACEffect::TL_SPOTLIGHT_ALBEDO_ALPHA_TEST_POINT, *myCamera, kit, albedo, nullptr, device);
}

void ACRenderer::drawKitColorFilter(IMeshKit& kit, IDirect3DTexture9* albedo, dxut::Device& device) {
    myEffect->renderSoft(ACEffect::TL_SPOTLIGHT_ALBEDO_COLOR_FILTER, *myCamera, kit, albedo, nullptr, device);
}

void ACRenderer::drawKitSubColorFilter(IMeshKit& kit, IDirect3DTexture9* albedo, dxut::Device& device) {
    myEffect->renderSoft(ACEffect::SUB_COLOR_FILTER, *myCamera, kit, albedo, nullptr, device);
}

void ACRenderer::drawKitSubFilter(IMeshKit& kit, IDirect3DTexture9* albedo, dxut::Device& device) {
    myEffect->renderSoft(ACEffect::SUB_FILTER, *myCamera, kit, albedo, nullptr, device);
}

// Shares its technique with drawModelAdditive, but draws immediately instead of joining that
// queue.
void ACRenderer::drawKitAddFilter(IMeshKit& kit, IDirect3DTexture9* albedo, dxut::Device& device) {
    myEffect->renderSoft(ACEffect::X_ADD_FILTER, *myCamera, kit, albedo, nullptr, device);
}

void ACRenderer::drawKitAddColorFilter(IMeshKit& kit, IDirect3DTexture9* albedo, dxut::Device& device) {
    myEffect->renderSoft(ACEffect::ADD_COLOR_FILTER, *myCamera, kit, albedo, nullptr, device);
}

void ACRenderer::drawKitAddColorFilterHud(IMeshKit& kit, IDirect3DTexture9* albedo, dxut::Device& device) {
    drawKitAddColorFilter(kit, albedo, device);
}

void ACRenderer::drawKitEmitSpec(IMeshKit& kit, IDirect3DTexture9* albedo, IDirect3DTexture9* emit,
                                 dxut::Device& device) {
    myEffect->renderSoft(ACEffect::TL_SPOTLIGHT_ALBEDO_EMIT_SPEC_POINT, *myCamera, kit, albedo, emit, device);
}

}  // namespace dwek::vc
