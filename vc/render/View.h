#pragma once
// The presentation object of the application: what every frame of the 3D
// presentation shares (scratch kits, the mission's drawable world, the user
// settings, the light volumes, the off-screen scene target, the GUI, the
// asset set, the clocks and the music channel), the per-frame preparation
// and the frame composite of mission frames.

#include <cstdint>
#include <functional>

#include "dxut/RenderTarget.h"
#include "dxut/soft/Mesh2.h"
#include "dxut/vf/poscoluvnorm3.h"
#include "dxut/vf/posnormuv3.h"
#include "dxut/vf/prelit3.h"
#include "platform/d3d9/D3D9.h"
#include "sound/Channel.h"
#include "vc/flow/Gui.h"
#include "vc/flow/Settings.h"
#include "vc/render/AmbientCube.h"
#include "vc/render/Assets.h"
#include "vc/render/BakeLite.h"
#include "vc/render/MeshKit.h"
#include "vc/render/XSoftMesh.h"

namespace dwek::model {
class State;
}

namespace dxut {
struct Device;
}

namespace dwek::vc {

class IWorld;

class View {
public:
    // What prepareFrame asks of the shell: the presentation interval the
    // current device settings requested (false while there are none), and
    // applying those settings again. Tests put their own in.
    struct DeviceControl {
        bool (*requestedInterval)(UINT& interval);
        HRESULT (*reapply)();
    };
    static const DeviceControl SHELL_CONTROL;

    // The members are named "<name>/<member>".
    View(const char name[256], const model::State* state);
    // Deletes a world still held and stops the music before the members go.
    ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // Once per rendered frame, before the controller renders: the vertical
    // sync option, the lighting quality, and with a world the light volumes.
    void prepareFrame(IDirect3DDevice9* device);
    // The menu music: a name starts that theme (or keeps it running) and
    // refills it; null stops the music.
    void playMusic(const char* name);

    const model::State* myState;
    std::uint32_t myLocalHero = 0;
    MeshKit<XSoftMesh, dxut::vf::posnormuv3::Vertex> myX;
    MeshKit<dxut::soft::Mesh2<dxut::vf::poscoluvnorm3::Vertex>, dxut::vf::poscoluvnorm3::Vertex> myColoredLit;
    MeshKit<dxut::soft::Mesh2<dxut::vf::prelit3::Vertex>, dxut::vf::prelit3::Vertex> myPrelit;
    // Owned; null between missions.
    IWorld* myWorld = nullptr;
    Settings mySettings;
    BakeLite myBakeLite;
    AmbientCube myAmbientCube;
    dxut::RenderTarget myRenderTarget;
    // Reads the frame counter below as its clock, and the asset set's font
    // and sound object.
    Gui myGui;
    Assets myAssets;
    float myTimeStep = 1.0f / 60.0f;
    // Counts frame moves; GUI time is myFrame * myTimeStep.
    std::uint32_t myFrame = 0;
    sound::Channel myMusic;

    DeviceControl myDeviceControl = SHELL_CONTROL;
    // The vertical sync option (0 off, 1 on) that the settings did not take
    // when applied again; -1 for none. Not tried again until it changes.
    int myRefusedSync = -1;

private:
    void _syncVertically();
};

struct TargetSize {
    int width;
    int height;
};

// The scene target's wanted size: the back buffer divided by twice the
// downsample slider (by 1 when it is 0).
TargetSize renderTargetSize(const View& view);
TargetSize renderTargetSize(const View& view, UINT backBufferWidth, UINT backBufferHeight);

// A pass of the composite, drawing with the frame's device.
using FramePass = std::function<void(dxut::Device&)>;

// The composite of a mission frame: the scene pass and the HUD-scene pass
// (none when empty) into the off-screen target, then the target through the
// screen effect tinted by tint x brightness, then the overlay pass, on the
// back buffer. Answers the final end of scene, or the failure of its begin
// (nothing is drawn on the back buffer then). The caller presents.
HRESULT composeFrame(View& view, const float tint[4], const FramePass& scene, const FramePass& hudScene,
                     const FramePass& overlay, dxut::Device& device);

}  // namespace dwek::vc
