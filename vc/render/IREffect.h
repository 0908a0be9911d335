#pragma once
// The infravision look ("ir.fx"): static and blend-mesh items queued per
// technique for the infravision renderer and drawn in batches, each item
// with its coolness myV (1 cold, 0 hot). A batch whose technique the effect
// lacks, or any batch while the effect failed to compile, is skipped with
// one log line rather than drawn with whatever program was selected before.

#include <vector>

#include "constant/Float.h"
#include "dxut/Effect.h"
#include "platform/d3d9/D3DX9.h"
#include "vc/render/BlendFrames.h"

namespace blendmesh {
class Mesh;
}

namespace dxut {
class HardMesh;
struct Device;
}  // namespace dxut

namespace dwek::vc {

class Camera;
class IMeshKit;

class IREffect : public dxut::Effect {
public:
    static constexpr const char* TECH_STATIC = "TECH_STATIC";
    static constexpr const char* TECH_STATIC_SPEC = "TECH_STATIC_SPEC";
    static constexpr const char* TECH_STATIC_DECAL = "TECH_STATIC_DECAL";
    static constexpr const char* TECH_STATIC_DECAL_ALPHA = "TECH_STATIC_DECAL_ALPHA";
    static constexpr const char* TECH_STATIC_DECAL_COLORED = "TECH_STATIC_DECAL_COLORED";
    static constexpr const char* TECH_ALPHA_TEST = "TECH_ALPHA_TEST";
    static constexpr const char* TECH_BLENDMESH = "TECH_BLENDMESH";
    // How far the heat view reaches before it fades out.
    static constexpr float MAX_DISTANCE = 48.0f;

    static constant::Float ALBEDO_MODULATOR_FACTOR;

    struct StaticItem {
        D3DXMATRIX world;
        float v;
        IDirect3DTexture9* albedo;
        // Carried, never bound.
        IDirect3DTexture9* local;
        IDirect3DTexture9* emit;
        const dxut::HardMesh* mesh;
    };
    struct BlendItem {
        D3DXMATRIX world;
        float v;
        IDirect3DTexture9* albedo;
        const blendmesh::Mesh* mesh;
        BlendFrames frames;
    };
    // One static technique and its queue; the batches are drawn in the
    // order of myStatic.
    struct StaticBatch {
        const char* technique;
        std::vector<StaticItem> items;
    };

    explicit IREffect(const char name[256]);
    ~IREffect() override;

    const char* fileName() override { return "ir.fx"; }
    const D3DXMACRO* macros() override { return nullptr; }

    // Once per pass before the first draw: eye, reach, the spotlight colour
    // scaled by ALBEDO_MODULATOR_FACTOR, and the heat ramp.
    void setFrame(const Camera& camera, const float colour[4], IDirect3DTexture9* heat);
    // A cold item without local or emit under TECH_STATIC_DECAL.
    void queueDecal(const D3DXMATRIX& world, IDirect3DTexture9* albedo, const dxut::HardMesh* mesh);
    // Under TECH_STATIC_SPEC with an albedo, else TECH_STATIC.
    void queueStatic(const D3DXMATRIX& world, float v, IDirect3DTexture9* albedo, IDirect3DTexture9* local,
                     IDirect3DTexture9* emit, const dxut::HardMesh* mesh);
    void queueBlendMesh(const D3DXMATRIX& world, float v, IDirect3DTexture9* albedo, const blendmesh::Mesh& mesh,
                        const BlendFrames& frames);
    // Draws and empties every queue: TECH_STATIC, TECH_STATIC_DECAL,
    // TECH_STATIC_SPEC, then the blend meshes.
    void flush(const Camera& camera, dxut::Device& device);
    // Draws the kit at once with the identity world matrix; the kit stays
    // filled.
    void renderSoft(float v, const Camera& camera, const char* technique, IMeshKit& kit, IDirect3DTexture9* albedo,
                    IDirect3DTexture9* emit, dxut::Device& device);

    void _setItem(float v, const Camera& camera, const D3DXMATRIX& world, IDirect3DTexture9* albedo,
                  IDirect3DTexture9* emit);
    // Selects the technique; false, after one log line naming the caller,
    // when there is no compiled effect or it lacks the technique.
    bool _select(const char* technique, const char* caller);
    void _renderStaticBatch(const Camera& camera, StaticBatch& batch, dxut::Device& device);
    void _renderBlendBatch(const Camera& camera, dxut::Device& device);

    StaticBatch myStatic[3] = {{TECH_STATIC, {}}, {TECH_STATIC_DECAL, {}}, {TECH_STATIC_SPEC, {}}};
    std::vector<BlendItem> myBlend;
};

}  // namespace dwek::vc
