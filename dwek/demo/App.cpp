/*
 * Ties the game's objects to the shell and carries the process from start to exit code. winMain
 * runs startUp, the shell's loop and shutDown; in between the shell calls back into App. frameMove
 * polls the input, lets the controller switch update and then ticks the simulation, while
 * frameRender reads the resulting state to drive the sound and draw through the View. Both do
 * nothing while myActive is false, a flag that msgProc sets from the window's activation messages.
 */
#include "dwek/demo/App.h"

#include <cstdio>
#include <memory>
#include <string>

#include "core/Log.h"
#include "dxut/Device.h"
#include "dxut/ResourceName.h"
#include "fs/FileSystem.h"
#include "fs/IFileSystemImpl.h"
#include "model/CellClasses.h"
#include "net/Usage.h"
#include "platform/win/Messages.h"
#include "qaf/Factory.h"
#include "shell/Shell.h"
#include "vc/hud/WorldText.h"
#include "vc/render/Gib.h"
#include "win32/GdiSplash.h"
#include "win32/PollInput.h"
#include "win32/StringEditor.h"

namespace dwek::demo {

const char* const App::TITLE = "D W E K";
bool App::ourReferenceWarned = false;

// Members are built in declaration order, so myMeta receives the addresses of myIdle and myMission
// before those two are constructed. Its constructor may store these pointers but must not use what
// they point to. The debug names come from the parameter because myName is filled only in the
// body.
App::App(const char name[256])
    : myView(dxut::ResourceName(name, "myView").myText, &myModel.myState),
      myMeta(&myView, &myIdle, &myMission),
      myIdle(dxut::ResourceName(name, "myIdle").myText, &myView, &myMeta.myCharacter),
      myMission(&myView, &myDemiurge, &myMeta.myLocalSim, &myMeta.myCharacter, &myMeta.myMissionLog) {
    myModel.myListener = &myMeta;
    // Cuts a longer name to 127 characters and always terminates it.
    std::snprintf(myName, sizeof myName, "%s", name);
}

bool App::isDeviceAcceptable(const D3DCAPS9* caps, D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat, bool) {
    // The version macro puts the major number above the minor one, so a plain integer comparison
    // orders versions: 1.4 is 0xFFFF0104 and falls below 2.0, 0xFFFF0200.
    if (caps->PixelShaderVersion < D3DPS_VERSION(2, 0)) {
        return false;
    }
    IDirect3D9* d3d = dxut::shell::getD3DObject();
    if (!d3d) {
        return false;
    }
    // Post-pixel-shader blending on textures of the back buffer's format.
    return SUCCEEDED(d3d->CheckDeviceFormat(caps->AdapterOrdinal, caps->DeviceType, adapterFormat,
                                            D3DUSAGE_QUERY_POSTPIXELSHADER_BLENDING, D3DRTYPE_TEXTURE,
                                            backBufferFormat));
}

bool App::modifyDeviceSettings(const D3DCAPS9* caps, dxut::shell::DeviceSettings* settings) {
    if ((caps->DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) == 0 || caps->VertexShaderVersion < D3DVS_VERSION(1, 1)) {
        // Assigned, not or-ed in, so the flags the shell had proposed are all replaced. This is
        // the fallback for devices without hardware transform and lighting or without vertex
        // shader 1.1.
        settings->BehaviorFlags = D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    }
    if (!ourReferenceWarned) {
        ourReferenceWarned = true;
        if (settings->DeviceType == D3DDEVTYPE_REF) {
            core::logMessage("%s(): %s", "dwek::demo::App::modifyDeviceSettings",
                             "the device is the reference rasterizer: drawing will be very slow");
        }
    }
    const dxut::DesktopSize desktop = dxut::getDesktopSize();
    myView.mySettings.applyToDevice(settings->pp, static_cast<UINT>(desktop.width), static_cast<UINT>(desktop.height));
    return true;
}

void App::frameMove(double, float, IDirect3DDevice9* device) {
    if (!myActive) {
        return;
    }
    ++myMoves;
    if (myBeforeInput) {
        myBeforeInput();
    }
    win32::pollInput(dxut::shell::getWindow());
    dxut::Device frame{nullptr, device};
    // A false answer ends the game with exit code 0, and the simulation is not ticked again in
    // this step.
    if (!myMeta.update(myModel, frame)) {
        dxut::shell::shutdown(0);
        return;
    }
    // The tick comes after the controllers have updated, and is left out while no mission is
    // running, so menus do not advance the state.
    if (myMeta.isRunning()) {
        myModel.myState.tick(myModel);
    }
}

// Answers true only when a frame was drawn. The sound and the local simulation are updated before
// the half-rate test, so they keep the full rate even when drawing is skipped.
bool App::frameRender(double, float, IDirect3DDevice9* device) {
    if (!myActive) {
        return false;
    }
    myView.myAssets.mySound.update(myView, myMission.myPause != vc::MissionController::PLAYING);
    const model::State& state = myModel.myState;
    if (state.myRuntime && myMeta.isRunning()) {
        vc::Sound& sound = myView.myAssets.mySound;
        myMeta.myLocalSim.update(state, state.myHeroes[myView.myLocalHero], sound, sound);
    }
    ++myRenderCount;
    // The counter has already been raised, so odd calls are the skipped ones: call 1 is dropped,
    // call 2 draws, call 3 is dropped.
    if (myView.mySettings.has(vc::Settings::HALF_FRAMERATE) && (myRenderCount & 1u) != 0) {
        // The text this step's update queued is dropped with the frame.
        myView.myAssets.myFont.clear();
        return false;
    }
    myView.prepareFrame(device);
    dxut::Device frame{nullptr, device};
    vc::Gui& gui = myView.myGui;
    vc::GuiEffect& effect = myView.myAssets.myGuiEffect;
    // Of the two passes handed over, the first draws the mission's HUD and the second the idle
    // pages. Each draws the gui last, so that it lies on top.
    myMeta.render(
        [this, &gui, &effect](dxut::Device& d) {
            myMission.renderHud2D(d);
            gui.render(effect, d);
        },
        [this, &gui, &effect](dxut::Device& d) {
            myIdle.render(d);
            gui.render(effect, d);
        },
        frame);
    if (myAfterDraw) {
        myAfterDraw(device);
    }
    return true;
}

// Returns 0 for every message and leaves the last parameter untouched, so the shell is never told
// here to stop its own processing.
LRESULT App::msgProc(HWND window, UINT message, WPARAM wParam, LPARAM, bool*) {
    switch (message) {
    case WM_ACTIVATEAPP:
        SetWindowTextA(window, wParam != 0 ? "fore" : "back");
        myActive = wParam != 0;
        break;
    case WM_KEYDOWN:
        if (myActive) {
            win32::StringEditor::onKeyDown(static_cast<std::uint32_t>(wParam & 0xFFu));
        }
        break;
    case WM_CHAR:
        if (myActive) {
            win32::StringEditor::onChar(static_cast<std::uint32_t>(wParam & 0xFFu));
        }
        break;
    default:
        break;
    }
    return 0;
}

bool loadAssets(App& app, HWND window, IDirect3DDevice9* device) {
    model::loadFlagInfo();
    vc::worldtext::init();
    app.myView.myAssets.load(dxut::ResourceName(app.myName, "myAssets").myText, window, device);
    // Checked after all loading was attempted, so one start reports the whole set of missing files
    // and not just the first.
    return reportMissing(*fs::impl());
}

bool reportMissing(const fs::IFileSystemImpl& files) {
    if (files.myMissing.empty()) {
        return true;
    }
    std::string names;
    for (const core::String& name : files.myMissing) {
        // The separator goes in front of every name but the first: "a" and "b" become "a, b".
        names += names.empty() ? "" : ", ";
        names += name.text();
    }
    core::logMessage("ERROR: %s(): %s: %s", "dwek::demo::loadAssets", "the game cannot start without", names.c_str());
    return false;
}

int startUp(App& app, const char* archive) {
    net::usage::send();
    if (!qaf::factory::create(archive)) {
        core::logMessage("ERROR: %s(): %s '%s'", "dwek::demo::startUp", "cannot open the data archive", archive);
        return -1;
    }
    // Shown until the device exists, and gone on every way out.
    auto splash = std::make_unique<win32::GdiSplash>(nullptr, SW_SHOWNORMAL);
    dxut::shell::setCursorSettings(false, true);
    if (FAILED(dxut::shell::init())) {
        return -1;
    }
    if (FAILED(dxut::shell::createWindow(App::TITLE))) {
        return -1;
    }
    // The windowed choice is already known, because the View read the settings when the App was
    // constructed. Passing the App lets the shell call it back about the device.
    if (FAILED(dxut::shell::createDevice(app.myView.mySettings.has(vc::Settings::WINDOWED), &app))) {
        delete fs::locImpl;
        fs::locImpl = nullptr;
        return -1;
    }
    splash.reset();
    if (!loadAssets(app, dxut::shell::getWindow(), dxut::shell::getDevice())) {
        fs::releaseImpl();
        return -1;
    }
    return 0;
}

int shutDown(App& app) {
    app.myView.myMusic.stop();
    app.myView.myAssets.mySound.myAdrenaline.release();
    fs::releaseImpl();
    // Read before the shut-down call below and passed back into it, so the loop's exit code is
    // also the one returned. When frameMove ended the game, that call is the second one.
    const int exitCode = dxut::shell::getExitCode();
    // The window may have closed without the shell's own shut-down.
    dxut::shell::shutdown(exitCode);
    return exitCode;
}

int winMain(App& app) {
    // A failed start skips both the loop and shutDown.
    if (startUp(app) != 0) {
        return -1;
    }
    dxut::shell::mainLoop();
    return shutDown(app);
}

}  // namespace dwek::demo
