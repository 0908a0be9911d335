/*
 * Collects draw items during a pass and plays them back grouped by technique, so each technique is
 * selected and begun once per flush. setFrame uploads the values shared by the whole pass, the
 * queue methods append to a static batch or to the blend list, and flush draws the batches and
 * empties them. renderSoft skips the queues and draws immediately. Items hold plain pointers to
 * textures and meshes, so these must stay alive until flush has run.
 */
#include "vc/render/IREffect.h"

#include "blendmesh/Mesh.h"
#include "core/Log.h"
#include "dxut/Device.h"
#include "dxut/HardMesh.h"
#include "vc/render/Camera.h"
#include "vc/render/FxUtil.h"
#include "vc/render/IMeshKit.h"

namespace dwek::vc {

constant::Float IREffect::ALBEDO_MODULATOR_FACTOR("ALBEDO_MODULATOR_FACTOR", constant::unit::FACTOR, 0.5f);

IREffect::IREffect(const char name[256]) : dxut::Effect(name) {}

IREffect::~IREffect() = default;

void IREffect::setFrame(const Camera& camera, const float colour[4], IDirect3DTexture9* heat) {
    if (!myEffect) {
        return;
    }
    const core::Vec3f& eye = camera.eye();
    const float viewpoint[3] = {eye.x, eye.y, eye.z};
    myEffect->SetValue("myViewpoint", viewpoint, sizeof viewpoint);
    // SetValue reads through a pointer, so the constant is copied into a local first.
    const float reach = MAX_DISTANCE;
    myEffect->SetValue("myMaxDistance", &reach, sizeof reach);
    const float factor = ALBEDO_MODULATOR_FACTOR.myValue;
    // Alpha is scaled too: with a factor of 0.5, (3, 2, 2, 1) becomes (1.5, 1, 1, 0.5).
    const float modulator[4] = {colour[0] * factor, colour[1] * factor, colour[2] * factor, colour[3] * factor};
    myEffect->SetValue("myAlbedoModulator", modulator, sizeof modulator);
    myEffect->SetTexture("myHeat", heat);
}

void IREffect::queueDecal(const D3DXMATRIX& world, IDirect3DTexture9* albedo, const dxut::HardMesh* mesh) {
    // Index 1 is TECH_STATIC_DECAL in the initialiser of myStatic. The indices here and in
    // queueStatic depend on that order, which is also the drawing order, so change them together.
    myStatic[1].items.push_back({world, 1.0f, albedo, nullptr, nullptr, mesh});
}

void IREffect::queueStatic(const D3DXMATRIX& world, float v, IDirect3DTexture9* albedo, IDirect3DTexture9* local,
                           IDirect3DTexture9* emit, const dxut::HardMesh* mesh) {
    StaticBatch& batch = albedo ? myStatic[2] : myStatic[0];
    batch.items.push_back({world, v, albedo, local, emit, mesh});
}

void IREffect::queueBlendMesh(const D3DXMATRIX& world, float v, IDirect3DTexture9* albedo, const blendmesh::Mesh& mesh,
                              const BlendFrames& frames) {
    // Only the address of the mesh is kept, while the matrix and the frames are copied.
    myBlend.push_back({world, v, albedo, &mesh, frames});
}

bool IREffect::_select(const char* technique, const char* caller) {
    // Callers use myEffect unchecked after a true result, so this test guards their draws as well.
    if (!myEffect) {
        core::logMessage("ERROR: %s(): %s has no compiled effect, %s skipped", caller, myName, technique);
        return false;
    }
    if (FAILED(myEffect->SetTechnique(technique))) {
        core::logMessage("ERROR: %s(): %s has no technique %s, skipped", caller, myName, technique);
        return false;
    }
    return true;
}

void IREffect::_setItem(float v, const Camera& camera, const D3DXMATRIX& world, IDirect3DTexture9* albedo,
                        IDirect3DTexture9* emit) {
    myEffect->SetMatrix("myWorld", &world);
    D3DXMATRIX worldView;
    D3DXMATRIX worldViewProjection;
    // D3DX matrices act on row vectors, so the product runs world, view, projection from left to
    // right.
    D3DXMatrixMultiply(&worldView, &world, &camera.view());
    D3DXMatrixMultiply(&worldViewProjection, &worldView, &camera.projection());
    myEffect->SetMatrix("myWorldViewProjection", &worldViewProjection);
    myEffect->SetValue("myV", &v, sizeof v);
    myEffect->SetTexture("myAlbedo", albedo);
    // Set even when null: effect parameters keep their value between draws, and the item would
    // otherwise glow with the emit map of the one before it.
    myEffect->SetTexture("myEmit", emit);
}

void IREffect::_renderStaticBatch(const Camera& camera, StaticBatch& batch, dxut::Device&) {
    if (batch.items.empty()) {
        return;
    }
    if (_select(batch.technique, "dwek::vc::IREffect::flush")) {
        UINT passes = 0;
        myEffect->Begin(&passes, 0);
        for (UINT pass = 0; pass < passes; ++pass) {
            myEffect->BeginPass(pass);
            for (const StaticItem& item : batch.items) {
                // Meshes are checked here and not when queued, so an item without a loaded mesh
                // costs its own draw and the rest of the batch goes on.
                if (!item.mesh || !item.mesh->myMesh) {
                    continue;
                }
                _setItem(item.v, camera, item.world, item.albedo, item.emit);
                // Parameters changed between BeginPass and EndPass reach the device only through
                // CommitChanges; without it the item would be drawn with stale values.
                myEffect->CommitChanges();
                item.mesh->myMesh->DrawSubset(0);
            }
            myEffect->EndPass();
        }
        myEffect->End();
    }
    // Also reached when the technique could not be selected. Otherwise the items would pile up
    // from frame to frame, with pointers that may no longer be valid.
    batch.items.clear();
}

void IREffect::_renderBlendBatch(const Camera& camera, dxut::Device& device) {
    if (myBlend.empty()) {
        return;
    }
    if (_select(TECH_BLENDMESH, "dwek::vc::IREffect::flush")) {
        UINT passes = 0;
        myEffect->Begin(&passes, 0);
        for (UINT pass = 0; pass < passes; ++pass) {
            myEffect->BeginPass(pass);
            for (const BlendItem& item : myBlend) {
                // Binding only sets the device streams; the mesh itself stays as it is.
                blendmesh::Mesh& mesh = const_cast<blendmesh::Mesh&>(*item.mesh);
                // Both key frames must exist in the mesh: with 10 frames, 0 to 9 pass and a pair
                // of 9 and 10 skips the item.
                if (item.frames.from >= mesh.myFrameCount || item.frames.to >= mesh.myFrameCount) {
                    continue;
                }
                _setItem(item.v, camera, item.world, item.albedo, nullptr);
                // bind receives the effect and the blend position t, so it has to come before
                // CommitChanges for anything it sets there to count in this draw.
                mesh.bind(item.frames.from, item.frames.to, device.myDevice, myEffect, item.frames.t);
                myEffect->CommitChanges();
                device.myDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, mesh.myVertexCount, 0,
                                                      mesh.myTriangleCount);
            }
            myEffect->EndPass();
        }
        myEffect->End();
    }
    myBlend.clear();
}

void IREffect::flush(const Camera& camera, dxut::Device& device) {
    // Blend meshes follow all static batches, whatever order the items were queued in.
    for (StaticBatch& batch : myStatic) {
        _renderStaticBatch(camera, batch, device);
    }
    _renderBlendBatch(camera, device);
}

void IREffect::renderSoft(float v, const Camera& camera, const char* technique, IMeshKit& kit,
                          IDirect3DTexture9* albedo, IDirect3DTexture9* emit, dxut::Device& device) {
    if (!_select(technique, "dwek::vc::IREffect::renderSoft")) {
        return;
    }
    // The kit's vertices are taken as world coordinates.
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    _setItem(v, camera, identity, albedo, emit);
    // Drawn right away, ahead of items still waiting in the queues; a caller that needs those
    // underneath has to flush first.
    fxutil::renderSoftMesh(myName, kit.mesh(), kit.declaration(), *myEffect, device);
}

}  // namespace dwek::vc
