/*
 * Translates the renderer interface into calls on the infravision effect, mainly by choosing a
 * coolness, a technique and which textures to pass on. Materials, models and blend meshes go into
 * the effect's queues and appear at flush, while the kit draws reach the screen at once through
 * renderSoft. Callers speak of heat, but the effect takes its opposite, so heat is turned into 1 -
 * heat on the way. The effect and the camera are used unchecked and must outlive the renderer.
 */
#include "vc/render/IRRenderer.h"

#include "dxut/Texture.h"
#include "model/Character.h"
#include "model/Hero.h"
#include "vc/render/DoorShake.h"
#include "vc/render/IREffect.h"
#include "vc/render/XHardMesh.h"
#include "vc/world/ZoldeMaterial.h"

namespace dwek::vc {

namespace {

IDirect3DTexture9* locTexture(const dxut::Texture* texture) {
    // A missing texture becomes a null pointer, which for an albedo also moves the item from
    // TECH_STATIC_SPEC to TECH_STATIC.
    return texture ? texture->myTexture : nullptr;
}

}  // namespace

bool useInfravision(const model::Hero& hero) {
    if ((hero.myFlags & model::Hero::FLAG_INFRAVISION) == 0) {
        return false;
    }
    if (model::Character::MAX_INSTALL.myValue) {
        return true;
    }
    // The mask covers bits 27 to 30, and one of them is enough. A hero without a character owns no
    // upgrades.
    return hero.myCharacter && (hero.myCharacter->myInstalledBits & IRRenderer::INFRAVISION_UPGRADES) != 0;
}

void IRRenderer::_queueMaterial(const D3DXMATRIX& world, float v, bool withEmit, const ZoldeMaterial& material) {
    // The address of the material's own mesh is queued, so the material must stay in place until
    // flush.
    myEffect->queueStatic(world, v, locTexture(material.myAlbedo), locTexture(material.myLocal),
                          withEmit ? locTexture(material.myEmit) : nullptr, &material.myMesh);
}

void IRRenderer::drawBlendMesh(const D3DXMATRIX& world, const blendmesh::Mesh& mesh, const BlendFrames& frames,
                               IDirect3DTexture9*) {
    // Every beast glows alike: its skin is not drawn.
    myEffect->queueBlendMesh(world, 0.0f, nullptr, mesh, frames);
}

void IRRenderer::drawMaterialAt(const core::Vec3f* shake, const core::Vec3f& position, float yaw,
                                const ZoldeMaterial& material) {
    D3DXMATRIX rotation;
    D3DXMATRIX translation;
    D3DXMATRIX world;
    D3DXMatrixRotationY(&rotation, yaw);
    D3DXMatrixTranslation(&translation, position.x, position.y, position.z);
    // Rotation comes first, so the material turns about its own origin and is then moved; the
    // other order would swing it around the world origin.
    D3DXMatrixMultiply(&world, &rotation, &translation);
    // A door shaking hard stops glowing until it settles.
    const bool shaking = shake && shake->length() > DoorShake::SHAKE_RANGE.myValue * 0.5f;
    // The material stays cold either way, and shaking takes away only its emit map. A null shake
    // counts as standing still.
    _queueMaterial(world, 1.0f, !shaking, material);
}

void IRRenderer::drawMaterial(const ZoldeMaterial& material) {
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    _queueMaterial(identity, 1.0f, true, material);
}

void IRRenderer::drawMaterialTransformed(const D3DXMATRIX& world, float heat, bool emissive,
                                         const ZoldeMaterial& material) {
    // A heat of 0.25 gives a coolness of 0.75. The value is not clamped, so heat should lie
    // between 0 and 1.
    _queueMaterial(world, 1.0f - heat, emissive, material);
}

void IRRenderer::drawModel(const D3DXMATRIX& world, const BatchModel& model) {
    if (!model.mesh) {
        return;
    }
    myEffect->queueStatic(world, 1.0f - model.heat, model.albedo, model.local, model.emit, model.mesh);
}

void IRRenderer::drawModelAdditive(const D3DXMATRIX& world, const BatchModel& model) {
    if (!model.mesh) {
        return;
    }
    // The decal queue fixes coolness at 1 and has no emit, so the model's heat, local and emit
    // have no effect here.
    myEffect->queueDecal(world, model.albedo, model.mesh);
}

void IRRenderer::flush(dxut::Device& device) {
    myEffect->flush(*myCamera, device);
}

void IRRenderer::drawKitAlphaTest(IMeshKit& kit, IDirect3DTexture9* albedo, dxut::Device& device) {
    myEffect->renderSoft(0.0f, *myCamera, IREffect::TECH_ALPHA_TEST, kit, albedo, nullptr, device);
}

void IRRenderer::drawKitColorFilter(IMeshKit& kit, IDirect3DTexture9* albedo, dxut::Device& device) {
    myEffect->renderSoft(0.0f, *myCamera, IREffect::TECH_STATIC_DECAL_ALPHA, kit, albedo, nullptr, device);
}

void IRRenderer::drawKitSubColorFilter(IMeshKit& kit, IDirect3DTexture9* albedo, dxut::Device& device) {
    myEffect->renderSoft(0.0f, *myCamera, IREffect::TECH_STATIC_DECAL_COLORED, kit, albedo, nullptr, device);
}

void IRRenderer::drawKitSubFilter(IMeshKit& kit, IDirect3DTexture9* albedo, dxut::Device& device) {
    // Shares its technique with drawKitAddFilter; only the coolness differs, cold here and hot
    // there.
    myEffect->renderSoft(1.0f, *myCamera, IREffect::TECH_STATIC_DECAL, kit, albedo, nullptr, device);
}

void IRRenderer::drawKitAddFilter(IMeshKit& kit, IDirect3DTexture9* albedo, dxut::Device& device) {
    myEffect->renderSoft(0.0f, *myCamera, IREffect::TECH_STATIC_DECAL, kit, albedo, nullptr, device);
}

void IRRenderer::drawKitAddColorFilter(IMeshKit& kit, IDirect3DTexture9* albedo, dxut::Device& device) {
    // The effect gets no separate additive colour technique, so this and the HUD variant look the
    // same as drawKitColorFilter.
    drawKitColorFilter(kit, albedo, device);
}

void IRRenderer::drawKitAddColorFilterHud(IMeshKit& kit, IDirect3DTexture9* albedo, dxut::Device& device) {
    drawKitColorFilter(kit, albedo, device);
}

void IRRenderer::drawKitEmitSpec(IMeshKit& kit, IDirect3DTexture9* albedo, IDirect3DTexture9* emit,
                                 dxut::Device& device) {
    // The one kit draw here that passes an emit map: the kit itself is cold, and its glow has to
    // come from that map.
    myEffect->renderSoft(1.0f, *myCamera, IREffect::TECH_STATIC_SPEC, kit, albedo, emit, device);
}

}  // namespace dwek::vc
