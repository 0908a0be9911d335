#pragma once
// The last step of the frame composite ("screen.fx"): one quad over the
// whole back buffer that shows the off-screen scene tinted, with the raster
// overlay. The quad is built once, at asset loading.

#include "dxut/Effect.h"
#include "dxut/HardMesh.h"

namespace dxut {
struct Device;
}

namespace dwek::vc {

class ScreenEffect : public dxut::Effect {
public:
    static constexpr const char* TECH_POINT = "TECH_POINT";

    explicit ScreenEffect(const char name[256]);
    ~ScreenEffect() override;

    const char* fileName() override { return "screen.fx"; }
    const D3DXMACRO* macros() override { return nullptr; }
    // Compiles the effect; once the quad was built, a new device builds it
    // again (it goes with the old device).
    bool onCreateDevice(IDirect3DDevice9* device) override;

    // Nothing without the quad; a missing technique or compiled effect is
    // logged and draws nothing.
    void render(const float modulator[4], IDirect3DTexture9* scene, IDirect3DTexture9* raster, dxut::Device& device);

    // The clip-space quad (-1..1, uv 0..1 with v down), texture3 vertices.
    bool _createQuad(IDirect3DDevice9* device);

    dxut::HardMesh myQuad;
    // Set by the first _createQuad.
    bool myQuadWanted = false;
};

}  // namespace dwek::vc
