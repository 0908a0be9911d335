#pragma once
// The shell's one state record, reached only through the shell's
// operations (shell/Shell.h), on the shell's one thread. A shut-down resets
// it by assignment, so every member needs a default here and must be safe
// to drop by assignment (owned data is held by value).

#include <optional>
#include <vector>

#include "platform/d3d9/D3D9.h"
#include "shell/DeviceSettings.h"
#include "shell/Timer.h"

namespace dxut {
class IApp;
}

namespace dxut::shell {

struct DeviceCombo {
    UINT myAdapter;
    D3DDEVTYPE myDeviceType;
    D3DFORMAT myAdapterFormat;
    D3DFORMAT myBackBufferFormat;
    bool myWindowed;
};

struct State {
    IDirect3D9* myD3D = nullptr;
    IDirect3DDevice9* myDevice = nullptr;
    std::optional<DeviceSettings> myCurrentSettings;
    D3DSURFACE_DESC myBackBufferDesc{};
    D3DCAPS9 myCaps{};
    HWND myWindow = nullptr;
    char myTitle[256] = {};

    bool myInitialised = false;
    bool myDeviceLost = false;
    bool myActive = true;
    bool myWindowCreated = false;
    bool myWindowRequested = false;
    bool myDeviceCreated = false;
    bool myDeviceRequested = false;
    bool myDeviceObjectsCreated = false;
    bool myDeviceObjectsReset = false;
    bool myInsideDeviceEvent = false;
    bool myInsideMainLoop = false;
    bool myMinimized = false;
    bool myMaximized = false;
    bool mySizingOrMoving = false;
    // Deactivated in full screen: paused until activated again.
    bool myPausedByDeactivation = false;

    int myPauseTimeCount = 0;
    int myPauseRenderingCount = 0;
    int myExitCode = 0;

    struct {
        int width;
        int height;
    } myDesktopSize = {0, 0};
    IApp* myApp = nullptr;

    bool myShowCursorWhenFullScreen = true;
    bool myClipCursorWhenFullScreen = true;

    // The back-buffer size last used in each mode (0 until used).
    UINT myWindowedWidth = 0;
    UINT myWindowedHeight = 0;
    UINT myFullScreenWidth = 0;
    UINT myFullScreenHeight = 0;

    std::vector<DeviceCombo> myCombos;
    Timer myTimer;
    unsigned myFrameCount = 0;
};

}  // namespace dxut::shell
