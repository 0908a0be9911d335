#include "vc/render/Assets.h"

#include <cstdio>

#include "blendmesh/native/Data.h"
#include "pcp/Block.h"
#include "shell/Shell.h"

namespace dwek::vc {

namespace {

// "<owner>/<member>" in a resource-name buffer.
struct MemberName {
    MemberName(const char* owner, const char* member) {
        std::snprintf(myText, sizeof myText, "%s/%s", owner ? owner : "", member);
    }
    char myText[256];
};

constexpr const char* SENTRY_PARTS = "models/j_sentry.pcp";
constexpr const char* BEAST_MESH = "models/alien.blendmesh";

}  // namespace

Assets::Assets(const char name[256], [[maybe_unused]] const Settings& settings)
    : mySound(MemberName(name, "mySound").myText, "dwek::vc::Sound"),
      myFont(MemberName(name, "myFont").myText, "dwek::vc::FontFixed"),
      myRankInsignia(MemberName(name, "myRankInsignia").myText, "ranks"),
      mySplash(MemberName(name, "mySplash").myText, "idlebg"),
      myEnvironment(MemberName(name, "myEnvironment").myText, "environment"),
      mySentryAlbedo(MemberName(name, "mySentryAlbedo").myText, "models/J_Sentry_d"),
      myIRAlbedo(MemberName(name, "myIRAlbedo").myText, "ir"),
      myRaster(MemberName(name, "myRaster").myText, "raster"),
      myDynamesh(MemberName(name, "myDynamesh").myText, "dynamesh"),
      myTrackerAtlas(MemberName(name, "myTrackerAtlas").myText, "trackeratlas"),
      myWorldFont(MemberName(name, "myWorldFont").myText, "ocra_world"),
      myBeastAlbedo(MemberName(name, "myBeastAlbedo").myText, nullptr),
      myGibAlbedo(MemberName(name, "myGibAlbedo").myText, nullptr),
      myDoorControlTextures(MemberName(name, "myDoorControlTextures").myText),
      mySentry(MemberName(name, "mySentry").myText, "dwek::vc::SentryModel"),
      myBeastMesh(MemberName(name, "myBeastMesh").myText),
      myIREffect(MemberName(name, "myIREffect").myText, "dwek::vc::IREffect"),
      myScreenEffect(MemberName(name, "myScreenEffect").myText, "dwek::vc::ScreenEffect"),
      myACEffect(MemberName(name, "myACEffect").myText, "dwek::vc::ACEffect"),
      myGuiEffect(MemberName(name, "myGuiEffect").myText, "dwek::vc::GuiEffect"),
      myTrackerRenderer2(MemberName(name, "myTrackerRenderer2").myText, "dwek::vc::TrackerRenderer2"),
      myHudIcons(MemberName(name, "myHudIcons").myText, "dwek::vc::HudIcons") {}

void Assets::load([[maybe_unused]] const char* name, [[maybe_unused]] HWND window, IDirect3DDevice9* device) {
    // A missing table is recorded by the file system; the start-up check
    // acts on it.
    myModelPool.myBlock.load(ModelPool::SOURCE);
    {
        // Read (and recorded when missing) now; its parts go to the sentry
        // model, under "<name>/mySentry", once that model is in the game.
        pcp::Block sentry;
        sentry.load(SENTRY_PARTS);
    }
    _loadBeastMesh(device);
    // Then, in this order: the screen effect's screen quad, the sound
    // object with the window, the font's atlas size and glyph batches, the
    // HUD icons' texture coordinates.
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
