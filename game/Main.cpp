// The program: the one application object and its start-up. On a display
// without a screen (SDL's offscreen driver) it plays a short scripted session
// instead: the intro card, a key press, the main menu; it saves the intro as
// "dwek-intro.png" and the menu as "dwek-window.png", then ends with the menu's
// exit code.

#include <cstdint>

#include "core/Log.h"
#include "dwek/demo/App.h"
#include "platform/d3d9/GlDevice.h"
#include "platform/win/Input.h"
#include "platform/win/ScriptedInput.h"
#include "platform/win/Video.h"
#include "shell/Shell.h"

namespace {

dwek::demo::App locApp("Main.cpp/locApp");

// The scripted session's frames: the intro is pictured early, a key leaves
// it, the menu is pictured once its texts have typed out.
constexpr std::uint32_t INTRO_CAPTURE = 60;
constexpr std::uint32_t KEY_FRAME = 90;
constexpr std::uint32_t MENU_CAPTURE = 300;

void locSave(IDirect3DDevice9* device, const char* file) {
    if (static_cast<platform::GlDevice*>(device)->saveBackBufferPng(file)) {
        core::logMessage("%s(): saved %s", "main", file);
    }
}

void locScriptHeadless(dwek::demo::App& app, platform::ScriptedInput& script) {
    for (std::uint32_t i = 0; i <= MENU_CAPTURE; ++i) {
        platform::ScriptedInput::Frame frame{{}, {}, {0, 0}};
        if (i == KEY_FRAME) {
            frame.myKeysTapped.push_back(VK_SPACE);
        }
        script.add(frame);
    }
    app.myBeforeInput = [&script]() { script.apply(); };
    app.myAfterDraw = [&app](IDirect3DDevice9* device) {
        if (app.myMoves == INTRO_CAPTURE) {
            locSave(device, "dwek-intro.png");
        } else if (app.myMoves >= MENU_CAPTURE) {
            locSave(device, "dwek-window.png");
            dxut::shell::shutdown(0);
        }
    };
}

}  // namespace

int main() {
    platform::ScriptedInput script;
    if (platform::videoHeadless()) {
        locScriptHeadless(locApp, script);
    }
    const int exitCode = dwek::demo::winMain(locApp);
    locApp.myBeforeInput = nullptr;
    locApp.myAfterDraw = nullptr;
    return exitCode;
}
