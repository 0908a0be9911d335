#pragma once
// The presentation's shared resources. Built before the device exists: the
// device resources among the members load in the first device creation, in
// member order; load() reads the rest once the device is there. Members are
// destroyed in reverse order.

#include <cstdint>

#include "blendmesh/MeshUV1.h"
#include "dxut/Texture.h"
#include "platform/win/WinTypes.h"
#include "vc/audio/Sound.h"
#include "vc/hud/FontFixed.h"
#include "vc/hud/HudIcons.h"
#include "vc/hud/Tracker.h"
#include "vc/render/ACEffect.h"
#include "vc/render/DoorControlTextures.h"
#include "vc/render/GuiEffect.h"
#include "vc/render/IREffect.h"
#include "vc/render/ModelPool.h"
#include "vc/render/QuadBatch.h"
#include "vc/render/ScreenEffect.h"
#include "vc/render/SentryModel.h"
#include "vc/render/TexturePool.h"

namespace dwek::vc {

class Settings;

class Assets {
public:
    static constexpr int SKINS = 10;

    Assets(const char name[256], const Settings& settings);
    Assets(const Assets&) = delete;
    Assets& operator=(const Assets&) = delete;

    // Once, after the device exists: the model table, the sentry's parts,
    // the beast mesh, then the screen quad, sound, font and HUD icons.
    void load(const char* name, HWND window, IDirect3DDevice9* device);
    // Chooses the beast and gib skins of a mission from its seed and loads
    // them at once; does nothing while the shell has no device.
    void randomizeSkins(std::uint32_t seed);
    // randomizeSkins on a given device (null: nothing changes).
    void _randomizeSkins(std::uint32_t seed, IDirect3DDevice9* device);

    Sound mySound;
    FontFixed myFont;
    QuadBatch myRankInsignia;
    dxut::Texture mySplash;
    dxut::Texture myEnvironment;
    dxut::Texture mySentryAlbedo;
    dxut::Texture myIRAlbedo;
    dxut::Texture myRaster;
    dxut::Texture myDynamesh;
    dxut::Texture myTrackerAtlas;
    dxut::Texture myWorldFont;
    dxut::Texture myBeastAlbedo;
    dxut::Texture myGibAlbedo;
    DoorControlTextures myDoorControlTextures;
    SentryModel mySentry;
    blendmesh::MeshUV1 myBeastMesh;
    IREffect myIREffect;
    ScreenEffect myScreenEffect;
    ACEffect myACEffect;
    GuiEffect myGuiEffect;
    ModelPool myModelPool;
    TexturePool myTexturePool;
    TrackerRenderer2 myTrackerRenderer2;
    HudIcons myHudIcons;

private:
    void _loadBeastMesh(IDirect3DDevice9* device);
};

}  // namespace dwek::vc
