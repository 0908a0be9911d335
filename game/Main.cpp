// The program: mounts the data archive, shows the splash while the window
// and the device are made, then runs the shell's loop until the window
// closes. Until the application object is in, it shows a mission preview:
// the mission of a seed (the first argument, 1 by default) with the marine
// walking in from the airlock, seen through the game's own frame composite.
// Without a data archive it only clears the screen. On a display without a
// screen (SDL's offscreen driver) it runs three seconds, saves what it
// showed as "dwek-window.png" and ends.

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "core/Log.h"
#include "dwek/demo/MissionPreview.h"
#include "dxut/IApp.h"
#include "model/CellClasses.h"
#include "model/Crawlers.h"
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
constexpr uint32_t DEFAULT_SEED = 1;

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
        if (myPreview) {
            myPreview->tick();
        }
        if (platform::videoHeadless() && mySteps == HEADLESS_STEPS) {
            myShoot = true;
        }
    }
    bool frameRender(double, float, IDirect3DDevice9* device) override {
        if (!myActive) {
            return false;
        }
        if (myPreview) {
            myPreview->render(device);
        } else {
            const double t = myTime * 0.5;
            const auto channel = [t](double phase) { return static_cast<DWORD>(64.0 + 48.0 * std::sin(t + phase)); };
            device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER,
                          D3DCOLOR_ARGB(0xFF, channel(0.0), channel(2.1), channel(4.2)), 1.0f, 0);
            if (SUCCEEDED(device->BeginScene())) {
                device->EndScene();
            }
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

    // Not owned; null shows the cleared screen.
    dwek::demo::MissionPreview* myPreview = nullptr;

private:
    bool myActive = true;
    bool myShoot = false;
    int mySteps = 0;
    double myTime = 0.0;
};

WindowApp locApp;

// The seed of the first argument, decimal or 0x hexadecimal; the default
// without one, or (logged) for one that is not a number.
uint32_t locSeed(int argc, char** argv) {
    if (argc < 2) {
        return DEFAULT_SEED;
    }
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(argv[1], &end, 0);
    if (errno != 0 || end == argv[1] || *end != '\0' || value > 0xFFFFFFFFull || argv[1][0] == '-') {
        core::logMessage("ERROR: %s(): %s '%s'", "main", "not a seed, using the default", argv[1]);
        return DEFAULT_SEED;
    }
    return static_cast<uint32_t>(value);
}

}  // namespace

int main(int argc, char** argv) {
    const uint32_t seed = locSeed(argc, argv);
    bool withData = qaf::factory::create();
    if (!withData) {
        core::logMessage("%s(): %s", "main", "no data archive: running without data");
    } else if (!dwek::model::loadFlagInfo()) {
        core::logMessage("ERROR: %s(): %s", "main", "the archive has no cell class table: no mission preview");
        withData = false;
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
    dwek::demo::MissionPreview* preview = nullptr;
    if (withData) {
        IDirect3DDevice9* device = dxut::shell::getDevice();
        preview = new dwek::demo::MissionPreview();
        dwek::demo::MissionPreview::createDeviceObjects(device);
        preview->load(dxut::shell::getWindow(), device);
        preview->start(seed, &dwek::model::crawlersHard, device);
        preview->myWalk = true;
        locApp.myPreview = preview;
    }
    dxut::shell::mainLoop();
    const int exitCode = dxut::shell::getExitCode();
    dxut::shell::shutdown(exitCode);
    locApp.myPreview = nullptr;
    delete preview;
    return exitCode;
}
