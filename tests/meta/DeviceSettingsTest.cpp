// How the application adjusts the device it is offered: software vertex
// processing without hardware transform and lighting or vertex shaders 1.1,
// the reference rasterizer warning once per process, and the settings'
// presentation interval and window mode.

#include <gtest/gtest.h>

#include <memory>

#include "dwek/demo/App.h"
#include "playerfiles/UserFolder.h"
#include "support/LogCapture.h"

namespace {

namespace vc = dwek::vc;

constexpr DWORD HARDWARE = 0x40;  // the behaviour flags the shell offered

TEST(DeviceSettings, WeakVertexHardwareGetsSoftwareProcessingAndTheSettingsApply) {
    playertest::UserFolder folder;
    auto app = std::make_unique<dwek::demo::App>("DeviceSettings/app");
    app->myView.mySettings.myNoSave = true;
    struct Case {
        const char* name;
        DWORD devCaps;
        DWORD vertexShader;
        DWORD flags;
    };
    const Case cases[] = {
        {"hardware transform and shaders 1.1", D3DDEVCAPS_HWTRANSFORMANDLIGHT, D3DVS_VERSION(1, 1), HARDWARE},
        {"no hardware transform", 0, D3DVS_VERSION(3, 0), D3DCREATE_SOFTWARE_VERTEXPROCESSING},
        {"vertex shaders 1.0", D3DDEVCAPS_HWTRANSFORMANDLIGHT, D3DVS_VERSION(1, 0),
         D3DCREATE_SOFTWARE_VERTEXPROCESSING},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        D3DCAPS9 caps{};
        caps.DevCaps = c.devCaps;
        caps.VertexShaderVersion = c.vertexShader;
        caps.PixelShaderVersion = D3DPS_VERSION(3, 0);
        dxut::shell::DeviceSettings settings{};
        settings.DeviceType = D3DDEVTYPE_HAL;
        settings.BehaviorFlags = HARDWARE;
        settings.pp.Windowed = FALSE;
        EXPECT_TRUE(app->modifyDeviceSettings(&caps, &settings));
        EXPECT_EQ(settings.BehaviorFlags, c.flags);
        // The defaults: no vertical sync, full screen.
        EXPECT_EQ(settings.pp.PresentationInterval, vc::Settings::PRESENT_INTERVAL_IMMEDIATE);
        EXPECT_FALSE(app->myView.mySettings.has(vc::Settings::WINDOWED));
    }
}

TEST(DeviceSettings, OnlyTheFirstDeviceOfTheProcessWarnsOfTheReferenceRasterizer) {
    playertest::UserFolder folder;
    auto app = std::make_unique<dwek::demo::App>("DeviceSettings/app");
    app->myView.mySettings.myNoSave = true;
    dwek::demo::App::ourReferenceWarned = false;
    D3DCAPS9 caps{};
    caps.DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT;
    caps.VertexShaderVersion = D3DVS_VERSION(3, 0);
    dxut::shell::DeviceSettings settings{};
    settings.DeviceType = D3DDEVTYPE_REF;
    dwektest::LogCapture log;
    app->modifyDeviceSettings(&caps, &settings);
    app->modifyDeviceSettings(&caps, &settings);
    EXPECT_EQ(log.countContaining("the device is the reference rasterizer"), 1u);

    // A first device that is not the reference one uses the warning up.
    dwek::demo::App::ourReferenceWarned = false;
    settings.DeviceType = D3DDEVTYPE_HAL;
    app->modifyDeviceSettings(&caps, &settings);
    settings.DeviceType = D3DDEVTYPE_REF;
    app->modifyDeviceSettings(&caps, &settings);
    EXPECT_EQ(log.countContaining("the device is the reference rasterizer"), 1u);
}

TEST(DeviceSettings, DevicesBelowPixelShaders2AreNeverAccepted) {
    playertest::UserFolder folder;
    auto app = std::make_unique<dwek::demo::App>("DeviceSettings/app");
    app->myView.mySettings.myNoSave = true;
    D3DCAPS9 caps{};
    caps.PixelShaderVersion = D3DPS_VERSION(1, 4);
    EXPECT_FALSE(app->isDeviceAcceptable(&caps, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, true));
}

}  // namespace
