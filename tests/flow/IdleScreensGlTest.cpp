// Every idle screen drawn on the GL device with the generated archive's
// background, font, icons and insignia, the way the application draws an
// idle frame: clear to black, the controller's draw pass, then the GUI text.
// Each is written to a picture in the build tree (tests/flow/pictures/).

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <cstdint>
#include <string>
#include <vector>

#include "IdleFixture.h"
#include "core/UserDataPath.h"
#include "dwek/demo/IdleController.h"
#include "dxut/Device.h"
#include "fs/FileSystem.h"
#include "model/Character.h"
#include "model/State.h"
#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/GlDevice.h"
#include "platform/d3d9/PngWriter.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "qaf/Factory.h"
#include "tests/gfx/ArchiveScreen.h"
#include "tests/gui/GuiTextRecorder.h"
#include "vc/flow/Gui.h"
#include "vc/render/View.h"
#include "win32/PollInput.h"

namespace {

using dwek::vc::IdleController;

dxut::BackBufferSize locSize{0, 0};
dxut::BackBufferSize screenSize() {
    return locSize;
}

std::string rosterPath() {
    flowtest::useUserFolder();
    char path[core::MAX_PATH_LENGTH];
    core::userDataPath(path, "characters.txt");
    return path;
}

dwek::model::Character member(std::uint32_t id, bool alive, std::uint32_t missions, std::uint32_t kills,
                              std::uint32_t bits) {
    dwek::model::Character c;
    c.myWord = id | (alive ? dwek::model::Character::ALIVE_BIT : 0u);
    c.myStats.myNumMissions = missions;
    c.myStats.myTotalTime = 310 * missions + id % 53;
    c.myStats.myCoolants = 2 * missions;
    c.myStats.myDataCores = 5 * missions;
    c.myStats.mySentries = missions;
    c.myStats.myKills = kills;
    c.myInstalledBits = bits;
    return c;
}

// A device of the screen's size on the offscreen driver, the archive
// mounted, and the View's idle resources created and loaded from it.
class IdleScreen : public gfxtest::ArchiveScreen {
public:
    IdleScreen(int width, int height) : myWidth(width), myHeight(height) {
        locSize = {static_cast<float>(width), static_cast<float>(height)};
        myView.mySettings.myNoSave = true;
        if (!open("idle", width, height)) {
            return;
        }
        myRecord = {nullptr, myDevice};
        for (dxut::D3DResource* r : resources()) {
            myCreated = r->onCreateDevice(myDevice) && myCreated;
        }
        dwek::vc::Assets& a = myView.myAssets;
        myLoaded = a.myFont.load() && a.myHudIcons.loadUVs();
        myGui.myBackBufferSize = screenSize;
        win32::locCursor = {-100, -100};
    }
    ~IdleScreen() {
        for (dxut::D3DResource* r : resources()) {
            r->onDestroyDevice();
        }
        close();
    }

    std::vector<dxut::D3DResource*> resources() {
        dwek::vc::Assets& a = myView.myAssets;
        return {&a.myFont,     &a.myFont.myAlphaTexture, &a.myFont.myAddTexture, &a.myGuiEffect,
                &a.myHudIcons, &a.myHudIcons.myBase,     &a.myHudIcons.myAdd,    &a.myRankInsignia.myTexture,
                &a.mySplash};
    }

    bool ready() const { return myMounted && myDevice && myCreated && myLoaded; }

    // One idle frame at the GUI time given, drawn and written to a picture.
    bool draw(float seconds, const char* picture) {
        myView.myFrame = static_cast<std::uint32_t>(seconds * 60.0f);
        myTexts.clear();
        myIdle.update(myModel, myRecord);
        myDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
        myDevice->BeginScene();
        myIdle.render(myRecord);
        myGui.render(myView.myAssets.myGuiEffect, myRecord);
        myDevice->EndScene();
        int w = 0;
        int h = 0;
        if (!myDevice->readBackBuffer(myPixels, w, h) || w != myWidth || h != myHeight) {
            return false;
        }
        const std::string dir = std::string(DWEK_BINARY_DIR) + "/tests/flow/pictures";
        mkdir(dir.c_str(), 0755);
        return platform::writePng((dir + "/" + picture).c_str(), w, h, myPixels.data());
    }

    // 0x00RRGGBB of a pixel of the latest frame.
    std::uint32_t pixel(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * myWidth + x) * 4;
        return (std::uint32_t(myPixels[i]) << 16) | (std::uint32_t(myPixels[i + 1]) << 8) | myPixels[i + 2];
    }
    // The mean colour of a pixel square, per channel.
    void mean(int x0, int y0, int size, float out[3]) const {
        out[0] = out[1] = out[2] = 0.0f;
        for (int y = y0; y < y0 + size; ++y) {
            for (int x = x0; x < x0 + size; ++x) {
                const std::uint32_t p = pixel(x, y);
                out[0] += static_cast<float>((p >> 16) & 0xFF);
                out[1] += static_cast<float>((p >> 8) & 0xFF);
                out[2] += static_cast<float>(p & 0xFF);
            }
        }
        for (int i = 0; i < 3; ++i) {
            out[i] /= static_cast<float>(size * size);
        }
    }
    // Pixels in a GUI rectangle brighter than the given channel sum.
    int inked(float left, float bottom, float right, float top, int above) const {
        const core::Vec2f a = myGui.toPixels({left, top});
        const core::Vec2f b = myGui.toPixels({right, bottom});
        int n = 0;
        for (int y = static_cast<int>(a.y); y < static_cast<int>(b.y); ++y) {
            for (int x = static_cast<int>(a.x); x < static_cast<int>(b.x); ++x) {
                if (x >= 0 && y >= 0 && x < myWidth && y < myHeight) {
                    const std::uint32_t p = pixel(x, y);
                    const int sum = static_cast<int>((p >> 16) & 0xFF) + static_cast<int>((p >> 8) & 0xFF) +
                                    static_cast<int>(p & 0xFF);
                    n += sum > above ? 1 : 0;
                }
            }
        }
        return n;
    }

    int myWidth;
    int myHeight;
    bool myCreated = true;
    bool myLoaded = false;
    dxut::Device myRecord{nullptr, nullptr};
    dwek::model::State myState;
    dwek::vc::View myView{"idle/myView", &myState};
    dwek::vc::Gui& myGui = myView.myGui;
    guitest::GuiTextRecorder myTexts{myGui};
    dwek::model::Character myCharacter;
    dwek::demo::IdleController myIdle{"idle/myIdle", &myView, &myCharacter};
    flowtest::Starts myModel;
    std::vector<std::uint8_t> myPixels;
};

class IdleScreensGl : public ::testing::Test {
protected:
    void SetUp() override {
        std::remove(rosterPath().c_str());
        for (win32::KeyState& k : win32::locKeys) {
            k = {false, false};
        }
    }
    void TearDown() override { std::remove(rosterPath().c_str()); }
};

TEST_F(IdleScreensGl, TheIntroIsOneBlueLineOnBlack) {
    IdleScreen screen(1280, 720);
    ASSERT_TRUE(screen.ready());
    ASSERT_TRUE(screen.draw(3.0f, "intro.png"));
    EXPECT_EQ(screen.myIdle.myState, IdleController::INTRO);
    // No background: the corners stay black; the line is inked in blue.
    EXPECT_EQ(screen.pixel(5, 5), 0u);
    EXPECT_EQ(screen.pixel(1274, 714), 0u);
    EXPECT_GT(screen.inked(-200, 0, 200, 25, 0x60), 200);
    EXPECT_EQ(screen.inked(-640, 60, 640, 240, 0x10), 0);
}

TEST_F(IdleScreensGl, EveryScreenDrawsOnItsBackground) {
    // A roster with the fallen and one survivor of rank 11.
    for (std::uint32_t i = 0; i < 6; ++i) {
        ASSERT_TRUE(member(500 + 17 * i, false, i + 1, 9 * i + 4, (1u << (i % 5)) | (i > 2 ? 0x10100u : 0u))
                        .write(rosterPath().c_str()));
    }
    const dwek::model::Character veteran = member(900, true, 1000, 5000, 0x3F0FFu);
    ASSERT_TRUE(veteran.write(rosterPath().c_str()));
    ASSERT_EQ(veteran.myStats.rank().myIndex, 11u);

    struct Case {
        std::uint32_t state;
        int width, height;
        const char* picture;
        // The faded background's tint, per channel 0-1.
        float tint[3];
    };
    const float grey = 63.0f / 255.0f;
    const Case cases[] = {
        {IdleController::MAIN_MENU, 1280, 720, "main-menu.png", {1, 1, 1}},
        {IdleController::MAIN_MENU, 800, 600, "main-menu-43.png", {1, 1, 1}},
        {IdleController::OPTIONS, 1280, 720, "options.png", {0, 0, 0}},
        {IdleController::ABOUT, 1280, 720, "about.png", {0, 0, 0}},
        {IdleController::BRIEFING, 1280, 720, "briefing.png", {0, 0, 0}},
        {IdleController::MISSION_FAILED, 1280, 720, "mission-failed.png", {1, 0, 0}},
        {IdleController::MISSION_SUCCESSFUL, 1280, 720, "mission-successful.png", {grey, grey, grey}},
    };
    for (const Case& c : cases) {
        IdleScreen screen(c.width, c.height);
        ASSERT_TRUE(screen.ready());
        screen.myView.myFrame = 600;
        screen.myIdle.setState(IdleController::MAIN_MENU);
        if (c.state != IdleController::MAIN_MENU) {
            screen.myIdle.setState(c.state);
        }
        screen.myState.myTick = 754 * 60;
        screen.myState.myHeroes[0].myKills = 23;
        screen.myState.myHeroes[0].myDataCores = 5;
        screen.myState.myHeroes[0].myCoolants = 2;
        // Twelve seconds on: every text typed out, the fade long done.
        ASSERT_TRUE(screen.draw(22.0f, c.picture)) << c.picture;
        EXPECT_EQ(screen.myIdle.myState, c.state) << c.picture;

        // The background fills the corners with the grey plates under the
        // state's tint: a dark tint leaves them near black.
        // The title block stands in the top left corner.
        const int corners[3][2] = {{c.width - 10, 2}, {2, c.height - 10}, {c.width - 10, c.height - 10}};
        for (const auto& at : corners) {
            float corner[3];
            screen.mean(at[0], at[1], 8, corner);
            for (int i = 0; i < 3; ++i) {
                if (c.tint[i] == 0.0f) {
                    EXPECT_LT(corner[i], 8.0f) << c.picture << " channel " << i;
                } else {
                    EXPECT_GT(corner[i], 20.0f * c.tint[i]) << c.picture << " channel " << i;
                }
            }
        }
    }
}

TEST_F(IdleScreensGl, TheBreathingSwayingBackgroundAlwaysCoversTheScreen) {
    IdleScreen screen(1280, 720);
    ASSERT_TRUE(screen.ready());
    screen.myIdle.setState(IdleController::MAIN_MENU);
    // Smallest and largest, turned both ways: sin(t / 2) and sin(t / 4) at
    // their ends.
    for (const float t : {3.0f * 3.14159265f, 7.0f * 3.14159265f, 2.0f * 3.14159265f, 6.0f * 3.14159265f}) {
        ASSERT_TRUE(screen.draw(t, "main-menu-sway.png"));
        for (int x : {0, 1279}) {
            for (int y : {0, 719}) {
                EXPECT_NE(screen.pixel(x, y), 0u) << "t " << t << " at " << x << ", " << y;
            }
        }
    }
}

}  // namespace
