// The door control atlases: names, assets and loading with the device.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dxut/D3DResource.h"
#include "platform/record/RecordingDevice.h"
#include "support/LogCapture.h"
#include "tests/gfx/MemoryFs.h"
#include "tests/gfx/PngBytes.h"
#include "tests/gfx/RecordingFixture.h"
#include "vc/render/DoorControlTextures.h"

namespace {

class DoorControlTexturesTest : public gfxtest::RecordingFixture {
protected:
    DoorControlTexturesTest() : RecordingFixture(640, 480) {}
};

}  // namespace

TEST_F(DoorControlTexturesTest, BothAtlasesLoadWithTheDeviceUnderTheOwnersName) {
    // The files are in place before the device callback. The tga holds plain text, so loading it
    // instead of the png could not succeed.
    myFiles.myFiles["doorcontrol_albedo.png"] = gfxtest::pngFile(2, 2, 0xFF);
    myFiles.myFiles["doorcontrol_emit.tga"] = "not read: the png comes first";
    myFiles.myFiles["doorcontrol_emit.png"] = gfxtest::pngFile(2, 2, 0xFF);
    // The object is not passed to the device callback below, yet its textures load there: building
    // them is enough to make them known to D3DResource.
    dwek::vc::DoorControlTextures textures("assets/myDoorControlTextures");
    EXPECT_STREQ(textures.myAlbedo.myName, "assets/myDoorControlTextures/myAlbedo");
    EXPECT_STREQ(textures.myEmit.myName, "assets/myDoorControlTextures/myEmit");
    EXPECT_STREQ(textures.myAlbedo.myAsset.text(), "doorcontrol_albedo");
    EXPECT_STREQ(textures.myEmit.myAsset.text(), "doorcontrol_emit");
    // Nothing loads before the device exists; the albedo is created first.
    EXPECT_EQ(textures.myAlbedo.myTexture, nullptr);
    EXPECT_EQ(myFiles.myOpens.size(), 0u);
    ASSERT_EQ(dxut::D3DResource::cbOnCreateDevice(myDevice), S_OK);
    // The exact list proves both the order and that the tga beside the png was not opened.
    EXPECT_EQ(myFiles.myOpens, (std::vector<std::string>{"doorcontrol_albedo.png", "doorcontrol_emit.png"}));
    EXPECT_NE(textures.myAlbedo.myTexture, nullptr);
    EXPECT_NE(textures.myEmit.myTexture, nullptr);
    // Run while the textures are still in scope and the device still exists.
    dxut::D3DResource::cbOnDestroyDevice();
    EXPECT_EQ(textures.myAlbedo.myTexture, nullptr);
    EXPECT_EQ(textures.myEmit.myTexture, nullptr);
}

// Takes away one atlas at a time and expects the failure to name the resource that lacks its file.
TEST_F(DoorControlTexturesTest, AMissingAtlasFailsTheDeviceCreation) {
    struct Case {
        const char* name;
        const char* present;
        const char* failing;
    };
    const Case cases[] = {
        {"emissive missing", "doorcontrol_albedo.png", "doors/myEmit"},
        {"albedo missing", "doorcontrol_emit.png", "doors/myAlbedo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the atlas of the case before would remain and nothing would be missing.
        myFiles.myFiles.clear();
        myFiles.myFiles[c.present] = gfxtest::pngFile(2, 2, 0xFF);
        dwektest::LogCapture log;
        {
            // The inner block ends the life of these textures before the next case builds its own
            // pair.
            dwek::vc::DoorControlTextures textures("doors");
            EXPECT_EQ(dxut::D3DResource::cbOnCreateDevice(myDevice), E_FAIL);
            EXPECT_TRUE(log.contains(std::string("dxut::D3DResource::cbOnCreateDevice(): failed for ") + c.failing));
            // Needed after a failure too: with the emissive missing, the albedo was already
            // loaded.
            dxut::D3DResource::cbOnDestroyDevice();
        }
    }
}
