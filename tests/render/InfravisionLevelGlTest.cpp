// Infravision over a generated level on the OpenGL device: a seed's mission
// started as the game does, its world drawn through the infravision
// renderer and composed by the View, written to a picture.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dwek/demo/MissionPreview.h"
#include "dxut/D3DResource.h"
#include "dxut/Device.h"
#include "fs/FileSystem.h"
#include "model/CellClasses.h"
#include "model/Crawlers.h"
#include "platform/d3d9/WindowedParameters.h"
#include "playerfiles/UserFolder.h"
#include "qaf/Factory.h"
#include "tests/gfx/GfxFixture.h"
#include "vc/render/IREffect.h"
#include "vc/render/IRRenderer.h"
#include "vc/render/LocalSim.h"
#include "vc/world/IWorld.h"

namespace {

// Runs seed 7's mission for 300 ticks, draws what the preview's eye sees through IRRenderer inside
// composeFrame(), and judges the back buffer by sums over its pixels, so no reference picture is
// needed. The inner scope bounds the life of the preview: it is gone before the device is
// released, and the file system is released after everything else.
TEST(InfravisionLevel, AGeneratedShipInInfravisionKeepsItsDetailInTheColdHue) {
    const std::string archive = std::string(DWEK_BINARY_DIR) + "/dwek_demo.qaf";
    ASSERT_TRUE(qaf::factory::create(archive.c_str())) << archive;
    ASSERT_TRUE(dwek::model::loadFlagInfo());
    playertest::UserFolder folder;
    {
        auto preview = std::make_unique<dwek::demo::MissionPreview>();
        preview->myView.mySettings.myNoSave = true;

        IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(d3d, nullptr);
        platform::Window* window =
            platform::Window::create(platform::Window::MAIN, "ir", platform::Window::POSITION_DEFAULT,
                                     platform::Window::POSITION_DEFAULT, 640, 480, nullptr);
        ASSERT_NE(window, nullptr);
        D3DPRESENT_PARAMETERS params = platform::windowedParameters(window->handle(), 640, 480);
        IDirect3DDevice9* made = nullptr;
        ASSERT_EQ(
            d3d->CreateDevice(0, D3DDEVTYPE_HAL, window->handle(), D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &made),
            S_OK);
        auto* device = static_cast<platform::GlDevice*>(made);

        dwek::demo::MissionPreview::createDeviceObjects(device);
        preview->load(window->handle(), device);
        preview->start(7, &dwek::model::crawlersHard, device);
        // Out of the airlock and into the ship.
        preview->myWalk = true;
        for (int i = 0; i < 300; ++i) {
            preview->tick();
        }
        dwek::vc::View& view = preview->myView;
        // The scene callback below dereferences the world and uses the effect unchecked, so both
        // are asserted before a frame is composed.
        ASSERT_NE(view.myWorld, nullptr);
        ASSERT_NE(view.myAssets.myIREffect.myEffect, nullptr);
        view.prepareFrame(device);

        dwek::vc::LocalSim localSim;
        dwek::vc::CullStats stats;
        const dwek::model::State& state = preview->state();
        // Captures by reference, which holds because composeFrame() is called while these locals
        // are still alive. The renderer keeps pointers to the camera and the effect, so both have
        // to outlive its flush().
        const dwek::vc::FramePass scene = [&](dxut::Device& frame) {
            const dwek::vc::Camera camera(preview->eye(), {640.0f / 480.0f, 0.5f, 528.0f, 1.5707964f}, preview->myLook,
                                          stats);
            // The bolter is put at the eye and turned with the look before spotlight() is asked of
            // the same localSim, which would otherwise still have it at its starting place.
            localSim.myBolter.myPosition = preview->eye();
            localSim.myBolter.myOrientation = preview->myLook;
            const dwek::vc::Spotlight spotlight = localSim.spotlight(state, state.myHeroes[0], camera);
            dwek::vc::IREffect& effect = view.myAssets.myIREffect;
            effect.setFrame(camera, spotlight.colour, view.myAssets.myIRAlbedo.myTexture);
            dwek::vc::IRRenderer renderer(&camera, &effect);
            view.myWorld->render(state, renderer);
            renderer.flush(frame);
        };
        // Draws nothing, so the sums below measure the composed infravision scene alone.
        const dwek::vc::FramePass overlay = [](dxut::Device&) {};
        const float tint[4] = {1, 1, 1, 1};
        dxut::Device frame{nullptr, device};
        EXPECT_EQ(dwek::vc::composeFrame(view, tint, scene, {}, overlay, frame), S_OK);
        EXPECT_EQ(device->glErrors(), 0);
        const std::string picture = std::string(DWEK_BINARY_DIR) + "/tests/render/infravision_level.png";
        // Saved before the pixel checks, so there is a picture to look at even when one of them
        // fails.
        EXPECT_TRUE(device->saveBackBufferPng(picture.c_str()));

        // The cool level keeps its detail in the cold hue of the heat ramp:
        // enough light to read, blue over red, and not one flat colour.
        std::vector<std::uint8_t> rgba;
        int w = 0;
        int h = 0;
        ASSERT_TRUE(device->readBackBuffer(rgba, w, h));
        long red = 0;
        long blue = 0;
        int lit = 0;
        // 765 is 3 * 255, the largest sum a pixel can have, so no pixel lies above the starting
        // value.
        int least = 765;
        int most = 0;
        for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
            const int light = rgba[i] + rgba[i + 1] + rgba[i + 2];
            red += rgba[i];
            blue += rgba[i + 2];
            // Adds one when the three channels sum to more than 60: a grey of 20, 20, 20 gives
            // exactly 60 and does not count.
            lit += light > 60;
            least = std::min(least, light);
            most = std::max(most, light);
        }
        // At 640 by 480 this asks for more than 76,800 lit pixels.
        EXPECT_GT(lit, w * h / 4);
        // Strictly greater, so a black or purely grey picture, whose sums are equal, does not
        // pass.
        EXPECT_GT(blue, red);
        EXPECT_GT(most - least, 60);

        preview->stop();
        // The lost and destroy callbacks run while the preview and the device both still exist, so
        // resources let go of the device before its last reference is dropped.
        dxut::D3DResource::cbOnLostDevice();
        dxut::D3DResource::cbOnDestroyDevice();
        preview.reset();
        // Release() returns the references that remain; zero shows that nothing created above
        // still holds the device.
        EXPECT_EQ(device->Release(), 0u);
        DestroyWindow(window->handle());
        d3d->Release();
    }
    fs::releaseImpl();
}

}  // namespace
