// A mission HUD drawn on the GL device with the generated font and icons
// over a dark background: the status block with the countdown, the
// readouts, a hint, the motion readout, the mission log and an upgrade
// banner. The frame is also written to a picture in the build tree
// (tests/hud/pictures/) so it can be looked at.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "dxut/Device.h"
#include "fs/FileSystem.h"
#include "model/CellClasses.h"
#include "model/Grid.h"
#include "model/Seeker.h"
#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/GlDevice.h"
#include "platform/d3d9/PngWriter.h"
#include "platform/win/Window.h"
#include "qaf/Factory.h"
#include "tests/gfx/ArchiveScreen.h"
#include "tests/hud/HudFixture.h"
#include "vc/flow/Gui.h"
#include "vc/hud/Ammo3d.h"
#include "vc/hud/FontFixed.h"
#include "vc/hud/HudIcons.h"
#include "vc/hud/HudText.h"
#include "vc/hud/MissionLog.h"
#include "vc/hud/WorldText.h"
#include "vc/render/Camera.h"
#include "vc/render/GuiEffect.h"
#include "win32/PollInput.h"

namespace dwek::vc {
namespace {

constexpr std::uint32_t BACKGROUND = 0xFF101820u;
constexpr int WIDTH = 1024;
constexpr int HEIGHT = 768;

dxut::BackBufferSize locScreen{0, 0};
dxut::BackBufferSize screenSize() {
    return locScreen;
}

// The seeded mission of the HUD tests on a real device: the archive
// mounted, the font, icons and GUI effect created and loaded from it.
class HudScreenGl : public hudtest::HudFixture, public gfxtest::ArchiveScreen {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        locScreen = {static_cast<float>(WIDTH), static_cast<float>(HEIGHT)};
        ASSERT_TRUE(open("hud", WIDTH, HEIGHT));
        myRecord = {nullptr, myDevice};
        for (dxut::D3DResource* r : resources()) {
            ASSERT_TRUE(r->onCreateDevice(myDevice));
        }
        ASSERT_TRUE(myScreenFont.load() && myIcons.loadUVs());
        myScreenGui.myBackBufferSize = screenSize;
        win32::locCursor = {-100, -100};
    }
    void TearDown() override {
        for (dxut::D3DResource* r : resources()) {
            r->onDestroyDevice();
        }
        close();
        HudFixture::TearDown();
    }
    std::vector<dxut::D3DResource*> resources() {
        return {&myScreenFont,
                &myScreenFont.myAlphaTexture,
                &myScreenFont.myAddTexture,
                &myEffect,
                &myIcons,
                &myIcons.myBase,
                &myIcons.myAdd,
                &myWorldFont};
    }

    std::uint32_t pixel(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * WIDTH + x) * 4;
        return (std::uint32_t(myPixels[i]) << 16) | (std::uint32_t(myPixels[i + 1]) << 8) | myPixels[i + 2];
    }
    // Pixels in a GUI rectangle clearly brighter than the background.
    int inked(float left, float bottom, float right, float top) const {
        const core::Vec2f a = myScreenGui.toPixels({left, top});
        const core::Vec2f b = myScreenGui.toPixels({right, bottom});
        int n = 0;
        for (int y = static_cast<int>(a.y); y < static_cast<int>(b.y); ++y) {
            for (int x = static_cast<int>(a.x); x < static_cast<int>(b.x); ++x) {
                if (x >= 0 && y >= 0 && x < WIDTH && y < HEIGHT) {
                    const std::uint32_t p = pixel(x, y);
                    n += ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) > 3 * 0x30 ? 1 : 0;
                }
            }
        }
        return n;
    }
    // The brightest pixel of a GUI rectangle.
    std::uint32_t brightest(float left, float bottom, float right, float top) const {
        const core::Vec2f a = myScreenGui.toPixels({left, top});
        const core::Vec2f b = myScreenGui.toPixels({right, bottom});
        std::uint32_t best = 0;
        int bestSum = -1;
        for (int y = static_cast<int>(a.y); y < static_cast<int>(b.y); ++y) {
            for (int x = static_cast<int>(a.x); x < static_cast<int>(b.x); ++x) {
                const std::uint32_t p = pixel(x, y);
                const int sum = static_cast<int>(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF));
                if (sum > bestSum) {
                    bestSum = sum;
                    best = p;
                }
            }
        }
        return best;
    }

    dxut::Device myRecord{nullptr, nullptr};
    float myScreenStep = 1.0f / 60.0f;
    // Ten seconds after the reveal start: every text is typed out.
    std::uint32_t myScreenFrame = 600;
    FontFixed myScreenFont{"hud/myFont", 0.65f, 40.0f, 0.55f};
    GuiEffect myEffect{"hud/myGuiEffect"};
    HudIcons myIcons{"hud/myHudIcons"};
    Gui myScreenGui{&myScreenFont, myScreenStep, myScreenFrame, nullptr};
    std::vector<std::uint8_t> myPixels;
    MissionLog myLog;
    dxut::Texture myWorldFont{"hud/myWorldFont", "ocra_world"};

    // Draws a glyph batch additively with the world font through the
    // camera's matrices, reads the frame back and writes the picture.
    bool drawWorld(const Camera& camera, const worldtext::GlyphBatch& batch, const char* picture) {
        myDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, BACKGROUND, 1.0f, 0);
        myEffect.render(camera.view(), camera.projection(), myWorldFont, "TECH_ADD", batch, myScreenFont.myDeclaration,
                        myRecord);
        int w = 0;
        int h = 0;
        if (!myDevice->readBackBuffer(myPixels, w, h) || w != WIDTH || h != HEIGHT) {
            return false;
        }
        const std::string dir = std::string(DWEK_BINARY_DIR) + "/tests/hud/pictures";
        mkdir(dir.c_str(), 0755);
        return platform::writePng((dir + "/" + picture).c_str(), w, h, myPixels.data());
    }
    // Inked pixels in a rectangle of back-buffer pixels.
    int inkedPixels(int left, int top, int right, int bottom) const {
        int n = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                const std::uint32_t p = pixel(x, y);
                n += ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) > 3 * 0x30 ? 1 : 0;
            }
        }
        return n;
    }
};

TEST_F(HudScreenGl, ABusyMissionHudDrawsItsTexts) {
    // 65 s into the first mission, the countdown 20 s old, a data core
    // just finished with a map upgrade, a beast near on a heartbeat.
    atSeconds(65.0f);
    std::strcpy(myLog.myName, "CPL. VANCE, ADA");
    myLog.myAnnounceTime = 0.0f;
    hero().myCoolants = 1;
    hero().myDataCores = 2;
    // The last coolant is done (so the countdown runs); the hero looks at a
    // closed door's panel.
    setCores(model::Core::T_COOLANT, false);
    model::Door* door = ordinaryDoor();
    ASSERT_NE(door, nullptr);
    door->myTargetOpen = 0;
    hero().myUseTarget = door->cell();
    hero().myKills = 4;
    hero().myBattery = 59.5f;
    myCharacter.myAmmo[model::T_LIGHT] = 620;
    myCharacter.myInstalledBits = 0x1 | 0x10 | 0x100000;
    hero().myInstallBit = 20;
    hero().myInstallTime = now() - 1.0f;
    times().myCountdownStart = now() - 20.45f;
    model::Seeker::create(hero().myPosition + core::Vec3f{30.0f, 0.0f, 0.0f});
    hero().myLastHeartbeat = now();
    myLog.add(now() - 9.0f, "BREACH DETECTED");
    myLog.add(now() - 6.0f, "CONTACT");
    myLog.add(now() - 3.0f, "DOOR 301 COMPROMISED");
    myLog.add(now() - 2.0f, "DOWNLOAD COMPLETE (2/5)");

    guitest::GuiTextRecorder texts(myScreenGui);
    myDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, BACKGROUND, 1.0f, 0);
    myIcons._render(now(), hero(), static_cast<float>(WIDTH), static_cast<float>(HEIGHT), myRecord);
    HudText::render(myLog, myState, hero(), myScreenGui);
    myScreenGui.render(myEffect, myRecord);
    int w = 0;
    int h = 0;
    ASSERT_TRUE(myDevice->readBackBuffer(myPixels, w, h));
    ASSERT_EQ(w, WIDTH);
    ASSERT_EQ(h, HEIGHT);
    const std::string dir = std::string(DWEK_BINARY_DIR) + "/tests/hud/pictures";
    mkdir(dir.c_str(), 0755);
    ASSERT_TRUE(platform::writePng((dir + "/hud.png").c_str(), w, h, myPixels.data()));

    const float l = myScreenGui.lineHeight(1.0f);
    const auto inkedText = [&](const char* text) {
        const guitest::DrawnText* t = texts.find(text);
        EXPECT_NE(t, nullptr) << text;
        if (!t) {
            return 0;
        }
        const float width = myScreenGui.textWidth(text, t->scale);
        return inked(t->left, t->y, t->left + width, t->y + l * t->scale);
    };
    for (const char* t :
         {"[ VAVOZIRAV BT-16 ]", "MISSION 1 | TIME 1:05 | XP 1405", "REACTOR DETONATION IN: 1:10",
          "0:56>BREACH DETECTED", "1:03>DOWNLOAD COMPLETE (2/5)", "MAP: datacores", "059.5", "0620", "MOTION 3.8m"}) {
        EXPECT_GT(inkedText(t), 40) << t;
    }
    // The header is HUD blue: blue over green over red.
    const guitest::DrawnText* header = texts.find("[ VAVOZIRAV BT-16 ]");
    ASSERT_NE(header, nullptr);
    const std::uint32_t blue = brightest(header->left, header->y, header->left + 40.0f, header->y + l * 0.5f);
    EXPECT_GT(blue & 0xFF, (blue >> 8) & 0xFF);
    EXPECT_GT((blue >> 8) & 0xFF, (blue >> 16) & 0xFF);
    // The countdown's whole second has just turned: red.
    const guitest::DrawnText* countdown = texts.find("REACTOR DETONATION IN: 1:10");
    ASSERT_NE(countdown, nullptr);
    const std::uint32_t red = brightest(countdown->left, countdown->y, countdown->left + 60.0f, countdown->y + l);
    EXPECT_GT((red >> 16) & 0xFF, 0xC0u);
    EXPECT_LT(red & 0xFF, 0x60u);
    // Between the status block and the hint line, left of centre, nothing.
    EXPECT_EQ(inked(-300.0f, 30.0f, -200.0f, 90.0f), 0);
}

TEST_F(HudScreenGl, DoorLabelsConsoleTextsAndTheAmmunitionDisplayStandInTheirPlaces) {
    worldtext::init();
    const Camera::Projection lens{static_cast<float>(WIDTH) / HEIGHT, 0.05f, 528.0f, 1.1f};
    CullStats stats;
    worldtext::GlyphBatch batch;

    // A plain door's label seen from 20 in front of it, on its +z side.
    model::Door* door = nullptr;
    for (auto& [cell, d] : model::DOORS) {
        const std::uint8_t mask = myState.myGrid.neighbourMask(cell % model::GRID_SIZE, cell / model::GRID_SIZE, 0);
        if (d.get() != myState.myGrid.myAirlock && model::FLAGS256_CLASSES[mask] != 1) {
            door = d.get();
            break;
        }
    }
    ASSERT_NE(door, nullptr);
    door->myOpen = 1.0f;
    door->myTargetOpen = 1;
    door->myLastDamageTime = -100.0f;
    const core::Vec3f label = model::cellCenter(door->cell()) + core::Vec3f{0.0f, 14.0f, 0.0f};
    const core::PitchYaw back{0.0f, 3.14159265f};
    const Camera doorCamera(label + core::Vec3f{0.0f, 0.0f, 20.0f}, lens, back, stats);
    worldtext::renderDoors(myState, const_cast<Camera&>(doorCamera), myScreenFont, batch);
    ASSERT_GT(batch.numVertices(), 0u);
    // In the ship the wall above the door hides the mirrored back quads
    // from this side; the picture keeps the front ones (every other quad).
    worldtext::GlyphBatch front;
    const auto* v = static_cast<const dxut::vf::prelit3::Vertex*>(batch.vertices());
    for (unsigned q = 0; q + 7 < batch.numVertices(); q += 8) {
        dxut::vf::prelit3::Vertex* out = front.addQuad();
        std::copy(v + q, v + q + 4, out);
    }
    ASSERT_TRUE(drawWorld(doorCamera, front, "door-label.png"));
    EXPECT_GT(inkedPixels(WIDTH / 2 - 200, HEIGHT / 2 - 60, WIDTH / 2 + 200, HEIGHT / 2 + 60), 500);
    batch.clear();

    // A coolant console from its cell's centre at eye height, a marine
    // standing at it looking at it.
    model::Core* coolant = firstCore(model::Core::T_COOLANT);
    ASSERT_NE(coolant, nullptr);
    standAt(*coolant);
    const core::Vec3f eye = model::cellCenter(coolant->myCell) + core::Vec3f{0.0f, 8.5f, 0.0f};
    const Camera consoleCamera(eye, lens, {0.0f, hero().myYaw}, stats);
    const worldtext::ConsoleFrames frames = worldtext::_consoleFrames();
    worldtext::renderCoolant(frames, *coolant, myState, myScreenFont, batch);
    ASSERT_GT(batch.numVertices(), 0u);
    ASSERT_TRUE(drawWorld(consoleCamera, batch, "console.png"));
    EXPECT_GT(inkedPixels(0, 0, WIDTH, HEIGHT), 500);
    batch.clear();

    // The ammunition display seen from just above and behind the weapon.
    myCharacter.myAmmo[model::T_LIGHT] = 180;
    myCharacter.myAmmo[model::T_HEAVY] = 40;
    const core::Vec3f weapon{0.0f, 0.0f, 0.0f};
    ammo3d::render(hero(), weapon, now(), myScreenFont, {0.0f, 0.0f}, batch);
    const Camera weaponCamera({0.0f, 1.25f, 0.05f}, lens, {-0.6f, 0.0f}, stats);
    ASSERT_TRUE(drawWorld(weaponCamera, batch, "ammo-display.png"));
    EXPECT_GT(inkedPixels(0, 0, WIDTH, HEIGHT), 500);
}

}  // namespace
}  // namespace dwek::vc
