// The program: mounts the data archive, shows the splash while the window
// and the device are made, then runs the shell's loop until the window
// closes. For now the application only clears the screen; on a display
// without a screen (SDL's offscreen driver) it runs three seconds, saves
// what it showed as "dwek-window.png" and ends.

#include <cmath>

#include "core/Log.h"
#include "dxut/IApp.h"
#include "platform/d3d9/GlDevice.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Video.h"
#include "qaf/Factory.h"
#include "shell/Shell.h"
#include "win32/GdiSplash.h"
#include "win32/PollInput.h"

namespace {

constexpr int HEADLESS_STEPS = 180;

class WindowApp : public dxut::IApp {
public:
    bool useFixedTimeStep() override { return true; }
    float fixedTimeStep() override { return 0.016666668f; }
    bool isDeviceAcceptable(const D3DCAPS9*, D3DFORMAT, D3DFORMAT, bool) override { return true; }
    bool modifyDeviceSettings(const D3DCAPS9*, dxut::shell::DeviceSettings* settings) override {
        settings->pp.PresentationInterval = D3DPRESENT_INTERVAL_ONE;
        return true;
    }
    void frameMove(double time, float, IDirect3DDevice9*) override {
        myTime = time;
        if (!myActive) {
            return;
        }
        win32::pollInput(dxut::shell::getWindow());
        ++mySteps;
        if (win32::keyReleased(VK_ESCAPE)) {
            dxut::shell::shutdown(0);
            return;
        }
        if (platform::videoHeadless() && mySteps == HEADLESS_STEPS) {
            myShoot = true;
        }
    }
    bool frameRender(double, float, IDirect3DDevice9* device) override {
        if (!myActive) {
            return false;
        }
        const double t = myTime * 0.5;
        const auto channel = [t](double phase) { return static_cast<DWORD>(64.0 + 48.0 * std::sin(t + phase)); };
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER,
                      D3DCOLOR_ARGB(0xFF, channel(0.0), channel(2.1), channel(4.2)), 1.0f, 0);
        if (SUCCEEDED(device->BeginScene())) {
            device->EndScene();
        }
        if (myShoot) {
            myShoot = false;
            auto* gl = static_cast<platform::GlDevice*>(device);
            if (gl->saveBackBufferPng("dwek-window.png")) {
                core::logMessage("%s(): %s", "WindowApp::frameRender", "saved dwek-window.png");
            }
            dxut::shell::shutdown(0);
            return false;
        }
        return true;
    }
    LRESULT msgProc(HWND, UINT message, WPARAM wParam, LPARAM, bool*) override {
        if (message == WM_ACTIVATEAPP) {
            myActive = wParam != 0;
        }
        return 0;
    }
    void idle(IDirect3DDevice9*) override {}

private:
    bool myActive = true;
    bool myShoot = false;
    int mySteps = 0;
    double myTime = 0.0;
};

WindowApp locApp;

}  // namespace

int main() {
    if (!qaf::factory::create()) {
        core::logMessage("%s(): %s", "main", "no data archive: running without data");
    }
    dxut::shell::setCursorSettings(false, true);
    win32::GdiSplash* splash = new win32::GdiSplash(nullptr, SW_SHOWNORMAL);
    if (FAILED(dxut::shell::init())) {
        delete splash;
        return -1;
    }
    if (FAILED(dxut::shell::createWindow("dwek")) || FAILED(dxut::shell::createDevice(true, &locApp))) {
        delete splash;
        dxut::shell::shutdown(-1);
        return -1;
    }
    delete splash;
    dxut::shell::mainLoop();
    const int exitCode = dxut::shell::getExitCode();
    dxut::shell::shutdown(exitCode);
    return exitCode;
}
