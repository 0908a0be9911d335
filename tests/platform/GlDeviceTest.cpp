// The Direct3D object and the device life cycle over OpenGL, read back.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/GlDevice.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"

namespace {

// Gives each test its own Direct3D object, window and device, so a lost device or a changed size
// does not carry over to the next test.
class GlDeviceTest : public ::testing::Test {
protected:
    // A failed ASSERT leaves SetUp at once and skips the test body, but TearDown still runs. The
    // members therefore start as null and are filled in creation order, which lets TearDown
    // release exactly what was made.
    void SetUp() override {
        myD3D = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(myD3D, nullptr);
        myWindow = platform::Window::create(platform::Window::MAIN, "device", platform::Window::POSITION_DEFAULT,
                                            platform::Window::POSITION_DEFAULT, 160, 120, nullptr);
        ASSERT_NE(myWindow, nullptr);
        myParams = {};
        myParams.BackBufferWidth = 160;
        myParams.BackBufferHeight = 120;
        myParams.BackBufferFormat = D3DFMT_X8R8G8B8;
        myParams.Windowed = TRUE;
        myParams.hDeviceWindow = myWindow->handle();
        myParams.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        IDirect3DDevice9* device = nullptr;
        ASSERT_EQ(myD3D->CreateDevice(0, D3DDEVTYPE_HAL, myWindow->handle(), D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                      &myParams, &device),
                  S_OK);
        // The tests need calls that the Direct3D interface lacks, such as forceLost(),
        // swapInterval() and readBackBuffer(). The cast relies on this Direct3D object creating
        // GlDevice instances.
        myDevice = static_cast<platform::GlDevice*>(device);
    }
    void TearDown() override {
        if (myDevice) {
            // The error count has to be read before Release(), which ends the device. A result of
            // 0 from Release() proves that the test left no extra reference behind.
            EXPECT_EQ(myDevice->glErrors(), 0);
            EXPECT_EQ(myDevice->Release(), 0u);
        }
        if (myWindow) {
            // The window goes after the device that draws into it. A test that destroys the window
            // itself sets myWindow to null to skip this step.
            DestroyWindow(myWindow->handle());
        }
        if (myD3D) {
            myD3D->Release();
        }
    }

    // Reads the whole back buffer on each call and repacks one pixel from R, G, B, A bytes into a
    // Direct3D style 0xAARRGGBB value. Rows are w pixels wide with four bytes each: in a 160 wide
    // buffer, (10, 100) starts at byte (100 * 160 + 10) * 4 = 64040. Row 0 is the top, as in
    // Direct3D. Coordinates are not checked, so they must lie inside the buffer.
    std::uint32_t pixel(int x, int y) {
        std::vector<std::uint8_t> rgba;
        int w = 0;
        int h = 0;
        EXPECT_TRUE(myDevice->readBackBuffer(rgba, w, h));
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + x) * 4;
        return (std::uint32_t(rgba[i + 3]) << 24) | (std::uint32_t(rgba[i]) << 16) | (std::uint32_t(rgba[i + 1]) << 8) |
               rgba[i + 2];
    }

    IDirect3D9* myD3D = nullptr;
    platform::Window* myWindow = nullptr;
    platform::GlDevice* myDevice = nullptr;
    D3DPRESENT_PARAMETERS myParams{};
};

}  // namespace

TEST_F(GlDeviceTest, ClearFillsTheTargetOrItsRectangles) {
    ASSERT_EQ(myDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF00FF00u, 1.0f, 0), S_OK);
    // The mask drops alpha, since the X8 in the back buffer format carries no meaning.
    EXPECT_EQ(pixel(80, 60) & 0xFFFFFFu, 0x00FF00u);
    // A rectangle in Direct3D coordinates: y down from the top.
    const D3DRECT topLeft = {0, 0, 40, 30};
    ASSERT_EQ(myDevice->Clear(1, &topLeft, D3DCLEAR_TARGET, 0xFFFF0000u, 1.0f, 0), S_OK);
    EXPECT_EQ(pixel(10, 10) & 0xFFFFFFu, 0xFF0000u);
    // This point guards against a flipped y axis: counted from the bottom of 120 rows, the
    // rectangle would cover rows 90 to 119 and turn row 100 red.
    EXPECT_EQ(pixel(10, 100) & 0xFFFFFFu, 0x00FF00u);
    EXPECT_EQ(pixel(100, 10) & 0xFFFFFFu, 0x00FF00u);
    // A clear that names no buffer is an error, not a silent success.
    EXPECT_EQ(myDevice->Clear(0, nullptr, 0, 0, 1.0f, 0), D3DERR_INVALIDCALL);
}

TEST_F(GlDeviceTest, ScenesDoNotNest) {
    // The refused second BeginScene() must leave the open scene alone, so that the first
    // EndScene() still succeeds and the next one has nothing to close.
    EXPECT_EQ(myDevice->BeginScene(), S_OK);
    EXPECT_EQ(myDevice->BeginScene(), D3DERR_INVALIDCALL);
    EXPECT_EQ(myDevice->EndScene(), S_OK);
    EXPECT_EQ(myDevice->EndScene(), D3DERR_INVALIDCALL);
}

TEST_F(GlDeviceTest, ForcedLossRunsTheLostAndResetAnswers) {
    EXPECT_EQ(myDevice->Present(nullptr, nullptr, nullptr, nullptr), S_OK);
    // The argument counts the TestCooperativeLevel() calls that still answer "lost": two do, and
    // the third reports that a reset is possible. Present() and Reset() fail in between without
    // using up that count.
    myDevice->forceLost(2);
    EXPECT_EQ(myDevice->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    EXPECT_EQ(myDevice->Reset(&myParams), D3DERR_DEVICELOST);
    EXPECT_EQ(myDevice->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(myDevice->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(myDevice->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    // Being ready for a reset is not enough to draw; Present() keeps failing until Reset() has
    // succeeded.
    EXPECT_EQ(myDevice->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    EXPECT_EQ(myDevice->Reset(&myParams), S_OK);
    EXPECT_EQ(myDevice->TestCooperativeLevel(), S_OK);
    EXPECT_EQ(myDevice->Present(nullptr, nullptr, nullptr, nullptr), S_OK);
}

TEST_F(GlDeviceTest, ResetAppliesSizeIntervalAndWindowMode) {
    struct Case {
        const char* name;
        BOOL windowed;
        UINT width;
        UINT height;
        UINT interval;
        int swapInterval;
    };
    D3DDISPLAYMODE desktop{};
    ASSERT_EQ(myD3D->GetAdapterDisplayMode(0, &desktop), S_OK);
    // The cases run in order on one device, so each Reset() starts from the mode the previous one
    // left: a larger window, then full screen, then the original size. A size of 0 by 0 in full
    // screen stands for the desktop's size.
    const Case cases[] = {
        {"bigger window, vsync", TRUE, 320, 200, D3DPRESENT_INTERVAL_ONE, 1},
        {"full screen takes the desktop", FALSE, 0, 0, D3DPRESENT_INTERVAL_DEFAULT, 1},
        {"back to a window, immediate", TRUE, 160, 120, D3DPRESENT_INTERVAL_IMMEDIATE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Working on a copy keeps myParams at its SetUp values, so no case inherits settings from
        // the one before.
        D3DPRESENT_PARAMETERS p = myParams;
        p.Windowed = c.windowed;
        p.BackBufferWidth = c.width;
        p.BackBufferHeight = c.height;
        p.PresentationInterval = c.interval;
        ASSERT_EQ(myDevice->Reset(&p), S_OK);
        const UINT w = c.windowed ? c.width : desktop.Width;
        const UINT h = c.windowed ? c.height : desktop.Height;
        EXPECT_EQ(myDevice->presentParameters().BackBufferWidth, w);
        EXPECT_EQ(myDevice->presentParameters().BackBufferHeight, h);
        // The requested interval is kept as given even where two share an effect: DEFAULT stays
        // DEFAULT here, although it yields the same swap interval of 1 as ONE.
        EXPECT_EQ(myDevice->presentParameters().PresentationInterval, c.interval);
        EXPECT_EQ(myDevice->swapInterval(), c.swapInterval);
        EXPECT_EQ(myWindow->fullscreen(), !c.windowed);
        ASSERT_EQ(myDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FFu, 1.0f, 0), S_OK);
        // The far corner, (319, 199) in the first case, lies outside the old 160 by 120 area, so a
        // buffer or clear area that had not grown would be noticed.
        EXPECT_EQ(pixel(static_cast<int>(w) - 1, static_cast<int>(h) - 1) & 0xFFFFFFu, 0x0000FFu);
    }
}

TEST_F(GlDeviceTest, TheObjectOffersOneAdapterWithShaderModelThree) {
    EXPECT_EQ(myD3D->GetAdapterCount(), 1u);
    EXPECT_GT(myD3D->GetAdapterModeCount(0, D3DFMT_X8R8G8B8), 0u);
    D3DDISPLAYMODE mode{};
    EXPECT_EQ(myD3D->EnumAdapterModes(0, D3DFMT_X8R8G8B8, 0, &mode), S_OK);
    EXPECT_GT(mode.Width, 0u);
    D3DCAPS9 caps{};
    ASSERT_EQ(myD3D->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), S_OK);
    EXPECT_GE(caps.PixelShaderVersion, D3DPS_VERSION(3, 0));
    EXPECT_GE(caps.VertexShaderVersion, D3DVS_VERSION(3, 0));
    EXPECT_NE(caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT, 0u);
    // With both flags clear, textures may have sizes that are not powers of two, without the
    // conditional limits.
    EXPECT_EQ(caps.TextureCaps & (D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_NONPOW2CONDITIONAL), 0u);
    struct Case {
        const char* name;
        D3DFORMAT backBuffer;
        bool supported;
    };
    const Case cases[] = {
        {"A8R8G8B8", D3DFMT_A8R8G8B8, true},
        {"X8R8G8B8", D3DFMT_X8R8G8B8, true},
        {"A2R10G10B10", D3DFMT_A2R10G10B10, false},
        {"R5G6B5", D3DFMT_R5G6B5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SUCCEEDED(myD3D->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, c.backBuffer, TRUE)),
                  c.supported);
        // Blending support has to agree with the back buffer answer for the same format, so a
        // caller can rely on either check.
        EXPECT_EQ(SUCCEEDED(myD3D->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8,
                                                     D3DUSAGE_QUERY_POSTPIXELSHADER_BLENDING, D3DRTYPE_TEXTURE,
                                                     c.backBuffer)),
                  c.supported);
    }
    EXPECT_EQ(myD3D->CheckDeviceType(0, D3DDEVTYPE_REF, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, TRUE), D3DERR_NOTAVAILABLE);
}

TEST_F(GlDeviceTest, DestroyedWindowLivesUntilTheDeviceLetsGo) {
    // The handle is saved first because myWindow must not be used once the window is destroyed.
    const HWND handle = myWindow->handle();
    DestroyWindow(handle);
    myWindow = nullptr;
    // The handle stops resolving at once, even though the device still keeps the drawing surface
    // alive.
    EXPECT_EQ(platform::Window::fromHandle(handle), nullptr);
    // Still drawable: nothing crashes, the context is intact.
    EXPECT_EQ(myDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0), S_OK);
    EXPECT_EQ(myDevice->Present(nullptr, nullptr, nullptr, nullptr), S_OK);
}
