// The HUD icons: the rectangles file (a small fixture, bad lines, the
// generated one), the level of each group, the mission positions and the
// statistics row.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dxut/Device.h"
#include "fs/FileSystem.h"
#include "model/Character.h"
#include "model/Core.h"
#include "model/Hero.h"
#include "platform/record/RecordingDevice.h"
#include "qaf/Factory.h"
#include "tests/gfx/MemoryFs.h"
#include "tests/gfx/PngBytes.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"
#include "vc/hud/HudIcons.h"

namespace {

using dwek::vc::HudIcons;

// The error lines of a capture (file opens are logged too).
std::vector<std::string> errors(const dwektest::LogCapture& log) {
    // Keeps the lines that start with the prefix; rfind with position 0 looks at the start of the
    // line and nowhere else.
    std::vector<std::string> out;
    for (const std::string& line : log.lines()) {
        if (line.rfind("ERROR: ", 0) == 0) {
            out.push_back(line);
        }
    }
    return out;
}

// The centre of quad q of the icons' batch.
core::Vec2f centre(const HudIcons& icons, unsigned q) {
    // Corners 0 and 2 lie diagonally opposite, so their mean is the centre of the quad.
    const dxut::vf::prelit2::Vertex* v = icons.myIcons.myMesh.myVertices.myData + q * 4;
    return {(v[0].x + v[2].x) / 2, (v[0].y + v[2].y) / 2};
}

// A row is used only if it holds exactly four numbers. Of the rows here, 3 has a word among them,
// 4 has one too few and 5 one too many. The good rows are kept although the load as a whole
// returns false.
TEST(HudIconsUVs, ReadsEachSetByItsIdAndReportsBadLines) {
    gfxtest::MemoryFs files;
    files.myFiles["hudicons.txt"] = testsupport::crlfLines({
        "class\tdwek::vc::HudIcons::UVSet",
        "member\tmyUVs",
        "0",
        "1\t0\t0.1 0.2 0.3 0.4",
        "2\t0\t0 0.5 0.25 0.75",
        "3\t0\t0.1 x 0.3 0.4",
        "4\t0\t0.1 0.2 0.3",
        "5\t0\t0.1 0.2 0.3 0.4 0.5",
        "41\t0\t0.5 0.5 1 1",
    });
    HudIcons icons("test/myHudIcons");
    // Ids count from 1 and the array from 0, so set 41 is element 40.
    ASSERT_EQ(icons.mySets[0].myId, 1u);
    ASSERT_EQ(icons.mySets[40].myId, 41u);
    dwektest::LogCapture log;
    EXPECT_FALSE(icons.loadUVs());
    struct Case {
        int index;
        float uvs[4];
    };
    const Case cases[] = {{0, {0.1f, 0.2f, 0.3f, 0.4f}},
                          {1, {0, 0.5f, 0.25f, 0.75f}},
                          {2, {0, 0, 0, 0}},
                          {3, {0, 0, 0, 0}},
                          {4, {0, 0, 0, 0}},
                          {5, {0, 0, 0, 0}},
                          {40, {0.5f, 0.5f, 1, 1}}};
    for (const Case& c : cases) {
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(icons.mySets[c.index].myUVs[i], c.uvs[i]) << icons.mySets[c.index].myLabel;
        }
    }
    const std::vector<std::string> lines = errors(log);
    // Three bad lines and 35 missing ones, each named.
    ASSERT_EQ(lines.size(), 38u);
    EXPECT_EQ(lines[0],
              "ERROR: dwek::vc::HudIcons::loadUVs(): hudicons.txt has bad myUVs for 3 (INFRAVISION 2); the icon keeps "
              "an empty rectangle");
    EXPECT_EQ(lines[3],
              "ERROR: dwek::vc::HudIcons::loadUVs(): hudicons.txt has no myUVs for 6 (MAP 0); the icon keeps an "
              "empty rectangle");
    // The file itself was found, so faulty content is not recorded as a missing file.
    EXPECT_TRUE(files.myMissing.empty());
}

// A file that cannot be read gives a single message for all the icons instead of one for each set.
TEST(HudIconsUVs, AMissingFileIsRecordedAndLogged) {
    gfxtest::MemoryFs files;
    HudIcons icons("test/myHudIcons");
    dwektest::LogCapture log;
    EXPECT_FALSE(icons.loadUVs());
    EXPECT_EQ(files.myMissing.size(), 1u);
    ASSERT_EQ(errors(log).size(), 1u);
    EXPECT_EQ(errors(log)[0],
              "ERROR: dwek::vc::HudIcons::loadUVs(): cannot read hudicons.txt; every icon keeps an empty rectangle");
    EXPECT_EQ(icons.mySets[7].myUVs[2], 0.0f);
}

TEST(HudIconsUVs, TheGeneratedFileHoldsAllFortyOneRectangles) {
    // The archive becomes the global file system and is released at the end, after the block has
    // ended the icons' life.
    ASSERT_TRUE(qaf::factory::create((std::string(DWEK_BINARY_DIR) + "/dwek_demo.qaf").c_str()));
    {
        HudIcons icons("test/myHudIcons");
        dwektest::LogCapture log;
        EXPECT_TRUE(icons.loadUVs());
        EXPECT_TRUE(errors(log).empty());
        for (const HudIcons::UVSet& s : icons.mySets) {
            // A rectangle is stored as left, top, right, bottom. The strict comparisons rule out
            // the empty rectangle that a set without a valid row keeps.
            EXPECT_GE(s.myUVs[0], 0.0f) << s.myLabel;
            EXPECT_GT(s.myUVs[2], s.myUVs[0]) << s.myLabel;
            EXPECT_GT(s.myUVs[3], s.myUVs[1]) << s.myLabel;
            EXPECT_LE(s.myUVs[2], 1.0f) << s.myLabel;
            EXPECT_LE(s.myUVs[3], 1.0f) << s.myLabel;
        }
    }
    EXPECT_TRUE(fs::locImpl->myMissing.empty());
    fs::releaseImpl();
}

// Each group owns a run of bits, and its level is the place of the highest one set, counted from
// 1, or 0 if none is. The map's run starts at bit 18, so bits 18 to 21 give level 4 and bit 23
// alone gives 6: lower bits need not be set. Bits of other groups have no influence, as 0x7FFFFFFF
// shows for the target, which owns bit 31.
TEST(HudIconsLevels, TheHighestInstalledBitOfTheGroupPicksTheIcon) {
    struct Case {
        std::uint32_t bits;
        HudIcons::Group group;
        int level;
    };
    const Case cases[] = {
        {0, HudIcons::MAP, 0},
        {0, HudIcons::INFRAVISION, 0},
        {(1u << 18) | (1u << 19) | (1u << 20) | (1u << 21), HudIcons::MAP, 4},
        {1u << 23, HudIcons::MAP, 6},
        {1u << 27, HudIcons::INFRAVISION, 1},
        {(1u << 27) | (1u << 30), HudIcons::INFRAVISION, 4},
        {1u << 31, HudIcons::TARGET, 1},
        {0x7FFFFFFFu, HudIcons::TARGET, 0},
        {1u << 17, HudIcons::TRACKER, 2},
        {1u << 26, HudIcons::PATH, 3},
        {1u << 3, HudIcons::AMMO, 4},
        {1u << 4, HudIcons::RATE, 1},
        {1u << 11, HudIcons::LIFE, 4},
        {1u << 12, HudIcons::CHARGE, 1},
    };
    for (const Case& c : cases) {
        dwek::model::Character ch;
        ch.myInstalledBits = c.bits;
        EXPECT_EQ(HudIcons::level(&ch, c.group), c.level) << std::hex << c.bits << " " << c.group;
    }
    dwek::model::Character::MAX_INSTALL.myValue = true;
    // With the switch on, each group reports its top level and no character is needed. The tops
    // add up to 32, one for each bit; with a level 0 for each of the nine groups that makes the 41
    // rectangles.
    const int tops[HudIcons::GROUPS] = {4, 6, 4, 4, 4, 4, 1, 3, 2};
    for (int g = 0; g < HudIcons::GROUPS; ++g) {
        EXPECT_EQ(HudIcons::level(nullptr, static_cast<HudIcons::Group>(g)), tops[g]) << g;
    }
    // The switch is static, so it would stay on for the tests that run later in the same process.
    dwek::model::Character::MAX_INSTALL.myValue = false;
}

// Draws the icons on a recording device with small stand-alone textures. The rectangles are set by
// hand instead of being read, so no rectangles file is needed.
class HudIconsDraw : public ::testing::Test {
protected:
    void SetUp() override {
        myFiles.myFiles["hudicons.png"] = gfxtest::pngFile(8, 8, 0xFF);
        myFiles.myFiles["hudicons_add.png"] = gfxtest::pngFile(8, 8, 0x80);
        myDevice = platform::RecordingDevice::create(800, 600);
        for (dxut::D3DResource* r :
             {static_cast<dxut::D3DResource*>(&myIcons), static_cast<dxut::D3DResource*>(&myIcons.myBase),
              static_cast<dxut::D3DResource*>(&myIcons.myAdd)}) {
            ASSERT_TRUE(r->onCreateDevice(myDevice));
        }
        // Square icons: 0.25 of the square atlas each way.
        for (HudIcons::UVSet& s : myIcons.mySets) {
            // Left and top stay at zero, so each rectangle is a quarter of the atlas wide and
            // high.
            s.myUVs[2] = 0.25f;
            s.myUVs[3] = 0.25f;
        }
        // The hero only points to the character, whose installed bits decide the levels.
        myHero.myCharacter = &myCharacter;
    }
    void TearDown() override {
        for (dxut::D3DResource* r :
             {static_cast<dxut::D3DResource*>(&myIcons), static_cast<dxut::D3DResource*>(&myIcons.myBase),
              static_cast<dxut::D3DResource*>(&myIcons.myAdd)}) {
            r->onDestroyDevice();
        }
        // Counted after the three resources have let go of the device's objects and before the
        // device itself is released.
        EXPECT_EQ(myDevice->liveResources(), 0);
        EXPECT_EQ(myDevice->Release(), 0u);
    }

    gfxtest::MemoryFs myFiles;
    HudIcons myIcons{"test/myHudIcons"};
    dwek::model::Character myCharacter;
    dwek::model::Hero myHero;
    platform::RecordingDevice* myDevice = nullptr;
};

// On 800 x 600 the icons stand 45 pixels apart and rise by 6.6 from one to the next, on either
// side of the centre: x = 220 on the left mirrors 580 on the right. The path icon takes a step
// 1.25 times as long, 670 + 56.25 = 726.25 and 68.4 - 8.25 = 60.15. The target icon is the
// crosshair in the middle of the screen.
TEST_F(HudIconsDraw, MissionIconsFanOutFromTheTopCentre) {
    dxut::Device frame{nullptr, myDevice};
    myIcons._render(100, myHero, 800, 600, frame);
    const struct {
        HudIcons::Group group;
        float x, y;
    } places[] = {
        {HudIcons::INFRAVISION, 220, 81.6f}, {HudIcons::MAP, 175, 75},          {HudIcons::CHARGE, 130, 68.4f},
        {HudIcons::RATE, 85, 61.8f},         {HudIcons::LIFE, 580, 81.6f},      {HudIcons::AMMO, 625, 75},
        {HudIcons::TRACKER, 670, 68.4f},     {HudIcons::PATH, 726.25f, 60.15f}, {HudIcons::TARGET, 400, 300},
    };
    for (const auto& p : places) {
        EXPECT_NEAR(HudIcons::locPositions[p.group].x, p.x, 1e-3f) << p.group;
        EXPECT_NEAR(HudIcons::locPositions[p.group].y, p.y, 1e-3f) << p.group;
    }
    // Nine icons of 60 pixels, drawn with the base texture, then the glow.
    ASSERT_EQ(myDevice->draws().size(), 2u);
    EXPECT_EQ(myDevice->draws()[0].myVertices, 36u);
    // The base pass blends by alpha and the glow pass adds on top, so the order of the two draws
    // matters.
    EXPECT_EQ(myDevice->draws()[0].myState.myRender[D3DRS_DESTBLEND], DWORD(D3DBLEND_INVSRCALPHA));
    EXPECT_EQ(myDevice->draws()[0].myState.myTexture[0], myIcons.myBase.myTexture);
    EXPECT_EQ(myDevice->draws()[1].myState.myRender[D3DRS_DESTBLEND], DWORD(D3DBLEND_ONE));
    EXPECT_EQ(myDevice->draws()[1].myState.myTexture[0], myIcons.myAdd.myTexture);
    // Drawing empties the batch; otherwise the next frame would draw these icons again.
    EXPECT_EQ(myIcons.myIcons.myMesh.numVertices(), 0u);
}

TEST_F(HudIconsDraw, TheAnnouncedGroupBlinksAndTheCrosshairGivesWayToATarget) {
    dxut::Device frame{nullptr, myDevice};
    myHero.myInstallTime = 10;
    // Bit 2 belongs to the ammo group, so that group's icon is the one that blinks.
    myHero.myInstallBit = 2;
    struct Case {
        const char* name;
        float now;
        // The two highest bits hold the side of a panel and the rest names the target. With only
        // the side bits set there is no target, and the crosshair stays.
        std::uint32_t useTarget;
        unsigned icons;
    };
    const Case cases[] = {
        {"announced, on phase", 10.0f, 0, 9},          {"announced, off phase", 10.125f, 0, 8},
        {"after the announcement", 14.125f, 0, 9},     {"looking at a door", 10.0f, 5u | (2u << 30), 8},
        {"panel side bits alone", 10.0f, 3u << 30, 9},
    };
    for (const Case& c : cases) {
        myDevice->clearRecord();
        myHero.myUseTarget = c.useTarget;
        myIcons._render(c.now, myHero, 800, 600, frame);
        ASSERT_EQ(myDevice->draws().size(), 2u) << c.name;
        // One icon fewer means four vertices fewer: 32 instead of 36.
        EXPECT_EQ(myDevice->draws()[0].myVertices, 4 * c.icons) << c.name;
    }
}

TEST_F(HudIconsDraw, TheCrosshairGivesWayToAConsoleInReachUnlessADownloadRuns) {
    auto core = std::make_unique<dwek::model::Core>();
    core->myCell = 0;
    core->myPosition = {8, 0, 12};
    // The global array takes ownership here and the local pointer is empty afterwards, so the
    // console is reached through the array from now on.
    dwek::model::CORES[0] = std::move(core);
    myHero.myPosition = {8, 0, 4};
    // Find a pitch that looks at the console's box.
    bool found = false;
    // The loop stops at the first pitch that hits the box and leaves it set in the hero, and the
    // cases below rely on it. The console lies 8 units ahead along z.
    for (float pitch = -1.5f; pitch <= 1.5f && !found; pitch += 0.05f) {
        myHero.myPitch = pitch;
        found = myHero.isLookingAtBox(dwek::model::CORES[0]->myPosition, dwek::model::Core::SIZE);
    }
    ASSERT_TRUE(found);
    dxut::Device frame{nullptr, myDevice};
    struct Case {
        const char* name;
        std::uint32_t download;
        float yaw;
        unsigned icons;
    };
    // The crosshair goes only if the hero looks at the console and no download runs, which a
    // download value of 0 stands for. A yaw of 3.1 is nearly half a turn, so the hero faces away.
    const Case cases[] = {
        {"looking at it", 0, 0.0f, 8}, {"downloading from it", 1, 0.0f, 9}, {"looking away", 0, 3.1f, 9}};
    for (const Case& c : cases) {
        myHero.myDownloadCore = c.download;
        myHero.myYaw = c.yaw;
        myDevice->clearRecord();
        myIcons._render(100, myHero, 800, 600, frame);
        ASSERT_EQ(myDevice->draws().size(), 2u) << c.name;
        EXPECT_EQ(myDevice->draws()[0].myVertices, 4 * c.icons) << c.name;
    }
    // The array is global, so the console would otherwise still be there for the next test.
    dwek::model::Core::deleteAll();
}

TEST_F(HudIconsDraw, AStatisticsRowRunsLeftwardsWithoutTheMap) {
    // Each set marked by its index in the top edge, so the quads name them.
    for (int i = 0; i < HudIcons::UV_SETS; ++i) {
        // Sixty-fourths are exact in a float. The highest index gives 40 / 64 = 0.625, and 0.25
        // more is still within the atlas.
        myIcons.mySets[i].myUVs[1] = static_cast<float>(i) / 64.0f;
        myIcons.mySets[i].myUVs[3] = myIcons.mySets[i].myUVs[1] + 0.25f;
    }
    // Bit 18 raises the map to level 1, yet no map icon may turn up in the row. Bits 0 and 1 give
    // ammo level 2, and bit 16 tracker level 1.
    myCharacter.myInstalledBits = (1u << 18) | (1u << 0) | (1u << 1) | (1u << 16);
    myIcons.renderUpgrades(myCharacter, {500, 100}, 30, 0x80FFFFFFu, 20);
    // The quads are still in the batch because this call only adds them and does not draw. Eight
    // groups at four vertices make 32.
    ASSERT_EQ(myIcons.myIcons.myMesh.numVertices(), 32u);
    // Infravision 0, charge 0, rate 0, life 0, ammo 2, tracker 1, path 0,
    // target 0.
    const int sets[] = {0, 12, 17, 22, 29, 39, 34, 32};
    for (unsigned i = 0; i < 8; ++i) {
        // The first icon is centred on the given point and each further one 30 pixels to its left,
        // so the eighth stands at 500 - 210 = 290.
        EXPECT_NEAR(centre(myIcons, i).x, 500 - 30.0f * i, 1e-3f) << i;
        EXPECT_NEAR(centre(myIcons, i).y, 100, 1e-3f) << i;
        const dxut::vf::prelit2::Vertex* v = myIcons.myIcons.myMesh.myVertices.myData + i * 4;
        EXPECT_EQ(v[0].colour, 0x80FFFFFFu);
        // Corner 1 is the upper left one, so its v is the top edge that carries the mark.
        EXPECT_FLOAT_EQ(v[1].uv[1], static_cast<float>(sets[i]) / 64.0f) << i;
        // 20 high, square on the square atlas.
        EXPECT_NEAR(v[0].y - v[1].y, 20, 1e-3f);
        EXPECT_NEAR(v[2].x - v[1].x, 20, 1e-3f);
    }
}

}  // namespace
