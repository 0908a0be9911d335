#pragma once
// The normal look: the effect "ac.fx", lit by the spotlight, the six
// ambient-cube volumes and the per-cell light volume. Static and blend-mesh
// draws are queued per technique and drawn by flush in a fixed technique
// order, so each technique is set once per pass; soft meshes draw at once.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "dxut/Effect.h"
#include "platform/d3d9/D3D9.h"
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
struct Spotlight;

class ACEffect : public dxut::Effect {
public:
    static constexpr std::uint32_t AXIS_COUNT = 6;

    // Technique names. The queues are keyed by these constants themselves.
    static const char* const TL_SPOTLIGHT_ALBEDO_LOCAL_EMIT_SPEC;
    static const char* const TL_SPOTLIGHT_ALBEDO_LOCAL_EMIT;
    static const char* const TL_SPOTLIGHT_ALBEDO_LOCAL_SPEC;
    static const char* const TL_SPOTLIGHT_ALBEDO_LOCAL;
    static const char* const TL_SPOTLIGHT_ALBEDO_EMIT_SPEC;
    static const char* const TL_SPOTLIGHT_ALBEDO_EMIT;
    static const char* const TL_SPOTLIGHT_ALBEDO_SPEC;
    static const char* const TL_SPOTLIGHT_ALBEDO;
    static const char* const T_ALBEDO_LOCAL_EMIT_SPEC;
    static const char* const T_ALBEDO_LOCAL_EMIT;
    static const char* const T_ALBEDO_LOCAL_SPEC;
    static const char* const T_ALBEDO_LOCAL;
    static const char* const T_ALBEDO_EMIT_SPEC;
    static const char* const T_ALBEDO_EMIT;
    static const char* const T_ALBEDO_SPEC;
    static const char* const ALBEDO;
    static const char* const T_SPOTLIGHT_SPEC;
    static const char* const T_SPEC;
    static const char* const T_SPOTLIGHT;
    static const char* const T_AMBIENT;
    static const char* const X_ADD_FILTER;
    static const char* const TL_BLENDMESH_SPOTLIGHT_SPEC;
    static const char* const TL_BLENDMESH_SPOTLIGHT;
    static const char* const T_BLENDMESH_SPEC;
    static const char* const T_BLENDMESH;
    // Immediate soft-mesh techniques.
    static const char* const TL_SPOTLIGHT_ALBEDO_ALPHA_TEST_POINT;
    static const char* const TL_SPOTLIGHT_ALBEDO_COLOR_FILTER;
    static const char* const SUB_COLOR_FILTER;
    static const char* const SUB_FILTER;
    static const char* const ADD_COLOR_FILTER;
    static const char* const TL_SPOTLIGHT_ALBEDO_EMIT_SPEC_POINT;

    // The batch orders of flush: every static technique, then every blend one.
    static const char* const STATIC_ORDER[];
    static const std::size_t STATIC_ORDER_COUNT;
    static const char* const BLEND_ORDER[];
    static const std::size_t BLEND_ORDER_COUNT;

    struct StaticItem {
        D3DXMATRIX world;
        IDirect3DTexture9* albedo;
        IDirect3DTexture9* local;
        IDirect3DTexture9* emit;
        const dxut::HardMesh* mesh;
    };

    struct BlendItem {
        D3DXMATRIX world;
        IDirect3DTexture9* albedo;
        blendmesh::Mesh* mesh;
        std::uint32_t from;
        std::uint32_t to;
        float t;
    };

    // quality: the "lighting quality" option; it picks the macro list of the
    // next compilation.
    ACEffect(const char name[256], bool quality);
    ~ACEffect() override;

    // Also forgets which missing techniques were reported, so a new
    // compilation reports its own.
    bool onCreateDevice(IDirect3DDevice9* device) override;
    const char* fileName() override;
    // "ALBEDO" with the quality flag, "ALBEDO" and "BAKELITE" without.
    const D3DXMACRO* macros() override;

    // Once per pass before the first draw; spotlight, volumes and environment
    // may each be null.
    void setFrame(const Camera& camera, const Spotlight* spotlight, IDirect3DVolumeTexture9* const axes[AXIS_COUNT],
                  IDirect3DVolumeTexture9* bakeLite, IDirect3DTexture9* environment);
    // Under the technique of (spot, spec, which textures are present).
    void queueStatic(bool spot, bool spec, const D3DXMATRIX& world, IDirect3DTexture9* albedo, IDirect3DTexture9* local,
                     IDirect3DTexture9* emit, const dxut::HardMesh* mesh);
    void queueBlendMesh(bool spot, bool spec, const D3DXMATRIX& world, IDirect3DTexture9* albedo, blendmesh::Mesh& mesh,
                        const BlendFrames& frames);
    // Drawn after every opaque static batch, before the blend meshes.
    void queueAdditive(const D3DXMATRIX& world, IDirect3DTexture9* albedo, const dxut::HardMesh* mesh);
    // Draws every non-empty queue in batch order and empties them all. A
    // batch whose technique the effect lacks, or any batch while the effect
    // is not compiled, is skipped (logged once per technique name).
    void flush(const Camera& camera, dxut::Device& device);
    // An immediate draw of the kit's mesh with the identity world matrix; the
    // kit is not emptied. Skipped like a batch when the technique is missing.
    void renderSoft(const char* technique, const Camera& camera, IMeshKit& kit, IDirect3DTexture9* albedo,
                    IDirect3DTexture9* emit, dxut::Device& device);

    // The technique queueStatic picks.
    static const char* staticTechnique(bool spot, bool spec, bool albedo, bool local, bool emit);
    static const char* blendTechnique(bool spot, bool spec);

    bool myQuality;
    std::map<const char*, std::vector<BlendItem>> myBlendQueues;
    std::map<const char*, std::vector<StaticItem>> myStaticQueues;

private:
    void _renderStaticBatch(const char* technique, std::vector<StaticItem>& items, const Camera& camera,
                            dxut::Device& device);
    void _renderBlendBatch(const char* technique, std::vector<BlendItem>& items, const Camera& camera,
                           dxut::Device& device);
    void _setItem(const Camera& camera, const D3DXMATRIX& world, IDirect3DTexture9* albedo, IDirect3DTexture9* local,
                  IDirect3DTexture9* emit);
    // True when the technique is selected; otherwise logs once for that
    // name (or once for the missing effect) and answers false.
    bool _select(const char* technique, const char* caller);

    std::set<std::string> myReported;
};

}  // namespace dwek::vc
