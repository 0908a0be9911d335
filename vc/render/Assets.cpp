#include "vc/render/Assets.h"

#include <cstdio>

#include "blendmesh/native/Data.h"
#include "dxut/ResourceName.h"
#include "pcp/Block.h"
#include "shell/Shell.h"
#include "vc/flow/Settings.h"

namespace dwek::vc {

namespace {

constexpr const char* SENTRY_PARTS = "models/j_sentry.pcp";
constexpr const char* BEAST_MESH = "models/alien.blendmesh";

}  // namespace

Assets::Assets(const char name[256], const Settings& settings)
    : mySound(&settings),
      myFont(dxut::ResourceName(name, "myFont").myText, 0.65f, 40.0f, 0.55f),
      myRankInsignia(dxut::ResourceName(name, "myRankInsignia").myText, "ranks"),
      mySplash(dxut::ResourceName(name, "mySplash").myText, "idlebg"),
      myEnvironment(dxut::ResourceName(name, "myEnvironment").myText, "environment"),
      mySentryAlbedo(dxut::ResourceName(name, "mySentryAlbedo").myText, "models/J_Sentry_d"),
      myIRAlbedo(dxut::ResourceName(name, "myIRAlbedo").myText, "ir"),
      myRaster(dxut::ResourceName(name, "myRaster").myText, "raster"),
      myDynamesh(dxut::ResourceName(name, "myDynamesh").myText, "dynamesh"),
      myTrackerAtlas(dxut::ResourceName(name, "myTrackerAtlas").myText, "trackeratlas"),
      myWorldFont(dxut::ResourceName(name, "myWorldFont").myText, "ocra_world"),
      myBeastAlbedo(dxut::ResourceName(name, "myBeastAlbedo").myText, nullptr),
      myGibAlbedo(dxut::ResourceName(name, "myGibAlbedo").myText, nullptr),
      myDoorControlTextures(dxut::ResourceName(name, "myDoorControlTextures").myText),
      mySentry(dxut::ResourceName(name, "mySentry").myText),
      myBeastMesh(dxut::ResourceName(name, "myBeastMesh").myText),
      myIREffect(dxut::ResourceName(name, "myIREffect").myText),
      myScreenEffect(dxut::ResourceName(name, "myScreenEffect").myText),
      myACEffect(dxut::ResourceName(name, "myACEffect").myText, settings.has(Settings::HIGH_LIGHTING)),
      myGuiEffect(dxut::ResourceName(name, "myGuiEffect").myText),
      myTrackerRenderer2(dxut::ResourceName(name, "myTrackerRenderer2").myText),
      myHudIcons(dxut::ResourceName(name, "myHudIcons").myText) {}

void Assets::load(const char* name, HWND window, IDirect3DDevice9* device) {
    // A missing table is recorded by the file system; the start-up check
    // acts on it.
    myModelPool.myBlock.load(ModelPool::SOURCE);
    {
        // A missing or malformed file leaves the sentries without parts.
        pcp::Block sentry;
        if (sentry.load(SENTRY_PARTS)) {
            mySentry._loadPart(dxut::ResourceName(name, "mySentry").myText, sentry, device);
        }
    }
    _loadBeastMesh(device);
    // A failed quad is logged; the composite then shows no scene.
    myScreenEffect._createQuad(device);
    // Without an output, or at a missing file, the game runs silently; the
    // file system records the missing file for the start-up check.
    mySound.init(window);
    // A font or icon file that cannot be read is logged by its loader; a
    // missing one is recorded by the file system for the start-up check.
    myFont.load();
    myHudIcons.loadUVs();
}

void Assets::_loadBeastMesh(IDirect3DDevice9* device) {
    blendmesh::native::Data data;
    if (!data.read(BEAST_MESH)) {
        return;
    }
    myBeastMesh.onDestroyDevice();
    if (myBeastMesh.createVertexDeclaration(device)) {
        myBeastMesh.create(data, device);
    }
}

void Assets::randomizeSkins(std::uint32_t seed) {
    _randomizeSkins(seed, dxut::shell::getDevice());
}

void Assets::_randomizeSkins(std::uint32_t seed, IDirect3DDevice9* device) {
    if (!device) {
        return;
    }
    const unsigned skin = seed % SKINS + 1;
    char asset[32];
    std::snprintf(asset, sizeof asset, "models/alien-%02u", skin);
    myBeastAlbedo.myAsset = asset;
    myBeastAlbedo.onCreateDevice(device);
    std::snprintf(asset, sizeof asset, "models/bits-%02u", skin);
    myGibAlbedo.myAsset = asset;
    myGibAlbedo.onCreateDevice(device);
}

}  // namespace dwek::vc
