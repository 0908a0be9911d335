// One mission frame on the OpenGL device, drawn as the game draws it: a
// seed's mission started, the world built by the game's level builder
// through the mission controller, the marine walking in from the airlock
// with the controller reading held keys, then the scene, the helmet pass and
// the 2D HUD composed by the View and written to a picture.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "dwek/demo/MissionController.h"
#include "dwek/demo/MissionPreview.h"
#include "dwek/demo/ZoldeDemiurge.h"
#include "dxut/D3DResource.h"
#include "dxut/Device.h"
#include "fs/FileSystem.h"
#include "model/CellClasses.h"
#include "model/Character.h"
#include "model/Crawlers.h"
#include "model/Door.h"
#include "model/Grid.h"
#include "model/Hero.h"
#include "model/Model.h"
#include "platform/win/Input.h"
#include "playerfiles/UserFolder.h"
#include "qaf/Factory.h"
#include "tests/flow/QuietEvents.h"
#include "tests/gfx/GfxFixture.h"
#include "vc/flow/DyingController.h"
#include "vc/hud/MissionLog.h"
#include "vc/render/Gib.h"
#include "vc/render/IRRenderer.h"
#include "vc/render/LocalSim.h"
#include "vc/render/Smoke.h"
#include "vc/render/View.h"
#include "vc/world/IWorld.h"
#include "vc/world/PresentationRandom.h"
#include "win32/PollInput.h"

namespace {

using dwek::vc::MissionController;

// The part of the MetaController this frame needs: shots and their hits
// presented by the controller.
class Presenter : public flowtest::QuietEvents {
public:
    void onHeroFired(dwek::model::IShooter* shooter, const core::Vec3f& muzzle, const core::Vec3f& direction) override {
        myController->onHeroFired(shooter, muzzle, direction);
    }
    void onLazorHitWorld(dwek::model::Lazor* lazor, const dwek::model::RayHit& hit) override {
        myController->onLazorHitWorld(lazor, hit);
    }
    MissionController* myController = nullptr;
};

class NoGibSounds : public dwek::vc::IGibImpacts {
public:
    void playGib(const core::Vec3f&, const core::Vec3f&) override {}
};

TEST(MissionFrame, TheControllerDrawsTheShipTheHelmetAndTheTracker) {
    const std::string archive = std::string(DWEK_BINARY_DIR) + "/dwek_demo.qaf";
    ASSERT_TRUE(qaf::factory::create(archive.c_str())) << archive;
    ASSERT_TRUE(dwek::model::loadFlagInfo());
    playertest::UserFolder folder;
    {
        auto model = std::make_unique<dwek::model::Model>();
        auto view = std::make_unique<dwek::vc::View>("test/myView", &model->myState);
        view->mySettings.myNoSave = true;
        dwek::model::Character character;
        dwek::vc::LocalSim localSim;
        dwek::vc::MissionLog log;
        dwek::demo::ZoldeDemiurge demiurge;
        auto controller =
            std::make_unique<dwek::demo::MissionController>(view.get(), &demiurge, &localSim, &character, &log);
        Presenter presenter;
        presenter.myController = controller.get();
        model->myListener = &presenter;

        IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(d3d, nullptr);
        platform::Window* window =
            platform::Window::create(platform::Window::MAIN, "mission", platform::Window::POSITION_DEFAULT,
                                     platform::Window::POSITION_DEFAULT, 640, 480, nullptr);
        ASSERT_NE(window, nullptr);
        D3DPRESENT_PARAMETERS params = {};
        params.BackBufferWidth = 640;
        params.BackBufferHeight = 480;
        params.BackBufferFormat = D3DFMT_X8R8G8B8;
        params.Windowed = TRUE;
        params.EnableAutoDepthStencil = TRUE;
        params.AutoDepthStencilFormat = D3DFMT_D24S8;
        params.hDeviceWindow = window->handle();
        params.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        IDirect3DDevice9* made = nullptr;
        ASSERT_EQ(
            d3d->CreateDevice(0, D3DDEVTYPE_HAL, window->handle(), D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &made),
            S_OK);
        auto* device = static_cast<platform::GlDevice*>(made);
        view->myGui.myBackBufferSize = [] { return dxut::BackBufferSize{640.0f, 480.0f}; };

        dwek::demo::MissionPreview::createDeviceObjects(device);
        view->myAssets.load("test/myView", window->handle(), device);
        dxut::Device frame{nullptr, device};

        // The mission start as the MetaController runs it.
        const std::uint32_t seed = 7;
        character.myWord = 1u | dwek::model::Character::ALIVE_BIT;
        model->onMissionStart(seed, &dwek::model::crawlersHard, &character);
        dwek::vc::locRandom.seed(seed);
        localSim.myBolter.myPosition = model->myState.myHeroes[0].eyePosition();
        controller->startMission(seed, &dwek::model::crawlersHard, frame);
        ASSERT_NE(view->myWorld, nullptr);

        // Out of the airlock and into the ship, then turned round to fire back
        // along the way in for the last half second.
        dwek::model::State& state = model->myState;
        ASSERT_NE(state.myGrid.myAirlock, nullptr);
        model->onDoorToggled(state.myGrid.myAirlock->cell());
        NoGibSounds gibs;
        for (int i = 0; i < 240; ++i) {
            for (win32::KeyState& k : win32::locKeys) {
                k = {false, false};
            }
            win32::locKeys['W'] = {i<200, i> 0 && i - 1 < 200};
            win32::locKeys[VK_LBUTTON] = {i >= 210, i > 210};
            view->myFrame += 1;
            if (i == 205) {
                // Turned round, looking back along the way in.
                controller->myLook.myOrientation.yaw += 3.1415927f;
            }
            controller->update(*model, frame);
            ASSERT_TRUE(controller->isRunning());
            state.tick(*model);
            localSim.update(state, state.myHeroes[0], gibs, view->myAssets.mySound);
            // The frames not drawn here drop their GUI glyphs.
            view->myAssets.myFont.clear();
        }
        for (win32::KeyState& k : win32::locKeys) {
            k = {false, false};
        }
        controller->update(*model, frame);

        view->prepareFrame(device);
        const float tint[4] = {1, 1, 1, 1};
        const dwek::vc::FramePass scene = [&](dxut::Device& d) { controller->render(d); };
        const dwek::vc::FramePass hudScene = [&](dxut::Device& d) { controller->_renderHudScene(d); };
        const dwek::vc::FramePass overlay = [&](dxut::Device& d) {
            controller->renderHud2D(d);
            view->myGui.render(view->myAssets.myGuiEffect, d);
        };
        EXPECT_EQ(dwek::vc::composeFrame(*view, tint, scene, hudScene, overlay, frame), S_OK);
        EXPECT_EQ(device->glErrors(), 0);
        const std::string picture = std::string(DWEK_BINARY_DIR) + "/tests/flow/mission_frame.png";
        EXPECT_TRUE(device->saveBackBufferPng(picture.c_str()));

        std::vector<std::uint8_t> rgba;
        int w = 0;
        int h = 0;
        ASSERT_TRUE(device->readBackBuffer(rgba, w, h));
        ASSERT_EQ(w, 640);
        ASSERT_EQ(h, 480);
        // The lamp lights the ship ahead.
        int lit = 0;
        for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
            lit += rgba[i] + rgba[i + 1] + rgba[i + 2] > 60;
        }
        EXPECT_GT(lit, w * h / 5);

        // The same frame without the tracker: the tracker's disc at the
        // bottom centre is what changes.
        MissionController::TRACKER_2D_ENABLE.myValue = false;
        controller->update(*model, frame);
        EXPECT_EQ(dwek::vc::composeFrame(*view, tint, scene, hudScene, overlay, frame), S_OK);
        MissionController::TRACKER_2D_ENABLE.myValue = true;
        std::vector<std::uint8_t> without;
        ASSERT_TRUE(device->readBackBuffer(without, w, h));
        int inside = 0;
        int outside = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const std::size_t i = 4 * (static_cast<std::size_t>(y) * w + x);
                const int d = std::abs(rgba[i] - without[i]) + std::abs(rgba[i + 1] - without[i + 1]) +
                              std::abs(rgba[i + 2] - without[i + 2]);
                const bool box = x > 270 && x < 370 && y > 375;
                if (d > 90) {
                    ++(box ? inside : outside);
                }
            }
        }
        EXPECT_GT(inside, 500) << outside;
        EXPECT_LT(outside, inside / 10) << inside;

        // The helmet pass under the options: the mission draws the weapon
        // with any of the three on, the dying hero only helmet and visor.
        dwek::vc::DyingController dying(view.get(), &localSim, &log);
        const auto draw = [&](const dwek::vc::FramePass& pass) {
            dwek::vc::locRandom.seed(99);
            controller->update(*model, frame);
            EXPECT_EQ(dwek::vc::composeFrame(*view, tint, scene, pass, overlay, frame), S_OK);
            std::vector<std::uint8_t> out;
            int pw = 0;
            int ph = 0;
            EXPECT_TRUE(device->readBackBuffer(out, pw, ph));
            return out;
        };
        // Pixels that changed: in the weapon's place and along the helmet's
        // top edge.
        struct Change {
            int weapon;
            int rim;
        };
        const auto changes = [&](const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
            Change c{0, 0};
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    const std::size_t i = 4 * (static_cast<std::size_t>(y) * w + x);
                    const int d = std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]);
                    if (d <= 30) {
                        continue;
                    }
                    if (x > 400 && x < 560 && y > 260 && y < 360) {
                        ++c.weapon;
                    }
                    if (y < 40 && x > 200 && x < 440) {
                        ++c.rim;
                    }
                }
            }
            return c;
        };
        const dwek::vc::FramePass missionHud = [&](dxut::Device& d) { controller->_renderHudScene(d); };
        const dwek::vc::FramePass dyingHud = [&](dxut::Device& d) { dying.renderHudScene(d); };
        struct Case {
            std::uint32_t options;
            bool dyingPass;
            bool weapon;
            bool helmet;
        };
        const Case cases[] = {
            {0x000, false, false, false}, {0x080, false, true, false}, {0x180, false, true, true},
            {0x100, false, false, true},  {0x080, true, false, false}, {0x100, true, false, true},
            {0x180, true, false, true},
        };
        // Smoke moves on every running frame; without it two draws of the
        // scene are the same.
        dwek::vc::Smoke::deleteAll();
        const std::uint32_t options = view->mySettings.myFlags & ~0x380u;
        for (const Case& c : cases) {
            view->mySettings.myFlags = options | c.options;
            const std::vector<std::uint8_t> bare = draw({});
            const Change seen = changes(bare, draw(c.dyingPass ? dyingHud : missionHud));
            char name[64];
            std::snprintf(name, sizeof name, "/tests/flow/helmet_%03x_%s.png", c.options,
                          c.dyingPass ? "dying" : "mission");
            EXPECT_TRUE(device->saveBackBufferPng((std::string(DWEK_BINARY_DIR) + name).c_str()));
            SCOPED_TRACE(testing::Message() << std::hex << c.options << (c.dyingPass ? " dying" : " mission")
                                            << std::dec << " weapon " << seen.weapon << " rim " << seen.rim);
            EXPECT_EQ(seen.weapon > 1000, c.weapon);
            EXPECT_EQ(seen.weapon == 0, !c.weapon);
            EXPECT_EQ(seen.rim > 300, c.helmet);
            EXPECT_EQ(seen.rim == 0, !c.helmet);
        }

        // A dying frame: the caught marine's view from the floor, in the
        // normal look although infravision is on, with the helmet only.
        view->mySettings.myFlags |= 0x380u;
        dwek::model::Hero& marine = state.myHeroes[0];
        marine.myFlops = 1;
        marine.myFlags |= dwek::model::Hero::FLAG_INFRAVISION;
        character.myInstalledBits |= dwek::vc::IRRenderer::INFRAVISION_UPGRADES;
        dying.update(*model, frame);
        const dwek::vc::FramePass dyingScene = [&](dxut::Device& d) { dying.render(d); };
        EXPECT_EQ(dwek::vc::composeFrame(*view, tint, dyingScene, dyingHud, overlay, frame), S_OK);
        EXPECT_EQ(device->glErrors(), 0);
        EXPECT_TRUE(device->saveBackBufferPng((std::string(DWEK_BINARY_DIR) + "/tests/flow/dying_frame.png").c_str()));
        std::vector<std::uint8_t> dyingPicture;
        ASSERT_TRUE(device->readBackBuffer(dyingPicture, w, h));
        // The normal look keeps the level's colours: not the heat view's one
        // cold hue over everything.
        int dyingLit = 0;
        for (std::size_t i = 0; i + 3 < dyingPicture.size(); i += 4) {
            dyingLit += dyingPicture[i] + dyingPicture[i + 1] + dyingPicture[i + 2] > 60;
        }
        EXPECT_GT(dyingLit, w * h / 10);

        controller->endMission();
        EXPECT_EQ(view->myWorld, nullptr);
        controller.reset();
        model->myState.clear();
        dxut::D3DResource::cbOnLostDevice();
        dxut::D3DResource::cbOnDestroyDevice();
        view.reset();
        EXPECT_EQ(device->Release(), 0u);
        DestroyWindow(window->handle());
        d3d->Release();
    }
    fs::releaseImpl();
}

}  // namespace
