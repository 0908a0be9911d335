#pragma once
// The generated demo archive mounted and a window with a GL device of a
// given size on the offscreen driver: what the tests that draw whole screens
// with the game's own art start from. Closing releases everything in reverse
// order and checks that the device saw no GL error.

#include <gtest/gtest.h>

#include <string>

#include "fs/FileSystem.h"
#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/GlDevice.h"
#include "platform/d3d9/WindowedParameters.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "qaf/Factory.h"

namespace gfxtest {

class ArchiveScreen {
public:
    ArchiveScreen() = default;
    ArchiveScreen(const ArchiveScreen&) = delete;
    ArchiveScreen& operator=(const ArchiveScreen&) = delete;
    ~ArchiveScreen() { close(); }

    // False when a step fails; what was made is released by close.
    bool open(const char* title, int width, int height) {
        myMounted = qaf::factory::create((std::string(DWEK_BINARY_DIR) + "/dwek_demo.qaf").c_str());
        myD3D = Direct3DCreate9(D3D_SDK_VERSION);
        myWindow = platform::Window::create(platform::Window::MAIN, title, platform::Window::POSITION_DEFAULT,
                                            platform::Window::POSITION_DEFAULT, width, height, nullptr);
        if (!myMounted || !myD3D || !myWindow) {
            return false;
        }
        D3DPRESENT_PARAMETERS params =
            platform::windowedParameters(myWindow->handle(), static_cast<UINT>(width), static_cast<UINT>(height));
        IDirect3DDevice9* device = nullptr;
        if (myD3D->CreateDevice(0, D3DDEVTYPE_HAL, myWindow->handle(), D3DCREATE_HARDWARE_VERTEXPROCESSING, &params,
                                &device) != S_OK) {
            return false;
        }
        myDevice = static_cast<platform::GlDevice*>(device);
        return true;
    }
    void close() {
        if (myDevice) {
            EXPECT_EQ(myDevice->glErrors(), 0);
            myDevice->Release();
            myDevice = nullptr;
        }
        if (myWindow) {
            DestroyWindow(myWindow->handle());
            myWindow = nullptr;
        }
        if (myD3D) {
            myD3D->Release();
            myD3D = nullptr;
        }
        if (myMounted) {
            fs::releaseImpl();
            myMounted = false;
        }
    }

    bool myMounted = false;
    IDirect3D9* myD3D = nullptr;
    platform::Window* myWindow = nullptr;
    platform::GlDevice* myDevice = nullptr;
};

}  // namespace gfxtest
