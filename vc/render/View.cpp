#include "vc/render/View.h"

#include "core/Log.h"
#include "dxut/Device.h"
#include "dxut/ResourceName.h"
#include "model/State.h"
#include "shell/Shell.h"
#include "vc/render/Soil.h"
#include "vc/world/IWorld.h"

namespace dwek::vc {

namespace {

bool locShellInterval(UINT& interval) {
    if (!dxut::shell::getDevice()) {
        return false;
    }
    // The settings keep what was asked for; a driver that grants another
    // interval must not make every frame ask again.
    interval = dxut::shell::getDeviceSettings().pp.PresentationInterval;
    return true;
}

HRESULT locShellReapply() {
    return dxut::shell::toggleFullScreen(false);
}

}  // namespace

const View::DeviceControl View::SHELL_CONTROL = {&locShellInterval, &locShellReapply};

View::View(const char name[256], const model::State* state)
    : myState(state),
      myX(dxut::ResourceName(name, "myX").myText),
      myColoredLit(dxut::ResourceName(name, "myColoredLit").myText),
      myPrelit(dxut::ResourceName(name, "myPrelit").myText),
      myBakeLite(dxut::ResourceName(name, "myBakeLite").myText),
      myAmbientCube(dxut::ResourceName(name, "myAmbientCube").myText),
      myRenderTarget(dxut::ResourceName(name, "myRenderTarget").myText),
      myGui(&myAssets.myFont, myTimeStep, myFrame, &myAssets.mySound),
      myAssets(dxut::ResourceName(name, "myAssets").myText, mySettings),
      myMusic(1.0f, false) {
    // The mission's blood decal kit joins the device resources before the
    // first device exists.
    soil::initKit();
}

View::~View() {
    delete myWorld;
    myWorld = nullptr;
    myMusic.stop();
}

void View::prepareFrame(IDirect3DDevice9* device) {
    _syncVertically();
    if (!device) {
        return;
    }
    // A failed recompilation is logged by the effect; its passes then skip
    // their batches.
    ACEffect& ambientCube = myAssets.myACEffect;
    const bool quality = mySettings.has(Settings::HIGH_LIGHTING);
    if (quality != ambientCube.myQuality) {
        ambientCube.myQuality = quality;
        ambientCube.onCreateDevice(device);
    }
    if (!myWorld || !myState) {
        return;
    }
    const model::Grid& grid = myState->myGrid;
    myBakeLite.validate(grid, myWorld->myLights, device);
    myAmbientCube.gatherLights(grid);
    myAmbientCube.myTextures.bake(myAmbientCube.myLights, myWorld->myLights, device);
}

void View::_syncVertically() {
    const int wanted = mySettings.has(Settings::VERTICAL_SYNC) ? 1 : 0;
    if (wanted != myRefusedSync) {
        myRefusedSync = -1;
    }
    UINT interval = 0;
    if (myRefusedSync >= 0 || !myDeviceControl.requestedInterval(interval)) {
        return;
    }
    if ((interval == Settings::PRESENT_INTERVAL_ONE) == (wanted == 1)) {
        return;
    }
    // Settings that still do not carry the option after being applied again
    // would reset the device every frame: try once per change of the option.
    const HRESULT hr = myDeviceControl.reapply();
    if (FAILED(hr) || !myDeviceControl.requestedInterval(interval) ||
        (interval == Settings::PRESENT_INTERVAL_ONE) != (wanted == 1)) {
        myRefusedSync = wanted;
        core::logMessage("ERROR: %s(): %s %s (0x%08X)", "dwek::vc::View::prepareFrame",
                         "the device settings did not take vertical sync", wanted ? "on" : "off",
                         static_cast<unsigned>(hr));
    }
}

TargetSize renderTargetSize(const View& view, UINT backBufferWidth, UINT backBufferHeight) {
    const int slider = view.mySettings.slider(Settings::R_DOWNSAMPLE);
    const UINT divisor = slider > 0 ? 2u * static_cast<UINT>(slider) : 1u;
    return {static_cast<int>(backBufferWidth / divisor), static_cast<int>(backBufferHeight / divisor)};
}

TargetSize renderTargetSize(const View& view) {
    const dxut::BackBufferSize size = dxut::getBackBufferSize();
    return renderTargetSize(view, static_cast<UINT>(size.width), static_cast<UINT>(size.height));
}

namespace {

// Begins a scene and runs the pass in it; a refused begin skips the pass.
void locScene(const FramePass& pass, dxut::Device& device) {
    if (SUCCEEDED(device.myDevice->BeginScene())) {
        pass(device);
        device.myDevice->EndScene();
    }
}

}  // namespace

HRESULT composeFrame(View& view, const float tint[4], const FramePass& scene, const FramePass& hudScene,
                     const FramePass& overlay, dxut::Device& device) {
    if (!scene || !overlay) {
        core::logMessage("ERROR: %s(): %s", "dwek::vc::composeFrame", "a scene and an overlay pass are required");
        return E_INVALIDARG;
    }
    IDirect3DDevice9* d3d = device.myDevice;
    dxut::RenderTarget& target = view.myRenderTarget;
    dxut::RenderTarget::Target& scratch = target.myTargets[0];

    // The back buffer is render target 0 now; its size is the one to divide.
    if (target.mySavedSurface) {
        target.mySavedSurface->Release();
        target.mySavedSurface = nullptr;
    }
    if (FAILED(d3d->GetRenderTarget(0, &target.mySavedSurface))) {
        target.mySavedSurface = nullptr;
    }
    TargetSize wanted{};
    D3DSURFACE_DESC back{};
    if (target.mySavedSurface && SUCCEEDED(target.mySavedSurface->GetDesc(&back))) {
        wanted = renderTargetSize(view, back.Width, back.Height);
    } else {
        wanted = renderTargetSize(view);
    }
    if (!scratch.myTexture || scratch.myWidth != wanted.width || scratch.myHeight != wanted.height) {
        if (scratch.myTexture || (wanted.width > 0 && wanted.height > 0)) {
            const int size[2] = {wanted.width, wanted.height};
            scratch.resize(size, target.myFormat, d3d);
        }
    }
    // Without the back buffer to return to, the scene stays on it: drawn
    // into the scene target it could never be shown, only sampled while
    // still bound.
    const bool offscreen = scratch.mySurface && target.mySavedSurface;
    if (offscreen) {
        d3d->SetRenderTarget(0, scratch.mySurface);
    }

    d3d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    locScene(scene, device);
    if (hudScene) {
        // The weapon and helmet get a depth range of their own.
        d3d->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
        locScene(hudScene, device);
    }

    if (target.mySavedSurface) {
        d3d->SetRenderTarget(0, target.mySavedSurface);
        target.mySavedSurface->Release();
        target.mySavedSurface = nullptr;
    }
    d3d->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    const HRESULT begun = d3d->BeginScene();
    if (FAILED(begun)) {
        return begun;
    }
    const float brightness = 1.0f + static_cast<float>(view.mySettings.slider(Settings::R_BRIGHTNESS)) * 5.0f / 9.0f;
    const float modulator[4] = {tint[0] * brightness, tint[1] * brightness, tint[2] * brightness, tint[3] * brightness};
    view.myAssets.myScreenEffect.render(modulator, offscreen ? scratch.myTexture : nullptr,
                                        view.myAssets.myRaster.myTexture, device);
    overlay(device);
    return d3d->EndScene();
}

}  // namespace dwek::vc
