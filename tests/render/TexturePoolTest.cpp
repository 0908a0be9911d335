// The texture pool on the recording device: one object per asset until
// cleared, nothing stored for names that cannot load.

#include <gtest/gtest.h>

#include <string>

#include "dxut/Texture.h"
#include "platform/record/RecordingDevice.h"
#include "tests/gfx/MemoryFs.h"
#include "tests/gfx/PngBytes.h"
#include "tests/gfx/RecordingFixture.h"
#include "tests/support/LogCapture.h"
#include "vc/render/TexturePool.h"

namespace {

// Works on two small images held in memory, so file opens and device resources can be counted
// exactly.
class TexturePoolTest : public gfxtest::RecordingFixture {
protected:
    void SetUp() override {
        RecordingFixture::SetUp();
        myFiles.myFiles["wall.png"] = gfxtest::pngFile(4, 4, 0xFF);
        myFiles.myFiles["floor.png"] = gfxtest::pngFile(4, 4, 0xFF);
    }
    void TearDown() override {
        // The pool lets go of its textures before the base fixture is torn down, the reverse of
        // SetUp.
        myPool.clear();
        RecordingFixture::TearDown();
    }

    dwek::vc::TexturePool myPool;
};

TEST_F(TexturePoolTest, OneObjectPerAssetUntilCleared) {
    dxut::Texture* wall = myPool.find("wall", myDevice);
    ASSERT_NE(wall, nullptr);
    EXPECT_NE(wall->myTexture, nullptr);
    EXPECT_STREQ(wall->myName, "dwek::vc::TexturePool::find/wall");
    EXPECT_EQ(myPool.find("wall", myDevice), wall);
    dxut::Texture* floor = myPool.find("floor", myDevice);
    EXPECT_NE(floor, wall);
    EXPECT_EQ(myPool.myTextures.size(), 2u);
    // A cached find opens no file.
    myFiles.myOpens.clear();
    EXPECT_EQ(myPool.find("floor", myDevice), floor);
    EXPECT_TRUE(myFiles.myOpens.empty());

    myPool.clear();
    EXPECT_TRUE(myPool.myTextures.empty());
    // Clearing must release the device textures as well as the entries, so the wall and floor
    // pointers are dead from here on. The new object is not compared with the old address, which
    // the allocator may hand out again.
    EXPECT_EQ(myDevice->liveResources(), 0);
    dxut::Texture* again = myPool.find("wall", myDevice);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->myTexture, nullptr);
    EXPECT_EQ(myPool.myTextures.size(), 1u);
}

TEST_F(TexturePoolTest, EmptyNamesAndMissingAssetsStoreNothing) {
    struct Case {
        const char* name;
        const char* asset;
        // Files tried during one find.
        std::size_t opens;
        std::size_t errors;
    };
    const Case cases[] = {
        {"null name", nullptr, 0, 0},
        {"empty name", "", 0, 0},
        {"missing asset, first find", "absent", 5, 1},
        {"missing asset, tried again", "absent", 5, 1},
    };
    // Opens and log are fresh for each case, so the counts belong to a single find. A failure is
    // not remembered: the second try for the missing asset opens five files and logs its error all
    // over again.
    for (const Case& c : cases) {
        myFiles.myOpens.clear();
        dwektest::LogCapture log;
        EXPECT_EQ(myPool.find(c.asset, myDevice), nullptr) << c.name;
        EXPECT_TRUE(myPool.myTextures.empty()) << c.name;
        EXPECT_EQ(myFiles.myOpens.size(), c.opens) << c.name;
        EXPECT_EQ(log.countContaining("all format fallbacks failed for asset: absent"), c.errors) << c.name;
    }
    EXPECT_EQ(myDevice->liveResources(), 0);
}

}  // namespace
