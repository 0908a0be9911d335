// The asset set: member order through the first device creation, the
// loading steps after it, and the per-mission skins.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "dxut/D3DResource.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/SoundDevice.h"
#include "platform/record/RecordingDevice.h"
#include "playerfiles/UserFolder.h"
#include "tests/gfx/MemoryFs.h"
#include "tests/gfx/PngBytes.h"
#include "tests/render/EffectFiles.h"
#include "tests/render/MeshFileWriter.h"
#include "tests/support/TempDir.h"
#include "vc/flow/Settings.h"
#include "vc/render/Assets.h"

namespace {

// Root path given to each asset set the tests construct. memberResources() filters the global
// registry by it, so it has to stay the same on both sides.
constexpr const char* NAME = "view/myAssets";

// A blend mesh file of one triangle and two frames, 8-byte vertex records.
std::string nbm1() {
    // Layout by size: 4 bytes of tag, four counts (16 bytes), 3 vertex records of 8 bytes (24), 3
    // indices of 4 bytes (12), then 2 frames x 3 vertices x 24 bytes (144), 200 bytes in all. A
    // changed count needs the matching block below resized too.
    std::string b = "nbm1";
    // Appends the value's four bytes in host order, with the length given because most of these
    // bytes are zero and a C-string append would stop at the first one.
    auto u32 = [&](std::uint32_t v) { b.append(reinterpret_cast<const char*>(&v), 4); };
    u32(2);
    u32(3);
    u32(1);
    u32(8);
    b.append(24, '\0');
    for (std::uint32_t i = 0; i < 3; ++i) {
        u32(i);
    }
    b.append(2 * 3 * 24, '\0');
    return b;
}

// An uncompressed 32-bit TGA of w x h transparent white pixels.
std::string tga32(int w, int h) {
    // The 18-byte TGA header starts zeroed, so the fields not set below mean no image ID, no
    // colour map and a zero origin.
    std::string b(18, '\0');
    b[2] = 2;
    // Width and height are little-endian 16-bit fields, low byte first: 32 x 12 stores 32, 0, 12,
    // 0.
    b[12] = static_cast<char>(w & 0xFF);
    b[13] = static_cast<char>(w >> 8);
    b[14] = static_cast<char>(h & 0xFF);
    b[15] = static_cast<char>(h >> 8);
    b[16] = 32;
    // The low four bits give 8 alpha bits per pixel, and bit 5 puts the first row at the top of
    // the image.
    b[17] = 0x28;
    for (int i = 0; i < w * h; ++i) {
        // The explicit length keeps the zero alpha byte, which a plain C-string append would drop,
        // leaving three bytes per pixel.
        b.append("\xff\xff\xff\x00", 4);
    }
    return b;
}

// The names of the live resources under the asset set, in registry order,
// without the set's own prefix.
std::vector<std::string> memberResources() {
    // The trailing slash limits the match to resources below the set and keeps out a sibling whose
    // name merely begins with the same text.
    const std::string prefix = std::string(NAME) + "/";
    std::vector<std::string> out;
    for (dxut::D3DResource* r = dxut::D3DResource::head(); r; r = r->next()) {
        const std::string name = r->myName;
        if (name.compare(0, prefix.size(), prefix) == 0) {
            out.push_back(name.substr(prefix.size()));
        }
    }
    return out;
}

// Gives each test a fresh recording device, settings and in-memory files. The tests build their
// own Assets as locals, so the set is already destroyed when TearDown counts what is left on the
// device.
class AssetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        mySettings.myNoSave = true;
        myDevice = platform::RecordingDevice::create(64, 64);
        // The sound object gets a device on a mixer nobody plays.
        platform::SoundDevice::setCaptureMixer(std::make_shared<platform::Mixer>());
    }
    void TearDown() override {
        // The device-lost-for-good callback has to run before the count below, so that registered
        // resources can give up what they hold.
        dxut::D3DResource::cbOnDestroyDevice();
        EXPECT_EQ(myDevice->liveResources(), 0);
        // Release returns the remaining reference count, so a reference kept by anything else
        // shows up here as a nonzero value.
        EXPECT_EQ(myDevice->Release(), 0u);
        // The capture mixer is set through a static call and would otherwise outlive this fixture
        // and reach later tests.
        platform::SoundDevice::setCaptureMixer(nullptr);
    }

    playertest::UserFolder myFolder;
    dwek::vc::Settings mySettings;
    // myFiles.myFiles maps paths to contents, and myFiles.myOpens logs the requested paths in
    // order, including those that fail. The tests compare that log to pin down the loading order.
    gfxtest::MemoryFs myFiles;
    platform::RecordingDevice* myDevice = nullptr;
};

TEST_F(AssetsTest, TheFirstDeviceCreationCreatesEveryMemberInMemberOrder) {
    // Used twice, to supply the files and to build the expected open log, so the order here must
    // follow the texture members of the set.
    const char* const textures[] = {
        "ocra",   "ocra_add", "ranks",        "idlebg",     "environment",        "models/J_Sentry_d", "ir",
        "raster", "dynamesh", "trackeratlas", "ocra_world", "doorcontrol_albedo", "doorcontrol_emit"};
    for (const char* t : textures) {
        myFiles.myFiles[std::string(t) + ".png"] = gfxtest::pngFile(4, 4, 0x40);
    }
    for (const char* fx : {"ir.fx", "screen.fx"}) {
        myFiles.myFiles[fx] = rendertest::effectSource(fx);
    }
    myFiles.myFiles["ac.fx"] = rendertest::effectSource("ac.fx");
    const char* const trackerTextures[] = {"tracker",         "map_square",     "map_door_open", "map_door_cycle",
                                           "map_door_closed", "map_door_error", "map_blip"};
    for (const char* t : trackerTextures) {
        myFiles.myFiles[std::string(t) + ".png"] = gfxtest::pngFile(4, 4, 0x40);
    }
    for (const char* t : {"hudicons", "hudicons_add"}) {
        myFiles.myFiles[std::string(t) + ".png"] = gfxtest::pngFile(4, 4, 0x40);
    }
    // Read from the source tree on disk, so this test needs DWEK_SOURCE_DIR to point at a tree
    // that has the effect.
    myFiles.myFiles["gui.fx"] = testsupport::readFile(std::string(DWEK_SOURCE_DIR) + "/data/effects/gui.fx");
    dwek::vc::Assets assets(NAME, mySettings);
    // Construction alone registers the members, before any device exists. Moving a member within
    // the asset set changes this list and the open order checked further down.
    EXPECT_EQ(memberResources(), (std::vector<std::string>{
                                     "myFont",
                                     "myFont/myAlphaTexture",
                                     "myFont/myAddTexture",
                                     "myRankInsignia",
                                     "mySplash",
                                     "myEnvironment",
                                     "mySentryAlbedo",
                                     "myIRAlbedo",
                                     "myRaster",
                                     "myDynamesh",
                                     "myTrackerAtlas",
                                     "myWorldFont",
                                     "myBeastAlbedo",
                                     "myGibAlbedo",
                                     "myDoorControlTextures/myAlbedo",
                                     "myDoorControlTextures/myEmit",
                                     "mySentry/myAlbedo",
                                     "myBeastMesh",
                                     "myIREffect",
                                     "myScreenEffect",
                                     "myScreenEffect/myQuad",
                                     "myACEffect",
                                     "myGuiEffect",
                                     "myTrackerRenderer2/myBase",
                                     "myTrackerRenderer2/mySquare",
                                     "myTrackerRenderer2/myDoorOpen",
                                     "myTrackerRenderer2/myDoorCycle",
                                     "myTrackerRenderer2/myDoorClosed",
                                     "myTrackerRenderer2/myDoorError",
                                     "myTrackerRenderer2/myBlip",
                                     "myHudIcons",
                                     "myHudIcons/myBase",
                                     "myHudIcons/myAdd",
                                     "myHudIcons/myIcons",
                                 }));
    // Constructing the set must not touch the files; they are opened by the device callback below.
    EXPECT_TRUE(myFiles.myOpens.empty());

    ASSERT_EQ(dxut::D3DResource::cbOnCreateDevice(myDevice), S_OK);
    std::vector<std::string> wanted;
    for (const char* t : textures) {
        wanted.push_back(std::string(t) + ".png");
    }
    // The sentry model's own copy of its albedo, after the door controls,
    // then the GUI effect and the HUD icons' two textures.
    wanted.push_back("models/J_Sentry_d.png");
    // The effects compile in member order.
    wanted.push_back("ir.fx");
    wanted.push_back("screen.fx");
    wanted.push_back("ac.fx");
    wanted.push_back("gui.fx");
    for (const char* t : trackerTextures) {
        wanted.push_back(std::string(t) + ".png");
    }
    wanted.push_back("hudicons.png");
    wanted.push_back("hudicons_add.png");
    // An exact comparison, so an extra, missing, repeated or reordered open fails. The sentry
    // albedo is expected twice because two members each load it.
    EXPECT_EQ(myFiles.myOpens, wanted);
    EXPECT_NE(assets.myWorldFont.myTexture, nullptr);
    EXPECT_NE(assets.myDoorControlTextures.myEmit.myTexture, nullptr);
    // The beast texture has no asset name until a skin is chosen, so device creation succeeds and
    // leaves it null.
    EXPECT_EQ(assets.myBeastAlbedo.myTexture, nullptr);
    EXPECT_NE(assets.mySentry.myTexture, nullptr);
    EXPECT_NE(assets.myIREffect.myEffect, nullptr);
    EXPECT_NE(assets.myScreenEffect.myEffect, nullptr);
    EXPECT_NE(assets.myACEffect.myEffect, nullptr);
    EXPECT_NE(assets.myFont.myAddTexture.myTexture, nullptr);
    EXPECT_NE(assets.myFont.myDeclaration, nullptr);
    EXPECT_NE(assets.myGuiEffect.myEffect, nullptr);
    EXPECT_NE(assets.myHudIcons.myAdd.myTexture, nullptr);
    EXPECT_NE(assets.myHudIcons.myDeclaration, nullptr);
    EXPECT_NE(assets.myTrackerRenderer2.myBlip.myTexture.myTexture, nullptr);
}

TEST_F(AssetsTest, LoadReadsTheTablesAndTheBeastMeshInOrder) {
    struct Case {
        const char* name;
        bool present;
    };
    const Case cases[] = {{"all present", true}, {"all missing", false}};
    for (const Case& c : cases) {
        // Both cases share the fixture, so files and logs from the first must go before the
        // second. The asset set itself is rebuilt on each turn.
        myFiles.myFiles.clear();
        myFiles.myOpens.clear();
        myFiles.myMissing.clear();
        if (c.present) {
            // One block inside the outer braces, which becomes the single child expected in the
            // model pool.
            myFiles.myFiles["models/models.pcp"] = "{\r\n{\r\nstring name crate\r\n}\r\n}\r\n";
            // The root mesh and the nested part give the two sentry parts checked below, opened
            // parent first.
            myFiles.myFiles["models/j_sentry.pcp"] =
                "{\r\nstring mesh models/base.mesh\r\npart {\r\nstring mesh models/yaw.mesh\r\n}\r\n}\r\n";
            for (const char* mesh : {"models/base.mesh", "models/yaw.mesh"}) {
                myFiles.myFiles[mesh] = rendertest::meshFile({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, 32, {0, 1, 2});
            }
            myFiles.myFiles["models/alien.blendmesh"] = nbm1();
            myFiles.myFiles["ocra.tga"] = tga32(32, 12);
            myFiles.myFiles["hudicons.txt"] = testsupport::crlfLines(
                {"class\tdwek::vc::HudIcons::UVSet", "member\tmyUVs", "0", "1\t0\t0.25 0 0.5 0.5"});
        }
        dwek::vc::Assets assets(NAME, mySettings);
        // The path differs from NAME on purpose of the check below: the part meshes are named from
        // this argument, not from the constructor's. The device is passed in directly, without the
        // creation callback, so no PNG or effect file appears in the log.
        assets.load("app/myAssets", nullptr, myDevice);
        // The sound object comes last and stops at its first effect, which
        // this test leaves out.
        const std::vector<std::string> opens =
            c.present
                ? std::vector<std::string>{"models/models.pcp",
                                           "models/j_sentry.pcp",
                                           "models/base.mesh",
                                           "models/yaw.mesh",
                                           "models/alien.blendmesh",
                                           "sound/danger_close.wav",
                                           "ocra.tga",
                                           "hudicons.txt"}
                : std::vector<std::string>{
                      "models/models.pcp", "models/j_sentry.pcp", "models/alien.blendmesh", "sound/danger_close.wav",
                      "ocra.tga",          "hudicons.txt"};
        // Without j_sentry.pcp the part meshes are never asked for, which is why the second list
        // is two entries shorter. A missing file does not stop the later steps.
        EXPECT_EQ(myFiles.myOpens, opens) << c.name;
        EXPECT_EQ(assets.mySentry.myParts.size(), c.present ? 2u : 0u) << c.name;
        for (const auto& part : assets.mySentry.myParts) {
            EXPECT_STREQ(part->mesh.myName, "app/myAssets/mySentry/myMesh") << c.name;
        }
        // With the files present just the sound effect is missing; in the other case all six opens
        // fail.
        EXPECT_EQ(myFiles.myMissing.size(), c.present ? 1u : 6u) << c.name;
        // The font's cells come from the atlas: 32 x 12 gives 2 x 2.
        EXPECT_EQ(assets.myFont.myMetrics.cellHeight, c.present ? 2 : 0) << c.name;
        // The batch gets its full capacity in both cases, so it does not depend on the atlas being
        // found.
        EXPECT_EQ(assets.myFont.myAlphaBatch.myVertexCapacity, dwek::vc::FontFixed::BATCH_CAPACITY) << c.name;
        // Index 2 is the third number of the row "0.25 0 0.5 0.5". A missing table leaves the
        // value at zero.
        EXPECT_EQ(assets.myHudIcons.mySets[0].myUVs[2], c.present ? 0.5f : 0.0f) << c.name;
        EXPECT_EQ(assets.myModelPool.myBlock.myChildren.size(), c.present ? 1u : 0u) << c.name;
        EXPECT_EQ(assets.myBeastMesh.myFrameCount, c.present ? 2u : 0u) << c.name;
        EXPECT_EQ(assets.myBeastMesh.myDeclaration != nullptr, c.present) << c.name;
        // The screen quad needs no file.
        EXPECT_NE(assets.myScreenEffect.myQuad.myMesh, nullptr) << c.name;
    }
}

TEST_F(AssetsTest, SkinsFollowTheSeedOnlyWithADevice) {
    // Just the -01 skins exist, so a seed that picks another number changes the names but finds no
    // texture.
    myFiles.myFiles["models/alien-01.png"] = gfxtest::pngFile(4, 4, 0x40);
    myFiles.myFiles["models/bits-01.png"] = gfxtest::pngFile(4, 4, 0x40);
    dwek::vc::Assets assets(NAME, mySettings);
    // Before any device: nothing changes and nothing is opened.
    assets.randomizeSkins(3);
    // The fixture's device exists, but the creation callback has not run, so the set does not know
    // of it yet.
    EXPECT_TRUE(assets.myBeastAlbedo.myAsset.isEmpty());
    EXPECT_TRUE(myFiles.myOpens.empty());

    struct Case {
        std::uint32_t seed;
        const char* beast;
        const char* gibs;
        bool loads;
    };
    // The skin number is seed % 10 + 1, padded to two digits: 0 and 10 give 01, 9 gives 10, and
    // 4294967295 leaves 5 and gives 06. The last seed also shows that the remainder is taken
    // unsigned.
    const Case cases[] = {
        {0, "models/alien-01", "models/bits-01", true},
        {10, "models/alien-01", "models/bits-01", true},
        {9, "models/alien-10", "models/bits-10", false},
        {4294967295u, "models/alien-06", "models/bits-06", false},
    };
    for (const Case& c : cases) {
        // Takes the device as an argument, so skins can be picked here without the creation
        // callback.
        assets._randomizeSkins(c.seed, myDevice);
        EXPECT_STREQ(assets.myBeastAlbedo.myAsset.text(), c.beast) << c.seed;
        EXPECT_STREQ(assets.myGibAlbedo.myAsset.text(), c.gibs) << c.seed;
        // Seed 9 follows two seeds that loaded, so a null here also shows that the former skin's
        // texture is not kept when the new one is missing.
        EXPECT_EQ(assets.myBeastAlbedo.myTexture != nullptr, c.loads) << c.seed;
        EXPECT_EQ(assets.myGibAlbedo.myTexture != nullptr, c.loads) << c.seed;
    }
}

TEST_F(AssetsTest, TheAmbientCubeEffectTakesTheLightingQualityOption) {
    for (const bool quality : {false, true}) {
        // The flag is set before construction because the effect's quality is checked straight
        // after it, with no load or device step between.
        mySettings.myFlags = quality ? dwek::vc::Settings::HIGH_LIGHTING : 0u;
        dwek::vc::Assets assets(NAME, mySettings);
        EXPECT_EQ(assets.myACEffect.myQuality, quality);
        // A macro list ends at an entry with a null Name. High quality ends the list by index 1,
        // while low quality has a further define there.
        EXPECT_EQ(assets.myACEffect.macros()[1].Name == nullptr, quality);
    }
}

}  // namespace
