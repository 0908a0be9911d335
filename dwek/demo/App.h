#pragma once
// The whole game as the shell sees it: the application object owns every
// long-lived object of the game (the simulation, the level builder, the
// View, the controller switch and the two controllers) and answers the
// shell's eight operations. winMain brings the game up in its fixed order
// (usage report, archive, splash, shell, window, device, assets), runs the
// loop and tears down.

#include <cstdint>
#include <functional>

#include "dwek/demo/IdleController.h"
#include "dwek/demo/MissionController.h"
#include "dwek/demo/ZoldeDemiurge.h"
#include "dxut/IApp.h"
#include "model/Model.h"
#include "vc/flow/MetaController.h"
#include "vc/render/View.h"

namespace fs {
class IFileSystemImpl;
}

namespace dwek::demo {

class App : public dxut::IApp {
public:
    // The window's text until the first activation change.
    static const char* const TITLE;
    static constexpr float STEP = 0.016666668f;
    // Set by the first device settings of the process: only those warn of
    // the reference rasterizer.
    static bool ourReferenceWarned;

    // Reads "settings.txt" of the per-user folder (through the View). The
    // members are named "<name>/<member>".
    explicit App(const char name[256]);
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    bool useFixedTimeStep() override { return true; }
    float fixedTimeStep() override { return STEP; }
    bool isDeviceAcceptable(const D3DCAPS9* caps, D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat,
                            bool windowed) override;
    bool modifyDeviceSettings(const D3DCAPS9* caps, dxut::shell::DeviceSettings* settings) override;
    void frameMove(double time, float elapsed, IDirect3DDevice9* device) override;
    bool frameRender(double time, float elapsed, IDirect3DDevice9* device) override;
    LRESULT msgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool* noFurtherProcessing) override;
    void idle(IDirect3DDevice9*) override {}

    model::Model myModel;
    ZoldeDemiurge myDemiurge;
    vc::View myView;
    vc::MetaController myMeta;
    IdleController myIdle;
    MissionController myMission;
    bool myActive = true;

    // The application's debug name.
    char myName[128] = {};
    // Counts the frame renders (the 30 fps option renders every other one).
    std::uint32_t myRenderCount = 0;
    // Frame moves that ran (not while inactive).
    std::uint32_t myMoves = 0;
    // Called before each poll of the input (scripted runs move the input
    // here) and after each drawn frame, before it is presented (captures).
    std::function<void()> myBeforeInput;
    std::function<void(IDirect3DDevice9*)> myAfterDraw;
};

// Everything read once after the device exists; false when a file that had
// to exist was missing (each is named in one log line).
bool loadAssets(App& app, HWND window, IDirect3DDevice9* device);
// True when the file system recorded no missing file; otherwise one log line
// names them all.
bool reportMissing(const fs::IFileSystemImpl& files);

// The start-up up to a running device with its assets: 0, or -1 with what
// was set up undone as the steps say.
int startUp(App& app, const char* archive = "dwek_demo.qaf");
// After the loop: the music and its layers stop, the archive goes; answers
// the shell's exit code.
int shutDown(App& app);
// startUp, the shell's loop, shutDown.
int winMain(App& app);

}  // namespace dwek::demo
