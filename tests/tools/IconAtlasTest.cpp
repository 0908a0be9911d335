// The rank insignia and HUD icon atlases of the build's demo archive: they
// load as textures by asset name, the icon rectangles come through the
// persist text store, and the generator draws the same bytes every run.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "dxut/D3DResource.h"
#include "dxut/Texture.h"
#include "fs/FileSystem.h"
#include "fs/Tga32.h"
#include "persist/TextContext.h"
#include "platform/record/RecordingDevice.h"
#include "qaf/Factory.h"
#include "tests/support/Command.h"
#include "tests/support/TempDir.h"

namespace {

constexpr const char* UV_CLASS = "dwek::vc::HudIcons::UVSet";

struct Box {
    int x0, y0, x1, y1;  // texels, right and bottom exclusive
};

class IconAtlas : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string path = std::string(DWEK_BINARY_DIR) + "/dwek_demo.qaf";
        ASSERT_TRUE(qaf::factory::create(path.c_str())) << path;
    }
    void TearDown() override { fs::releaseImpl(); }

    static std::unique_ptr<fs::Tga32> image(const char* file) {
        std::unique_ptr<fs::Tga32> tga(fs::Tga32::load(file));
        EXPECT_TRUE(tga) << file;
        return tga;
    }

    static int alpha(const fs::Tga32& t, int x, int y) { return t.myPixels[(y * t.myWidth + x) * 4 + 3]; }

    // Texels with alpha above `threshold` inside the box.
    static int ink(const fs::Tga32& t, const Box& b, int threshold) {
        int n = 0;
        for (int y = b.y0; y < b.y1; ++y) {
            for (int x = b.x0; x < b.x1; ++x) {
                n += alpha(t, x, y) > threshold ? 1 : 0;
            }
        }
        return n;
    }

    static std::string cellBytes(const fs::Tga32& t, const Box& b) {
        std::string out;
        for (int y = b.y0; y < b.y1; ++y) {
            out.append(reinterpret_cast<const char*>(&t.myPixels[(y * t.myWidth + b.x0) * 4]), (b.x1 - b.x0) * 4);
        }
        return out;
    }

    // The 41 icon rectangles of "hudicons.txt" in texels of a w x h atlas.
    static std::vector<Box> iconBoxes(int w, int h) {
        persist::TextContext store;
        EXPECT_TRUE(store.load("hudicons.txt", false, true));
        std::set<std::uint32_t> ids;
        store.getAllKeys(UV_CLASS, ids);
        std::set<std::uint32_t> expected;
        for (std::uint32_t id = 1; id <= 41; ++id) {
            expected.insert(id);
        }
        EXPECT_EQ(ids, expected);
        std::vector<Box> boxes;
        for (std::uint32_t id = 1; id <= 41; ++id) {
            const core::Vec4f uv = store.getFloat4(UV_CLASS, id, "myUVs", {-1, -1, -1, -1});
            EXPECT_TRUE(uv.x >= 0 && uv.x < uv.z && uv.z <= 1) << "icon " << id;
            EXPECT_TRUE(uv.y >= 0 && uv.y < uv.w && uv.w <= 1) << "icon " << id;
            boxes.push_back({static_cast<int>(uv.x * w + 0.5f), static_cast<int>(uv.y * h + 0.5f),
                             static_cast<int>(uv.z * w + 0.5f), static_cast<int>(uv.w * h + 0.5f)});
        }
        return boxes;
    }
};

// Each atlas loads by asset name on a device, as a 512 x 512 texture.
TEST_F(IconAtlas, EveryAtlasLoadsAsATextureByAssetName) {
    platform::RecordingDevice* device = platform::RecordingDevice::create(64, 64);
    for (const char* asset : {"ranks", "hudicons", "hudicons_add"}) {
        char name[256] = {};
        std::snprintf(name, sizeof name, "icons/%s", asset);
        dxut::Texture texture(name, asset);
        EXPECT_TRUE(texture.onCreateDevice(device)) << asset;
        EXPECT_TRUE(texture.myTexture) << asset;
        EXPECT_EQ(texture.myWidth, 512) << asset;
        EXPECT_EQ(texture.myHeight, 512) << asset;
        texture.onDestroyDevice();
    }
    EXPECT_TRUE(fs::locImpl->myMissing.empty());
    EXPECT_EQ(device->liveResources(), 0);
    EXPECT_EQ(device->Release(), 0u);
}

// Rank n sits in column n mod 8, row n div 8 of cells of 1:2; each of the
// twelve has its own picture, clear of the cell's outer texels so that
// filtering never pulls in a neighbour, and the other cells stay empty.
TEST_F(IconAtlas, RankInsigniaFillTheirCellsOnly) {
    const std::unique_ptr<fs::Tga32> ranks = image("ranks.tga");
    ASSERT_TRUE(ranks);
    ASSERT_EQ(ranks->myWidth, ranks->myHeight);
    const int w = static_cast<int>(ranks->myWidth) / 8;
    const int h = static_cast<int>(ranks->myHeight) / 4;
    std::set<std::string> pictures;
    for (int cell = 0; cell < 32; ++cell) {
        const Box b{cell % 8 * w, cell / 8 * h, cell % 8 * w + w, cell / 8 * h + h};
        if (cell >= 12) {
            EXPECT_EQ(ink(*ranks, b, 0), 0) << "cell " << cell;
            continue;
        }
        EXPECT_GT(ink(*ranks, b, 127), w * h / 3) << "rank " << cell;
        const Box inner{b.x0 + 1, b.y0 + 1, b.x1 - 1, b.y1 - 1};
        EXPECT_EQ(ink(*ranks, b, 0), ink(*ranks, inner, 0)) << "rank " << cell << " touches its cell's edge";
        pictures.insert(cellBytes(*ranks, b));
    }
    EXPECT_EQ(pictures.size(), 12u);
}

// The rectangles are non-empty, inside the atlas, apart from each other,
// and each holds its own icon; ink and glow never leave the rectangles, and
// the base icon keeps off their outer texels.
TEST_F(IconAtlas, IconRectanglesHoldEveryIconAndAllOfTheInk) {
    const std::unique_ptr<fs::Tga32> base = image("hudicons.tga");
    const std::unique_ptr<fs::Tga32> glow = image("hudicons_add.tga");
    ASSERT_TRUE(base && glow);
    ASSERT_EQ(base->myWidth, glow->myWidth);
    ASSERT_EQ(base->myHeight, glow->myHeight);
    const int w = static_cast<int>(base->myWidth);
    const int h = static_cast<int>(base->myHeight);
    const std::vector<Box> boxes = iconBoxes(w, h);
    ASSERT_EQ(boxes.size(), 41u);

    std::vector<int> owner(static_cast<std::size_t>(w) * h, 0);
    std::set<std::string> pictures;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const Box& b = boxes[i];
        ASSERT_TRUE(b.x1 > b.x0 && b.y1 > b.y0) << "icon " << i + 1;
        for (int y = b.y0; y < b.y1; ++y) {
            for (int x = b.x0; x < b.x1; ++x) {
                EXPECT_EQ(owner[y * w + x], 0) << "icons " << owner[y * w + x] << " and " << i + 1 << " overlap";
                owner[y * w + x] = static_cast<int>(i + 1);
            }
        }
        EXPECT_GT(ink(*base, b, 127), 40) << "icon " << i + 1;
        const Box inner{b.x0 + 1, b.y0 + 1, b.x1 - 1, b.y1 - 1};
        EXPECT_EQ(ink(*base, b, 0), ink(*base, inner, 0)) << "icon " << i + 1 << " touches its rectangle's edge";
        pictures.insert(cellBytes(*base, b));
    }
    EXPECT_EQ(pictures.size(), 41u);
    int strayBase = 0;
    int strayGlow = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (owner[y * w + x] == 0) {
                strayBase += alpha(*base, x, y) > 0 ? 1 : 0;
                const std::uint8_t* g = &glow->myPixels[(y * w + x) * 4];
                strayGlow += (g[0] | g[1] | g[2]) != 0 ? 1 : 0;
            }
        }
    }
    EXPECT_EQ(strayBase, 0);
    EXPECT_EQ(strayGlow, 0);
}

// An upgraded icon glows, a level-0 icon (nothing installed) does not.
TEST_F(IconAtlas, OnlyUpgradedIconsGlow) {
    const std::unique_ptr<fs::Tga32> glow = image("hudicons_add.tga");
    ASSERT_TRUE(glow);
    const std::vector<Box> boxes = iconBoxes(static_cast<int>(glow->myWidth), static_cast<int>(glow->myHeight));
    ASSERT_EQ(boxes.size(), 41u);
    // The first id of each group is its level 0.
    const std::set<int> levelZero = {1, 6, 13, 18, 23, 28, 33, 35, 39};
    for (int id = 1; id <= 41; ++id) {
        const int lit = ink(*glow, boxes[id - 1], 16);
        if (levelZero.count(id) != 0) {
            EXPECT_EQ(lit, 0) << "icon " << id;
        } else {
            EXPECT_GT(lit, 20) << "icon " << id;
        }
    }
}

// Two runs of the generator write the same bytes as the build did.
TEST(IconGenerator, DrawsTheSameBytesEveryRun) {
    testsupport::TempDir dir;
    const std::string tool = std::string(DWEK_BINARY_DIR) + "/tools/dwek-icongen";
    for (const char* run : {"a", "b"}) {
        const std::string out = dir.file(run);
        const testsupport::CommandRun r =
            testsupport::runCommand("mkdir -p '" + out + "' && '" + tool + "' '" + out + "' 2>&1");
        ASSERT_EQ(r.status, 0) << r.out;
    }
    for (const char* file : {"ranks.tga", "hudicons.tga", "hudicons_add.tga", "hudicons.txt"}) {
        const std::string a = testsupport::readFile(dir.file(std::string("a/") + file));
        EXPECT_FALSE(a.empty()) << file;
        EXPECT_TRUE(a == testsupport::readFile(dir.file(std::string("b/") + file))) << file;
        EXPECT_TRUE(a == testsupport::readFile(std::string(DWEK_BINARY_DIR) + "/demo/" + file)) << file;
    }
}

// Bad usage is refused with a message instead of writing anything.
TEST(IconGenerator, RefusesBadArguments) {
    testsupport::TempDir dir;
    const std::string tool = std::string(DWEK_BINARY_DIR) + "/tools/dwek-icongen";
    const testsupport::CommandRun none = testsupport::runCommand("'" + tool + "' 2>&1");
    EXPECT_EQ(none.status, 2);
    EXPECT_NE(none.out.find("usage"), std::string::npos);
    const testsupport::CommandRun missing = testsupport::runCommand("'" + tool + "' '" + dir.file("absent") + "' 2>&1");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.out.find("cannot write"), std::string::npos);
}

}  // namespace
