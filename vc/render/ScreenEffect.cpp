/*
 * Draws a full-screen quad with the compiled effect, combining the scene and raster textures with
 * a modulator colour. The quad is first built by an explicit _createQuad call, after which
 * onCreateDevice rebuilds it whenever it is missing. render needs both the quad and the effect,
 * and draws nothing if either is absent.
 */
#include "vc/render/ScreenEffect.h"

#include "core/Log.h"
#include "dxut/Device.h"
#include "dxut/DrawStatistics.h"
#include "dxut/ResourceName.h"
#include "dxut/soft/Mesh2.h"
#include "dxut/vf/texture3.h"

namespace dwek::vc {

ScreenEffect::ScreenEffect(const char name[256])
    : dxut::Effect(name), myQuad(dxut::ResourceName(name, "myQuad").myText) {}

ScreenEffect::~ScreenEffect() = default;

bool ScreenEffect::onCreateDevice(IDirect3DDevice9* device) {
    const bool compiled = dxut::Effect::onCreateDevice(device);
    if (myQuadWanted && !myQuad.myMesh) {
        _createQuad(device);
    }
    // Reports the compilation only; a failed quad is logged by _createQuad and does not change the
    // result.
    return compiled;
}

bool ScreenEffect::_createQuad(IDirect3DDevice9* device) {
    // Set before the build is tried, so that a failed attempt is repeated with the next device.
    myQuadWanted = true;
    dxut::soft::Mesh2<dxut::vf::texture3::Vertex> quad;
    dxut::vf::texture3::Vertex* v = quad.addQuad();
    // Clip space has y up and the texture has v down, so the bottom corners take v = 1 and the
    // image stays upright.
    v[0] = {{-1.0f, -1.0f, 0.0f}, {0.0f, 1.0f}};
    v[1] = {{-1.0f, 1.0f, 0.0f}, {0.0f, 0.0f}};
    v[2] = {{1.0f, 1.0f, 0.0f}, {1.0f, 0.0f}};
    v[3] = {{1.0f, -1.0f, 0.0f}, {1.0f, 1.0f}};
    if (!myQuad.init(quad, dxut::vf::texture3::DECLARATION, 0, device)) {
        core::logMessage("ERROR: %s(): %s", "dwek::vc::ScreenEffect::_createQuad", "no screen quad");
        return false;
    }
    return true;
}

void ScreenEffect::render(const float modulator[4], IDirect3DTexture9* scene, IDirect3DTexture9* raster,
                          dxut::Device& device) {
    if (!myQuad.myMesh) {
        return;
    }
    if (!myEffect) {
        core::logMessage("ERROR: %s(): %s has no compiled effect", "dwek::vc::ScreenEffect::render", myName);
        return;
    }
    myEffect->SetValue("myModulator", modulator, 4 * sizeof(float));
    if (FAILED(myEffect->SetTechnique(TECH_POINT))) {
        core::logMessage("ERROR: %s(): %s has no technique %s", "dwek::vc::ScreenEffect::render", myName, TECH_POINT);
        return;
    }
    // Parameters are set before BeginPass; changes made inside a pass would need CommitChanges to
    // reach the device.
    myEffect->SetTexture("myAlbedo", scene);
    myEffect->SetTexture("myRaster", raster);
    UINT passes = 0;
    myEffect->Begin(&passes, 0);
    for (UINT pass = 0; pass < passes; ++pass) {
        myEffect->BeginPass(pass);
        myQuad.myMesh->DrawSubset(0);
        if (device.myStatistics) {
            device.myStatistics->record(nullptr, "dwek::vc::ScreenEffect::render", myName, {myName, 4, 2, 1});
        }
        myEffect->EndPass();
    }
    myEffect->End();
}

}  // namespace dwek::vc
