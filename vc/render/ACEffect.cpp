/*
 * Turns draw requests into Direct3D 9 effect calls, grouped by technique. The queue methods turn
 * the spotlight, specular and texture choices into a technique constant and store an item under
 * it; flush walks two fixed order tables, and the batch methods draw and empty each queue found.
 * Soft meshes bypass the queues. Both paths go through _select, which guards against an uncompiled
 * effect or a missing technique, and _setItem, which loads the matrices and textures. Frame
 * parameters stay in the shared effect object, so setFrame has to run before the draws that rely
 * on them.
 */
#include "vc/render/ACEffect.h"

#include "blendmesh/Mesh.h"
#include "core/Log.h"
#include "dxut/Device.h"
#include "dxut/HardMesh.h"
#include "vc/render/Camera.h"
#include "vc/render/FxUtil.h"
#include "vc/render/IMeshKit.h"
#include "vc/render/Spotlight.h"

namespace dwek::vc {

// The queue maps compare these pointers by address, not by text, so an equal string from elsewhere
// would open a queue that flush does not find. The tables below copy the pointers, so these
// definitions have to stay above them: objects in one source file are initialised in the order
// they are defined.
const char* const ACEffect::TL_SPOTLIGHT_ALBEDO_LOCAL_EMIT_SPEC = "TL_SPOTLIGHT_ALBEDO_LOCAL_EMIT_SPEC";
const char* const ACEffect::TL_SPOTLIGHT_ALBEDO_LOCAL_EMIT = "TL_SPOTLIGHT_ALBEDO_LOCAL_EMIT";
const char* const ACEffect::TL_SPOTLIGHT_ALBEDO_LOCAL_SPEC = "TL_SPOTLIGHT_ALBEDO_LOCAL_SPEC";
const char* const ACEffect::TL_SPOTLIGHT_ALBEDO_LOCAL = "TL_SPOTLIGHT_ALBEDO_LOCAL";
const char* const ACEffect::TL_SPOTLIGHT_ALBEDO_EMIT_SPEC = "TL_SPOTLIGHT_ALBEDO_EMIT_SPEC";
const char* const ACEffect::TL_SPOTLIGHT_ALBEDO_EMIT = "TL_SPOTLIGHT_ALBEDO_EMIT";
const char* const ACEffect::TL_SPOTLIGHT_ALBEDO_SPEC = "TL_SPOTLIGHT_ALBEDO_SPEC";
const char* const ACEffect::TL_SPOTLIGHT_ALBEDO = "TL_SPOTLIGHT_ALBEDO";
const char* const ACEffect::T_ALBEDO_LOCAL_EMIT_SPEC = "_T_ALBEDO_LOCAL_EMIT_SPEC";
const char* const ACEffect::T_ALBEDO_LOCAL_EMIT = "_T_ALBEDO_LOCAL_EMIT";
const char* const ACEffect::T_ALBEDO_LOCAL_SPEC = "_T_ALBEDO_LOCAL_SPEC";
const char* const ACEffect::T_ALBEDO_LOCAL = "_T_ALBEDO_LOCAL";
const char* const ACEffect::T_ALBEDO_EMIT_SPEC = "_T_ALBEDO_EMIT_SPEC";
const char* const ACEffect::T_ALBEDO_EMIT = "_T_ALBEDO_EMIT";
const char* const ACEffect::T_ALBEDO_SPEC = "_T_ALBEDO_SPEC";
const char* const ACEffect::ALBEDO = "_ALBEDO";
const char* const ACEffect::T_SPOTLIGHT_SPEC = "_T_SPOTLIGHT_SPEC";
const char* const ACEffect::T_SPEC = "_T_SPEC";
const char* const ACEffect::T_SPOTLIGHT = "_T_SPOTLIGHT";
const char* const ACEffect::T_AMBIENT = "_T_AMBIENT";
const char* const ACEffect::X_ADD_FILTER = "X_ADD_FILTER";
const char* const ACEffect::TL_BLENDMESH_SPOTLIGHT_SPEC = "TL_BLENDMESH_SPOTLIGHT_SPEC";
const char* const ACEffect::TL_BLENDMESH_SPOTLIGHT = "TL_BLENDMESH_SPOTLIGHT";
const char* const ACEffect::T_BLENDMESH_SPEC = "_T_BLENDMESH_SPEC";
const char* const ACEffect::T_BLENDMESH = "_T_BLENDMESH";
const char* const ACEffect::TL_SPOTLIGHT_ALBEDO_ALPHA_TEST_POINT = "TL_SPOTLIGHT_ALBEDO_ALPHA_TEST_POINT";
const char* const ACEffect::TL_SPOTLIGHT_ALBEDO_COLOR_FILTER = "TL_SPOTLIGHT_ALBEDO_COLOR_FILTER";
const char* const ACEffect::SUB_COLOR_FILTER = "SUB_COLOR_FILTER";
const char* const ACEffect::SUB_FILTER = "SUB_FILTER";
const char* const ACEffect::ADD_COLOR_FILTER = "ADD_COLOR_FILTER";
const char* const ACEffect::TL_SPOTLIGHT_ALBEDO_EMIT_SPEC_POINT = "TL_SPOTLIGHT_ALBEDO_EMIT_SPEC_POINT";

// A technique that can be queued must be listed here. Items under an unlisted one would be neither
// drawn nor cleared, and their queue would grow with each frame.
const char* const ACEffect::STATIC_ORDER[] = {
    TL_SPOTLIGHT_ALBEDO_LOCAL_EMIT_SPEC,
    TL_SPOTLIGHT_ALBEDO_LOCAL_EMIT,
    TL_SPOTLIGHT_ALBEDO_LOCAL_SPEC,
    TL_SPOTLIGHT_ALBEDO_LOCAL,
    TL_SPOTLIGHT_ALBEDO_EMIT_SPEC,
    TL_SPOTLIGHT_ALBEDO_EMIT,
    TL_SPOTLIGHT_ALBEDO_SPEC,
    TL_SPOTLIGHT_ALBEDO,
    T_ALBEDO_LOCAL_EMIT_SPEC,
    T_ALBEDO_LOCAL_EMIT,
    T_ALBEDO_LOCAL_SPEC,
    T_ALBEDO_LOCAL,
    T_ALBEDO_EMIT_SPEC,
    T_ALBEDO_EMIT,
    T_ALBEDO_SPEC,
    ALBEDO,
    T_SPOTLIGHT_SPEC,
    T_SPEC,
    T_SPOTLIGHT,
    T_AMBIENT,
    // Additive models (the visor) after every opaque batch.
    X_ADD_FILTER,
};
// Computed here because the header declares the array without a bound; only after the initialiser
// is its size known. The 21 entries above give 21.
const std::size_t ACEffect::STATIC_ORDER_COUNT = sizeof STATIC_ORDER / sizeof STATIC_ORDER[0];

const char* const ACEffect::BLEND_ORDER[] = {
    TL_BLENDMESH_SPOTLIGHT_SPEC,
    TL_BLENDMESH_SPOTLIGHT,
    T_BLENDMESH_SPEC,
    T_BLENDMESH,
};
const std::size_t ACEffect::BLEND_ORDER_COUNT = sizeof BLEND_ORDER / sizeof BLEND_ORDER[0];

namespace {

// D3DX reads a macro list up to the entry with a null name, so the closing null pair must stay
// last in both lists.
const D3DXMACRO QUALITY_MACROS[] = {{"ALBEDO", nullptr}, {nullptr, nullptr}};
const D3DXMACRO BAKELITE_MACROS[] = {{"ALBEDO", nullptr}, {"BAKELITE", nullptr}, {nullptr, nullptr}};

// Techniques of an item with albedo, indexed by local * 4 + emit * 2 + spec,
// with the spotlight and without.
const char* const ALBEDO_SPOT[8] = {
    ACEffect::TL_SPOTLIGHT_ALBEDO,
    ACEffect::TL_SPOTLIGHT_ALBEDO_SPEC,
    ACEffect::TL_SPOTLIGHT_ALBEDO_EMIT,
    ACEffect::TL_SPOTLIGHT_ALBEDO_EMIT_SPEC,
    ACEffect::TL_SPOTLIGHT_ALBEDO_LOCAL,
    ACEffect::TL_SPOTLIGHT_ALBEDO_LOCAL_SPEC,
    ACEffect::TL_SPOTLIGHT_ALBEDO_LOCAL_EMIT,
    ACEffect::TL_SPOTLIGHT_ALBEDO_LOCAL_EMIT_SPEC,
};
// Has to keep the same index layout as ALBEDO_SPOT, since staticTechnique uses one index for both
// tables.
const char* const ALBEDO_NO_SPOT[8] = {
    ACEffect::ALBEDO,
    ACEffect::T_ALBEDO_SPEC,
    ACEffect::T_ALBEDO_EMIT,
    ACEffect::T_ALBEDO_EMIT_SPEC,
    ACEffect::T_ALBEDO_LOCAL,
    ACEffect::T_ALBEDO_LOCAL_SPEC,
    ACEffect::T_ALBEDO_LOCAL_EMIT,
    ACEffect::T_ALBEDO_LOCAL_EMIT_SPEC,
};

// Copies the components into a packed array, so exactly 12 bytes reach the effect whatever the
// layout of Vec3f.
void setVector3(ID3DXEffect& effect, const char* name, const core::Vec3f& v) {
    const float values[3] = {v.x, v.y, v.z};
    effect.SetValue(name, values, sizeof values);
}

}  // namespace

ACEffect::ACEffect(const char name[256], bool quality) : dxut::Effect(name), myQuality(quality) {}

ACEffect::~ACEffect() = default;

bool ACEffect::onCreateDevice(IDirect3DDevice9* device) {
    myReported.clear();
    return dxut::Effect::onCreateDevice(device);
}

const char* ACEffect::fileName() {
    return "ac.fx";
}

const D3DXMACRO* ACEffect::macros() {
    return myQuality ? QUALITY_MACROS : BAKELITE_MACROS;
}

// Without albedo, local and emit are ignored and only spot and spec choose among four techniques.
// The result is one of the class constants, which makes it valid as a queue key.
const char* ACEffect::staticTechnique(bool spot, bool spec, bool albedo, bool local, bool emit) {
    if (!albedo) {
        if (spot) {
            return spec ? T_SPOTLIGHT_SPEC : T_SPOTLIGHT;
        }
        return spec ? T_SPEC : T_AMBIENT;
    }
    // Local and spec without emit give 4 + 0 + 1 = 5: TL_SPOTLIGHT_ALBEDO_LOCAL_SPEC with the
    // spotlight, T_ALBEDO_LOCAL_SPEC without it.
    const int index = (local ? 4 : 0) + (emit ? 2 : 0) + (spec ? 1 : 0);
    return spot ? ALBEDO_SPOT[index] : ALBEDO_NO_SPOT[index];
}

const char* ACEffect::blendTechnique(bool spot, bool spec) {
    if (spot) {
        return spec ? TL_BLENDMESH_SPOTLIGHT_SPEC : TL_BLENDMESH_SPOTLIGHT;
    }
    return spec ? T_BLENDMESH_SPEC : T_BLENDMESH;
}

void ACEffect::setFrame(const Camera& camera, const Spotlight* spotlight,
                        IDirect3DVolumeTexture9* const axes[AXIS_COUNT], IDirect3DVolumeTexture9* bakeLite,
                        IDirect3DTexture9* environment) {
    // Without a compiled effect there is nothing to set; the later draws are skipped and logged by
    // _select.
    if (!myEffect) {
        return;
    }
    ID3DXEffect& effect = *myEffect;
    setVector3(effect, "myViewpointWorld", camera.eye());
    // A null spotlight leaves these parameters at the values the effect last held; they are not
    // reset.
    if (spotlight) {
        setVector3(effect, "mySpotlightWorld", spotlight->position);
        setVector3(effect, "mySpotlightDirection", spotlight->direction);
        effect.SetFloat("myLightRange", spotlight->range);
        effect.SetFloat("myLightCutoff", spotlight->cutoff);
        // The sizes here and below come from sizeof on the members, so they must remain arrays; a
        // pointer member would yield the size of the pointer.
        effect.SetValue("mySpotlightModulator", spotlight->colour, sizeof spotlight->colour);
        effect.SetValue("myEmitModulator", spotlight->emitModulator, sizeof spotlight->emitModulator);
    }
    effect.SetTexture("myEnvironment", environment);
    // Matched to axes by index, so the caller's array must run +X, -X, +Y, -Y, +Z, -Z.
    static const char* const AXIS_PARAMETERS[AXIS_COUNT] = {"myAmbientCubeXP", "myAmbientCubeXN", "myAmbientCubeYP",
                                                            "myAmbientCubeYN", "myAmbientCubeZP", "myAmbientCubeZN"};
    for (std::uint32_t axis = 0; axis < AXIS_COUNT; ++axis) {
        // Null is set explicitly, so a volume from an earlier frame does not stay bound.
        effect.SetTexture(AXIS_PARAMETERS[axis], axes ? axes[axis] : nullptr);
    }
    effect.SetTexture("myBakeLite", bakeLite);
}

// The matrix is copied, but textures and mesh are kept as raw pointers without a reference being
// added, so they must stay alive until flush. A null mesh is accepted here and passed over when
// the batch is drawn.
void ACEffect::queueStatic(bool spot, bool spec, const D3DXMATRIX& world, IDirect3DTexture9* albedo,
                           IDirect3DTexture9* local, IDirect3DTexture9* emit, const dxut::HardMesh* mesh) {
    const char* technique = staticTechnique(spot, spec, albedo != nullptr, local != nullptr, emit != nullptr);
    myStaticQueues[technique].push_back({world, albedo, local, emit, mesh});
}

// The frame indices are stored unchecked; _renderBlendBatch compares them with the mesh's frame
// count at draw time. The mesh is held by address and must outlive the flush.
void ACEffect::queueBlendMesh(bool spot, bool spec, const D3DXMATRIX& world, IDirect3DTexture9* albedo,
                              blendmesh::Mesh& mesh, const BlendFrames& frames) {
    myBlendQueues[blendTechnique(spot, spec)].push_back({world, albedo, &mesh, frames.from, frames.to, frames.t});
}

void ACEffect::queueAdditive(const D3DXMATRIX& world, IDirect3DTexture9* albedo, const dxut::HardMesh* mesh) {
    myStaticQueues[X_ADD_FILTER].push_back({world, albedo, nullptr, nullptr, mesh});
}

// Walks the order tables rather than the maps, because the maps are sorted by pointer address,
// which says nothing about draw order. Using find also avoids creating empty queues.
void ACEffect::flush(const Camera& camera, dxut::Device& device) {
    for (std::size_t i = 0; i < STATIC_ORDER_COUNT; ++i) {
        const auto it = myStaticQueues.find(STATIC_ORDER[i]);
        if (it != myStaticQueues.end() && !it->second.empty()) {
            _renderStaticBatch(it->first, it->second, camera, device);
        }
    }
    for (std::size_t i = 0; i < BLEND_ORDER_COUNT; ++i) {
        const auto it = myBlendQueues.find(BLEND_ORDER[i]);
        if (it != myBlendQueues.end() && !it->second.empty()) {
            _renderBlendBatch(it->first, it->second, camera, device);
        }
    }
}

bool ACEffect::_select(const char* technique, const char* caller) {
    if (!myEffect) {
        // insert reports true only for a new key, so a failure repeated every frame is logged once
        // until onCreateDevice clears the set.
        if (myReported.insert(std::string()).second) {
            core::logMessage("ERROR: %s(): %s", caller, "the effect is not compiled; its draws are skipped");
        }
        return false;
    }
    if (FAILED(myEffect->SetTechnique(technique))) {
        if (myReported.insert(technique).second) {
            core::logMessage("ERROR: %s(): no technique %s; its draws are skipped", caller, technique);
        }
        return false;
    }
    return true;
}

// Draws each item once in every pass of the technique. The queue is emptied even if the technique
// could not be selected; otherwise skipped items would pile up and appear later with stale
// pointers.
void ACEffect::_renderStaticBatch(const char* technique, std::vector<StaticItem>& items, const Camera& camera,
                                  dxut::Device&) {
    if (_select(technique, "dwek::vc::ACEffect::_renderStaticBatch")) {
        ID3DXEffect& effect = *myEffect;
        UINT passes = 0;
        // With flags 0, D3DX saves the device state here and restores it in End, so the batch's
        // states do not leak into later draws.
        effect.Begin(&passes, 0);
        for (UINT pass = 0; pass < passes; ++pass) {
            effect.BeginPass(pass);
            for (const StaticItem& item : items) {
                if (!item.mesh || !item.mesh->myMesh) {
                    continue;
                }
                _setItem(camera, item.world, item.albedo, item.local, item.emit);
                // Parameters changed between BeginPass and EndPass reach the device only through
                // CommitChanges; without it the draw would use the previous item's values.
                effect.CommitChanges();
                item.mesh->myMesh->DrawSubset(0);
            }
            effect.EndPass();
        }
        effect.End();
    }
    items.clear();
}

void ACEffect::_renderBlendBatch(const char* technique, std::vector<BlendItem>& items, const Camera& camera,
                                 dxut::Device& device) {
    if (_select(technique, "dwek::vc::ACEffect::_renderBlendBatch")) {
        ID3DXEffect& effect = *myEffect;
        IDirect3DDevice9* d3d = device.myDevice;
        UINT passes = 0;
        effect.Begin(&passes, 0);
        for (UINT pass = 0; pass < passes; ++pass) {
            effect.BeginPass(pass);
            for (const BlendItem& item : items) {
                blendmesh::Mesh& mesh = *item.mesh;
                // An emptied mesh, or frames it does not have, has no streams
                // to bind: skip it rather than read past its frame array.
                if (!mesh.myFrames || item.from >= mesh.myFrameCount || item.to >= mesh.myFrameCount) {
                    // The prefix keeps mesh names apart from the technique names in the same set,
                    // so each mesh name is logged once.
                    if (myReported.insert(std::string("frames/") + mesh.myName).second) {
                        core::logMessage("ERROR: %s(): %s has no frames %u and %u of its %u; not drawn",
                                         "dwek::vc::ACEffect::_renderBlendBatch", mesh.myName, item.from, item.to,
                                         mesh.myFrameCount);
                    }
                    continue;
                }
                _setItem(camera, item.world, item.albedo, nullptr, nullptr);
                // Gets the effect as well as the device, so it comes before CommitChanges, which
                // then passes on any parameter set in it.
                mesh.bind(item.from, item.to, d3d, &effect, item.t);
                effect.CommitChanges();
                d3d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, mesh.myVertexCount, 0, mesh.myTriangleCount);
            }
            effect.EndPass();
        }
        effect.End();
    }
    items.clear();
}

// Requires a successful _select first, since myEffect is dereferenced unchecked. Null textures are
// set too, so an item without a local or emit map does not inherit the one before it.
void ACEffect::_setItem(const Camera& camera, const D3DXMATRIX& world, IDirect3DTexture9* albedo,
                        IDirect3DTexture9* local, IDirect3DTexture9* emit) {
    ID3DXEffect& effect = *myEffect;
    effect.SetMatrix("myWorld", &world);
    // D3DX matrices multiply row vectors, so the order is world, view, projection from left to
    // right.
    const D3DXMATRIX wvp = world * camera.view() * camera.projection();
    effect.SetMatrix("myWorldViewProjection", &wvp);
    effect.SetTexture("myAlbedo", albedo);
    effect.SetTexture("myLocal", local);
    effect.SetTexture("myEmit", emit);
}

// Runs immediately and leaves the queues alone, so it lands before anything still waiting for
// flush. With the identity world matrix, the kit's vertices have to be in world space already.
void ACEffect::renderSoft(const char* technique, const Camera& camera, IMeshKit& kit, IDirect3DTexture9* albedo,
                          IDirect3DTexture9* emit, dxut::Device& device) {
    if (!_select(technique, "dwek::vc::ACEffect::renderSoft")) {
        return;
    }
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    _setItem(camera, identity, albedo, nullptr, emit);
    fxutil::renderSoftMesh(myName, kit.mesh(), kit.declaration(), *myEffect, device);
}

}  // namespace dwek::vc
