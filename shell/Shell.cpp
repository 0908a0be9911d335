/*
 * Runs the program's window, Direct3D device and message loop around one shared State.
 * createWindow() and createDevice() start things, each calling init() if needed, and mainLoop()
 * then dispatches messages and calls renderEnvironment() whenever the queue is empty. Device
 * changes go through changeDevice(), which resets or recreates the device and sends create, reset,
 * lost and destroy events to the resources in matching pairs. Callbacks may shut the shell down,
 * so code re-reads the device after calling out.
 */
#include "shell/Shell.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/Log.h"
#include "dxut/D3DResource.h"
#include "dxut/IApp.h"
#include "platform/os/Clock.h"
#include "platform/win/Cursor.h"
#include "platform/win/Input.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "shell/State.h"

namespace dxut::shell {
namespace {

// Created on first use and not deleted, so it can still be reached while static objects are being
// destroyed.
State& state() {
    static State* theState = new State();
    return *theState;
}

// Loop-private: time measured but not yet simulated, and time simulated.
// Both start at 0 and only the steps move them, for the life of a shell.
float locStepAccumulator = 0.0f;
// Kept as a double so that adding many small steps loses little precision; each step receives it
// rounded to float.
double locSimulationTime = 0.0;

// Milliseconds the message loop may sleep after the latest pass: set by a
// fixed-step pass that ran no step and did not sleep itself, else 0.
DWORD locIdleWaitMs = 0;

// A wait ends this much before the step is due, and never lasts more than
// half a step: a pass that measures a whole step is dropped, so a late
// wake-up must never make one.
constexpr float IDLE_WAIT_MARGIN_MS = 0.25f;

// Whole milliseconds to sleep when the next step is due in secondsUntilStep.
DWORD idleWaitMilliseconds(float secondsUntilStep, float step) {
    // With a step of 16.67 ms that is due in 10 ms, the wait is capped at 8.33, less 0.25, and so
    // becomes 8 ms.
    const float ms = std::min(secondsUntilStep, 0.5f * step) * 1000.0f - IDLE_WAIT_MARGIN_MS;
    // Less than a whole millisecond means no wait. The test also keeps a negative value away from
    // the unsigned cast.
    return ms >= 1.0f ? static_cast<DWORD>(ms) : 0;
}

// Marks the state inside a device event for its lifetime.
class DeviceEventScope {
public:
    // Keeps the previous mark, so that when one scope sits inside another the inner one ends
    // without clearing the outer one's mark.
    DeviceEventScope() : myOuter(state().myInsideDeviceEvent) { state().myInsideDeviceEvent = true; }
    ~DeviceEventScope() { state().myInsideDeviceEvent = myOuter; }
    DeviceEventScope(const DeviceEventScope&) = delete;
    DeviceEventScope& operator=(const DeviceEventScope&) = delete;

private:
    bool myOuter;
};

// A message loop that cannot run: a normal or reference-device exit code
// becomes 1.
void markLoopFailed() {
    // Any other exit code was set for a more specific reason and is kept.
    State& s = state();
    if (s.myExitCode == 0 || s.myExitCode == EXIT_CODE_REFERENCE_DEVICE) {
        s.myExitCode = 1;
    }
}

struct ResultText {
    HRESULT code;
    const char* text;
};

constexpr ResultText RESULT_TEXTS[] = {
    {DXUTERR_NOCOMPATIBLEDEVICES, "No compatible graphics device was found."},
    {DXUTERR_MEDIANOTFOUND, "A required data file could not be found."},
    {DXUTERR_NONZEROREFCOUNT, "The graphics device still had references when it was released."},
    {DXUTERR_CREATINGDEVICE, "The graphics device could not be created."},
    {DXUTERR_RESETTINGDEVICE, "The graphics device could not be reset."},
    {DXUTERR_CREATINGDEVICEOBJECTS, "The graphics resources could not be created."},
    {DXUTERR_RESETTINGDEVICEOBJECTS, "The graphics resources could not be reset."},
};

// Logs before showing the message box, so the text is in the log whatever happens to the box.
// Codes that are not in the table get the general text, with the number in the log.
void report(HRESULT hr) {
    const char* text = "An unexpected error occurred.";
    for (const ResultText& r : RESULT_TEXTS) {
        if (r.code == hr) {
            text = r.text;
        }
    }
    core::logMessage("ERROR: %s(): %s (0x%08X)", "dxut::shell::report", text, static_cast<unsigned>(hr));
    MessageBoxA(state().myWindow, text, state().myTitle[0] ? state().myTitle : "dwek", MB_OK | MB_ICONERROR);
}

// The order is a preference: enumerateDeviceCombos() keeps it, and findValidDeviceSettings() takes
// the first fitting entry unless it is asked to match a format.
constexpr D3DFORMAT BACK_BUFFER_FORMATS[] = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_A2R10G10B10,
                                             D3DFMT_R5G6B5,   D3DFMT_A1R5G5B5, D3DFMT_X1R5G5B5};
constexpr D3DFORMAT ADAPTER_FORMATS[] = {D3DFMT_X8R8G8B8};

// Derives the description from the stored settings instead of asking the device. Without settings
// it stays zeroed, and getBackBufferSize() then returns 0 by 0.
void refreshBackBufferDesc() {
    State& s = state();
    std::memset(&s.myBackBufferDesc, 0, sizeof s.myBackBufferDesc);
    if (!s.myCurrentSettings) {
        return;
    }
    const D3DPRESENT_PARAMETERS& pp = s.myCurrentSettings->pp;
    s.myBackBufferDesc.Format = pp.BackBufferFormat;
    s.myBackBufferDesc.Type = D3DRTYPE_SURFACE;
    s.myBackBufferDesc.Usage = D3DUSAGE_RENDERTARGET;
    s.myBackBufferDesc.Pool = D3DPOOL_DEFAULT;
    s.myBackBufferDesc.MultiSampleType = pp.MultiSampleType;
    s.myBackBufferDesc.MultiSampleQuality = pp.MultiSampleQuality;
    s.myBackBufferDesc.Width = pp.BackBufferWidth;
    s.myBackBufferDesc.Height = pp.BackBufferHeight;
}

// Full screen: the cursor settings apply. Windowed: the arrow, free.
void refreshCursor() {
    State& s = state();
    platform::Window* w = platform::Window::fromHandle(s.myWindow);
    // Before both a window and settings exist there is nothing to apply; createEnvironment() calls
    // this again once there is a device.
    if (!w || !s.myCurrentSettings) {
        return;
    }
    if (!s.myCurrentSettings->pp.Windowed) {
        w->setCursor(s.myShowCursorWhenFullScreen, s.myClipCursorWhenFullScreen);
    } else {
        w->setCursor(true, false);
    }
}

void refreshCaps() {
    State& s = state();
    std::memset(&s.myCaps, 0, sizeof s.myCaps);
    if (s.myDevice) {
        s.myDevice->GetDeviceCaps(&s.myCaps);
    }
}

void storeSettings(const DeviceSettings& settings) {
    state().myCurrentSettings = settings;
}

// Each mode has its own remembered size. A 1280x720 window that goes full screen at 1920x1080
// keeps 1280x720 here, so toggleFullScreen() can go back to it.
void rememberSize() {
    State& s = state();
    if (!s.myCurrentSettings) {
        return;
    }
    const D3DPRESENT_PARAMETERS& pp = s.myCurrentSettings->pp;
    if (pp.Windowed) {
        s.myWindowedWidth = pp.BackBufferWidth;
        s.myWindowedHeight = pp.BackBufferHeight;
    } else {
        s.myFullScreenWidth = pp.BackBufferWidth;
        s.myFullScreenHeight = pp.BackBufferHeight;
    }
}

// The windowed client area no longer matches the back buffer: apply it.
void checkForWindowSizeChange() {
    State& s = state();
    platform::Window* w = platform::Window::fromHandle(s.myWindow);
    if (!w || !s.myDevice || !s.myCurrentSettings || !s.myCurrentSettings->pp.Windowed) {
        return;
    }
    int width = 0;
    int height = 0;
    w->clientSize(width, height);
    // An area without pixels is ignored, so the device keeps its last usable size.
    if (width <= 0 || height <= 0) {
        return;
    }
    const D3DPRESENT_PARAMETERS& pp = s.myCurrentSettings->pp;
    // Stops here when the sizes already agree, so a size message that changes nothing costs no
    // device reset.
    if (static_cast<UINT>(width) == pp.BackBufferWidth && static_cast<UINT>(height) == pp.BackBufferHeight) {
        return;
    }
    // Works on a copy, since changeDevice() lets the application edit what it is given and then
    // overwrites the stored settings.
    DeviceSettings changed = *s.myCurrentSettings;
    changed.pp.BackBufferWidth = static_cast<UINT>(width);
    changed.pp.BackBufferHeight = static_cast<UINT>(height);
    changeDevice(&changed, false);
}

// Everything back to the start but the exit code, the desktop size and the
// mark of a message loop still running (it clears that itself).
void clearState() {
    State& s = state();
    const int exitCode = s.myExitCode;
    const auto desktopSize = s.myDesktopSize;
    const bool insideMainLoop = s.myInsideMainLoop;
    // Assigns into the existing object, so references to the state held by callers further up,
    // such as mainLoop(), stay valid. The application pointer is cleared as well.
    s = State{};
    s.myExitCode = exitCode;
    s.myDesktopSize = desktopSize;
    s.myInsideMainLoop = insideMainLoop;
    locStepAccumulator = 0.0f;
    locSimulationTime = 0.0;
    locIdleWaitMs = 0;
}

}  // namespace

// May be called repeatedly: once it has succeeded, later calls return at once. After a failure the
// mark stays clear, so the next call tries again.
HRESULT init() {
    State& s = state();
    if (s.myInitialised) {
        return S_OK;
    }
    s.myD3D = Direct3DCreate9(D3D_SDK_VERSION);
    if (!s.myD3D) {
        core::logMessage("ERROR: %s(): %s", "dxut::shell::init", "no Direct3D object");
        MessageBoxA(nullptr, "The graphics system could not be started.", "dwek", MB_OK | MB_ICONERROR);
        return E_FAIL;
    }
    s.myTimer.reset();
    s.myInitialised = true;
    return S_OK;
}

// In full screen this takes effect at once. In a window the values are just stored, and
// refreshCursor() applies them after a later switch to full screen.
void setCursorSettings(bool showCursorWhenFullScreen, bool clipCursorWhenFullScreen) {
    state().myShowCursorWhenFullScreen = showCursorWhenFullScreen;
    state().myClipCursorWhenFullScreen = clipCursorWhenFullScreen;
    refreshCursor();
}

HRESULT createWindow(const char* title) {
    State& s = state();
    // Refused during a device event, when the resources are halfway through a change.
    if (s.myInsideDeviceEvent) {
        return E_FAIL;
    }
    s.myWindowRequested = true;
    if (!s.myInitialised) {
        const HRESULT hr = init();
        if (FAILED(hr)) {
            return hr;
        }
    }
    // A title longer than the buffer is cut. Passing it through "%s" keeps percent signs in it
    // literal.
    std::snprintf(s.myTitle, sizeof s.myTitle, "%s", title ? title : "");
    platform::Window* w =
        platform::Window::create(platform::Window::MAIN, s.myTitle, platform::Window::POSITION_DEFAULT,
                                 platform::Window::POSITION_DEFAULT, 640, 480, &wndProc);
    if (!w) {
        return E_FAIL;
    }
    w->show(true);
    s.myWindow = w->handle();
    s.myWindowCreated = true;
    platform::setDeviceWindow(s.myWindow);
    return S_OK;
}

// Rebuilds the list that findValidDeviceSettings() picks from. With one adapter format, six back
// buffer formats and two window modes, an adapter yields at most 12 combinations. An adapter that
// cannot report its capabilities is left out.
void enumerateDeviceCombos() {
    State& s = state();
    s.myCombos.clear();
    if (!s.myD3D) {
        return;
    }
    const UINT adapters = s.myD3D->GetAdapterCount();
    for (UINT adapter = 0; adapter < adapters; ++adapter) {
        D3DCAPS9 caps;
        if (FAILED(s.myD3D->GetDeviceCaps(adapter, D3DDEVTYPE_HAL, &caps))) {
            continue;
        }
        for (D3DFORMAT adapterFormat : ADAPTER_FORMATS) {
            const bool hasModes = s.myD3D->GetAdapterModeCount(adapter, adapterFormat) > 0;
            for (D3DFORMAT backBufferFormat : BACK_BUFFER_FORMATS) {
                for (bool windowed : {false, true}) {
                    // Full screen needs at least one display mode in the adapter format, while a
                    // window uses whatever the desktop has.
                    if (!windowed && !hasModes) {
                        continue;
                    }
                    if (FAILED(s.myD3D->CheckDeviceType(adapter, D3DDEVTYPE_HAL, adapterFormat, backBufferFormat,
                                                        windowed ? TRUE : FALSE))) {
                        continue;
                    }
                    // The application can veto a combination. Without an application, whatever the
                    // device supports is accepted.
                    if (s.myApp && !s.myApp->isDeviceAcceptable(&caps, adapterFormat, backBufferFormat, windowed)) {
                        continue;
                    }
                    s.myCombos.push_back({adapter, D3DDEVTYPE_HAL, adapterFormat, backBufferFormat, windowed});
                }
            }
        }
    }
}

// Chooses from the enumerated combinations of adapter 0 and fills in complete settings; out is
// written after a choice has been made. match supplies preferences and is not a requirement: if
// its back buffer format is not available, the first combination for the requested window mode is
// used.
bool findValidDeviceSettings(DeviceSettings& out, const DeviceSettings* match, bool windowed, UINT width, UINT height) {
    State& s = state();
    if (!s.myD3D) {
        return false;
    }
    D3DDISPLAYMODE desktop{};
    const UINT adapters = s.myD3D->GetAdapterCount();
    for (UINT adapter = 0; adapter < adapters; ++adapter) {
        if (SUCCEEDED(s.myD3D->GetAdapterDisplayMode(adapter, &desktop))) {
            s.myDesktopSize = {static_cast<int>(desktop.Width), static_cast<int>(desktop.Height)};
        }
    }
    if (SUCCEEDED(s.myD3D->GetAdapterDisplayMode(0, &desktop)) == false) {
        // Without a readable desktop mode, 640x480 stands in, and refresh rate 0 leaves the rate
        // to the driver.
        desktop = {640, 480, 0, D3DFMT_X8R8G8B8};
    }
    const DeviceCombo* chosen = nullptr;
    for (const DeviceCombo& c : s.myCombos) {
        if (c.myAdapter != 0 || c.myWindowed != windowed) {
            continue;
        }
        if (!chosen) {
            chosen = &c;
        }
        // An exact format match ends the search; until then the first candidate stays chosen.
        if (match && c.myBackBufferFormat == match->pp.BackBufferFormat) {
            chosen = &c;
            break;
        }
    }
    if (!chosen) {
        return false;
    }
    std::memset(&out, 0, sizeof out);
    out.AdapterOrdinal = chosen->myAdapter;
    out.DeviceType = chosen->myDeviceType;
    out.AdapterFormat = chosen->myAdapterFormat;
    // Taking the flags over from match lets changeDevice() find them unchanged, so it can reset
    // the device rather than recreate it.
    out.BehaviorFlags = match ? match->BehaviorFlags : D3DCREATE_HARDWARE_VERTEXPROCESSING;
    D3DPRESENT_PARAMETERS& pp = out.pp;
    pp.BackBufferFormat = chosen->myBackBufferFormat;
    pp.BackBufferCount = 1;
    pp.MultiSampleType = D3DMULTISAMPLE_NONE;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.hDeviceWindow = s.myWindow;
    pp.Windowed = windowed ? TRUE : FALSE;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D24S8;
    pp.PresentationInterval = match ? match->pp.PresentationInterval : D3DPRESENT_INTERVAL_IMMEDIATE;
    if (windowed) {
        // If either size is 0, both are taken from the window's client area, or from 640x480 when
        // there is no window.
        if (width == 0 || height == 0) {
            int w = 640;
            int h = 480;
            if (platform::Window* window = platform::Window::fromHandle(s.myWindow)) {
                window->clientSize(w, h);
            }
            width = static_cast<UINT>(w);
            height = static_cast<UINT>(h);
        }
        pp.BackBufferWidth = width;
        pp.BackBufferHeight = height;
    } else {
        // Full screen takes the desktop's mode; the width and height arguments have no effect
        // here.
        pp.BackBufferWidth = desktop.Width;
        pp.BackBufferHeight = desktop.Height;
        pp.FullScreen_RefreshRateInHz = desktop.RefreshRate;
    }
    return true;
}

HRESULT createDevice(bool windowed, IApp* app) {
    State& s = state();
    if (s.myInsideDeviceEvent) {
        return E_FAIL;
    }
    // Stored before the enumeration, which asks the application about each combination. The
    // request mark is also set early, so mainLoop() can tell a failed attempt from no attempt.
    s.myApp = app;
    s.myDeviceRequested = true;
    if (!s.myInitialised) {
        const HRESULT hr = init();
        if (FAILED(hr)) {
            return hr;
        }
    }
    enumerateDeviceCombos();
    DeviceSettings settings;
    if (!findValidDeviceSettings(settings, nullptr, windowed, 0, 0)) {
        report(DXUTERR_NOCOMPATIBLEDEVICES);
        return DXUTERR_NOCOMPATIBLEDEVICES;
    }
    const HRESULT hr = changeDevice(&settings, false);
    if (SUCCEEDED(hr)) {
        // Restarts the clock, so the time spent creating the device and its resources is not
        // counted as a frame.
        s.myTimer.reset();
    }
    return hr;
}

// Moves the device to newSettings, which the application may edit in place. It resets the current
// device when that is enough and recreates it otherwise; if a reset fails for a reason not handled
// separately, it falls back to recreation. A lost device is not an error here: the call succeeds
// and renderEnvironment() tries again later.
HRESULT changeDevice(DeviceSettings* newSettings, bool forceRecreate) {
    State& s = state();
    if (!newSettings) {
        return E_INVALIDARG;
    }
    if (s.myApp) {
        D3DCAPS9 caps{};
        if (s.myD3D) {
            s.myD3D->GetDeviceCaps(newSettings->AdapterOrdinal, newSettings->DeviceType, &caps);
        }
        // Asked before anything is changed or paused, so a refusal leaves the current device and
        // settings untouched. The user gets a message when there is no device to continue with.
        if (!s.myApp->modifyDeviceSettings(&caps, newSettings)) {
            if (!s.myDevice) {
                report(DXUTERR_NOCOMPATIBLEDEVICES);
            }
            return E_ABORT;
        }
    }
    if (!s.myD3D) {
        // S_FALSE passes SUCCEEDED(), so callers do not treat this case as a failure.
        return S_FALSE;
    }
    // Each return below this line must be preceded by pause(false, false), or time and rendering
    // stay stopped.
    pause(true, true);
    const bool hadSettings = s.myCurrentSettings.has_value();
    // Copied before storeSettings() overwrites it, because the comparison below needs the old
    // values.
    const DeviceSettings old = hadSettings ? *s.myCurrentSettings : DeviceSettings{};
    newSettings->pp.hDeviceWindow = s.myWindow;
    storeSettings(*newSettings);

    HRESULT hr = S_OK;
    // Adapter, device type and behaviour flags are fixed when a device is created, so a change in
    // them needs a new device. A new back buffer size or window mode is handled by a reset.
    const bool recreate = forceRecreate || !s.myDevice || !hadSettings ||
                          old.AdapterOrdinal != newSettings->AdapterOrdinal ||
                          old.DeviceType != newSettings->DeviceType || old.BehaviorFlags != newSettings->BehaviorFlags;
    if (recreate) {
        if (s.myDevice) {
            // Passing false keeps the stored settings, which createEnvironment() is about to read.
            cleanupEnvironment(false);
        }
        hr = createEnvironment();
        if (FAILED(hr)) {
            // Passing true also drops the settings, so that nothing describes a device that does
            // not exist.
            cleanupEnvironment(true);
            report(hr);
            pause(false, false);
            return hr;
        }
    } else {
        hr = resetEnvironment();
        if (FAILED(hr)) {
            if (hr == D3DERR_DEVICELOST) {
                // The settings stay stored, and later passes of renderEnvironment() wait until the
                // device can be reset.
                s.myDeviceLost = true;
                hr = S_OK;
            } else if (hr == DXUTERR_RESETTINGDEVICEOBJECTS || hr == DXUTERR_MEDIANOTFOUND) {
                report(hr);
                // Resumes first and shuts down second: shutdown() clears the whole state,
                // including the pause counts.
                pause(false, false);
                shutdown(1);
                return hr;
            } else {
                cleanupEnvironment(false);
                hr = createEnvironment();
                if (FAILED(hr)) {
                    cleanupEnvironment(true);
                    report(DXUTERR_CREATINGDEVICE);
                    pause(false, false);
                    shutdown(1);
                    return DXUTERR_CREATINGDEVICE;
                }
            }
        }
    }
    rememberSize();
    pause(false, false);
    return hr;
}

// Creates the device from the stored settings, then sends the create event followed by the reset
// event. Two flags record which events were sent, so that cleanupEnvironment() can undo just
// those, even after a failure halfway.
HRESULT createEnvironment() {
    State& s = state();
    if (!s.myD3D || !s.myCurrentSettings) {
        return DXUTERR_CREATINGDEVICE;
    }
    // A reference, not a copy: whatever CreateDevice() writes back into pp stays in the stored
    // settings, where refreshBackBufferDesc() reads it next.
    DeviceSettings& settings = *s.myCurrentSettings;
    IDirect3DDevice9* device = nullptr;
    HRESULT hr = s.myD3D->CreateDevice(settings.AdapterOrdinal, settings.DeviceType, s.myWindow, settings.BehaviorFlags,
                                       &settings.pp, &device);
    if (hr == D3DERR_DEVICELOST) {
        s.myDeviceLost = true;
        // Returns success without a device. renderEnvironment() sees the lost mark together with
        // the missing device and calls changeDevice() again.
        return S_OK;
    }
    if (FAILED(hr) || !device) {
        return DXUTERR_CREATINGDEVICE;
    }
    s.myDevice = device;
    s.myDeviceCreated = true;
    // A run on the reference device gets an exit code of its own, unless another code is already
    // set. Moving to a different device type takes that code back.
    if (settings.DeviceType == D3DDEVTYPE_REF) {
        if (s.myExitCode == 0) {
            s.myExitCode = EXIT_CODE_REFERENCE_DEVICE;
        }
    } else if (s.myExitCode == EXIT_CODE_REFERENCE_DEVICE) {
        s.myExitCode = 0;
    }
    refreshBackBufferDesc();
    refreshCursor();
    refreshCaps();

    {
        DeviceEventScope inEvent;
        hr = D3DResource::cbOnCreateDevice(device);
    }
    // A handler may have shut the shell down during the event. The device is then gone, and
    // setting the flags below would describe one that no longer exists.
    if (!s.myDevice) {
        return E_FAIL;
    }
    // Set even when the event failed, so that the resources that did create
    // something are released by the destroy event.
    s.myDeviceObjectsCreated = true;
    if (FAILED(hr)) {
        // A missing data file keeps its own code, so that report() can name that cause.
        return hr == DXUTERR_MEDIANOTFOUND ? hr : DXUTERR_CREATINGDEVICEOBJECTS;
    }
    {
        DeviceEventScope inEvent;
        hr = D3DResource::cbOnResetDevice(device);
    }
    if (!s.myDevice) {
        return E_FAIL;
    }
    // Set even if the event failed, so that resources which did reset are released by the lost
    // event.
    s.myDeviceObjectsReset = true;
    if (FAILED(hr)) {
        return hr == DXUTERR_MEDIANOTFOUND ? hr : DXUTERR_RESETTINGDEVICEOBJECTS;
    }
    return S_OK;
}

// Direct3D 9 refuses a reset while default-pool resources exist, so the lost event goes out first
// and the reset event follows once the device is back.
HRESULT resetEnvironment() {
    State& s = state();
    if (!s.myDevice || !s.myCurrentSettings) {
        return E_FAIL;
    }
    if (s.myDeviceObjectsReset) {
        {
            DeviceEventScope inEvent;
            D3DResource::cbOnLostDevice();
        }
        // Cleared before Reset() is tried, so that a retry after a failed reset does not send the
        // lost event twice.
        s.myDeviceObjectsReset = false;
    }
    HRESULT hr = s.myDevice->Reset(&s.myCurrentSettings->pp);
    if (FAILED(hr)) {
        return hr == D3DERR_DEVICELOST ? hr : DXUTERR_RESETTINGDEVICE;
    }
    refreshBackBufferDesc();
    refreshCursor();
    {
        DeviceEventScope inEvent;
        hr = D3DResource::cbOnResetDevice(s.myDevice);
    }
    // Some resources may have been rebuilt before the failure. The lost event releases them again,
    // and the reset flag stays false to match.
    if (FAILED(hr)) {
        {
            DeviceEventScope inEvent;
            D3DResource::cbOnLostDevice();
        }
        return hr == DXUTERR_MEDIANOTFOUND ? hr : DXUTERR_RESETTINGDEVICEOBJECTS;
    }
    s.myDeviceObjectsReset = true;
    return S_OK;
}

// Undoes createEnvironment() in reverse: lost event, destroy event, then the device itself. It can
// be called without a device, in which case it just clears the derived fields and, on request, the
// settings.
void cleanupEnvironment(bool releaseSettings) {
    State& s = state();
    if (s.myDevice) {
        {
            DeviceEventScope inEvent;
            if (s.myDeviceObjectsReset) {
                D3DResource::cbOnLostDevice();
                s.myDeviceObjectsReset = false;
            }
            if (s.myDeviceObjectsCreated) {
                D3DResource::cbOnDestroyDevice();
                s.myDeviceObjectsCreated = false;
            }
        }
        const ULONG left = s.myDevice->Release();
        // Cleared before report() runs, so that code reached while the message box is up finds no
        // device to draw with.
        s.myDevice = nullptr;
        // Release() returns the references that remain; anything above 0 means something still
        // holds the device.
        if (left > 0) {
            report(DXUTERR_NONZEROREFCOUNT);
        }
    }
    if (releaseSettings) {
        s.myCurrentSettings.reset();
    }
    std::memset(&s.myBackBufferDesc, 0, sizeof s.myBackBufferDesc);
    std::memset(&s.myCaps, 0, sizeof s.myCaps);
    s.myDeviceCreated = false;
}

// Counts instead of using a flag, because pauses nest. Alt+Enter pauses, changeDevice() pauses
// again and both resume, so the count goes 1, 2, 1, 0 and the timer restarts at the last step. A
// resume too many stops at 0, so the next pause still works.
void pause(bool pauseTime, bool pauseRendering) {
    State& s = state();
    s.myPauseTimeCount += pauseTime ? 1 : -1;
    if (s.myPauseTimeCount < 0) {
        s.myPauseTimeCount = 0;
    }
    s.myPauseRenderingCount += pauseRendering ? 1 : -1;
    if (s.myPauseRenderingCount < 0) {
        s.myPauseRenderingCount = 0;
    }
    if (s.myPauseTimeCount > 0) {
        s.myTimer.stop();
    } else {
        s.myTimer.start();
    }
}

// With toggle false, the search for settings is repeated for the current window mode.
HRESULT toggleFullScreen(bool toggle) {
    State& s = state();
    if (!s.myCurrentSettings) {
        return E_FAIL;
    }
    // Saves the size of the mode being left, which the switch back will use.
    rememberSize();
    const DeviceSettings original = *s.myCurrentSettings;
    bool windowed = original.pp.Windowed != FALSE;
    if (toggle) {
        windowed = !windowed;
    }
    const UINT width = windowed ? s.myWindowedWidth : s.myFullScreenWidth;
    const UINT height = windowed ? s.myWindowedHeight : s.myFullScreenHeight;
    DeviceSettings settings;
    if (!findValidDeviceSettings(settings, &original, windowed, width, height)) {
        report(DXUTERR_NOCOMPATIBLEDEVICES);
        return DXUTERR_NOCOMPATIBLEDEVICES;
    }
    const HRESULT hr = changeDevice(&settings, false);
    // Goes back to the settings that worked. After E_ABORT nothing was changed, so there is
    // nothing to restore, and without a Direct3D object shutdown() has already run.
    if (FAILED(hr) && hr != E_ABORT && s.myD3D) {
        DeviceSettings back = original;
        if (FAILED(changeDevice(&back, false))) {
            shutdown(1);
        }
    }
    return hr;
}

// Runs one frame: move, render, present. Both rendering and presenting can be skipped, the latter
// by frameRender() returning false.
void step(IDirect3DDevice9* device, float time, float elapsed) {
    State& s = state();
    IApp* app = s.myApp;
    if (!app) {
        return;
    }
    app->frameMove(static_cast<double>(time), elapsed, device);
    // frameMove() may have removed the device or paused rendering, so both are checked again
    // before drawing.
    if (!getDevice() || isRenderingPaused()) {
        return;
    }
    const bool present = app->frameRender(static_cast<double>(time), elapsed, device);
    // Fetched again, because frameRender() may have replaced or released the device that was
    // passed in.
    IDirect3DDevice9* current = getDevice();
    if (current && present) {
        const HRESULT hr = current->Present(nullptr, nullptr, nullptr, nullptr);
        if (hr == D3DERR_DEVICELOST || hr == D3DERR_DRIVERINTERNALERROR) {
            // Recovery is left to the next renderEnvironment() pass.
            s.myDeviceLost = true;
        }
    }
}

// Makes one pass of the loop: slows down when nothing needs drawing, recovers a lost device, then
// advances the application. With a fixed time step, real time is collected and spent in equal
// portions; otherwise the application moves by the time just measured.
void renderEnvironment() {
    State& s = state();
    IApp* app = s.myApp;
    if (!app) {
        return;
    }
    locIdleWaitMs = 0;
    const bool fixed = app->useFixedTimeStep();
    const bool slept = isDeviceLost() || isRenderingPaused() || !isActive();
    if (slept) {
        // The factor 500 is half a step in milliseconds: a step of 1/60 s sleeps 8 ms. Staying
        // below a whole step matters, because a pass that measures one or more is dropped below.
        Sleep(fixed ? static_cast<DWORD>(app->fixedTimeStep() * 500.0f) : 50);
    }

    if (!getDevice()) {
        if (isDeviceLost()) {
            if (s.myCurrentSettings) {
                // Copied, because changeDevice() overwrites the stored settings while it still
                // reads its argument.
                DeviceSettings settings = *s.myCurrentSettings;
                changeDevice(&settings, true);
            }
        }
        return;
    }
    if (isDeviceLost() && !isRenderingPaused()) {
        HRESULT hr = s.myDevice->TestCooperativeLevel();
        // Not ready to be reset yet; the next pass asks again.
        if (hr == D3DERR_DEVICELOST) {
            return;
        }
        D3DDISPLAYMODE mode{};
        if (s.myCurrentSettings && s.myCurrentSettings->pp.Windowed && s.myD3D &&
            SUCCEEDED(s.myD3D->GetAdapterDisplayMode(s.myCurrentSettings->AdapterOrdinal, &mode)) &&
            mode.Format != s.myCurrentSettings->AdapterFormat) {
            // The desktop changed format meanwhile: search again for it.
            DeviceSettings original = *s.myCurrentSettings;
            original.AdapterFormat = mode.Format;
            enumerateDeviceCombos();
            DeviceSettings settings;
            if (!findValidDeviceSettings(settings, &original, true, original.pp.BackBufferWidth,
                                         original.pp.BackBufferHeight)) {
                report(DXUTERR_NOCOMPATIBLEDEVICES);
                shutdown(1);
                return;
            }
            // If the new settings fail, the other window mode is tried before giving up.
            if (FAILED(changeDevice(&settings, false)) && FAILED(toggleFullScreen(true))) {
                shutdown(1);
            }
            return;
        }
        hr = resetEnvironment();
        if (FAILED(hr)) {
            if (hr == D3DERR_DEVICELOST) {
                return;
            }
            if (hr == DXUTERR_RESETTINGDEVICEOBJECTS || hr == DXUTERR_MEDIANOTFOUND) {
                report(hr);
                shutdown(1);
                return;
            }
            // The reset failed for another reason, so a new device is forced with the same
            // settings.
            DeviceSettings settings = *s.myCurrentSettings;
            if (FAILED(changeDevice(&settings, true))) {
                shutdown(1);
                return;
            }
        }
        s.myDeviceLost = false;
    }

    double time = 0.0;
    float elapsed = 0.0f;
    s.myTimer.getTimeValues(time, elapsed);
    IDirect3DDevice9* device = getDevice();
    if (fixed) {
        const float stepLength = app->fixedTimeStep();
        // A pass that took a whole step or longer, for example after a stall, adds nothing, so the
        // simulation does not rush to catch up.
        if (stepLength > elapsed) {
            locStepAccumulator += elapsed;
            // With a step of 0.02, 0.015 collected and 0.01 elapsed, the sum 0.025 runs one step
            // and leaves 0.005. The comparison is strict, so a sum equal to the step waits for the
            // next pass.
            if (locStepAccumulator > stepLength) {
                do {
                    // Receives the time before this step is added, so the first step runs at time
                    // 0.
                    step(device, static_cast<float>(locSimulationTime), stepLength);
                    locStepAccumulator -= stepLength;
                    locSimulationTime += static_cast<double>(stepLength);
                } while (locStepAccumulator > stepLength);
            } else {
                app->idle(device);
                // A pass that slept first is already paced; waiting as well
                // could make the next one measure a whole step.
                if (!slept) {
                    locIdleWaitMs = idleWaitMilliseconds(stepLength - locStepAccumulator, stepLength);
                }
            }
        }
    } else {
        step(device, static_cast<float>(time), elapsed);
        app->idle(device);
    }
    // Counts passes that get this far, including fixed-step passes that drew nothing.
    ++s.myFrameCount;
}

// Runs until WM_QUIT. It refuses to start inside a device event or inside itself, and needs an
// initialised shell, a window and a device.
HRESULT mainLoop() {
    State& s = state();
    if (s.myInsideDeviceEvent || s.myInsideMainLoop) {
        markLoopFailed();
        return E_FAIL;
    }
    s.myInsideMainLoop = true;
    // No device was ever asked for, so the exit code is left as it is, unlike in the check below.
    if (!s.myDeviceRequested) {
        s.myInsideMainLoop = false;
        return E_FAIL;
    }
    if (!s.myInitialised || !s.myWindow || !s.myDevice) {
        markLoopFailed();
        s.myInsideMainLoop = false;
        return E_FAIL;
    }
    s.myTimer.reset();
    MSG msg;
    // Gives the loop condition a defined value in case the first peek finds no message.
    msg.message = WM_NULL;
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
    while (msg.message != WM_QUIT) {
        // Waiting messages go first, one per turn, and a frame runs when the queue is empty.
        // WM_QUIT is dispatched too and then ends the loop.
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        } else {
            msg.message = WM_NULL;
            renderEnvironment();
            MSG waiting;
            // Looks at the queue before sleeping, so a message that arrived during the frame is
            // not held up by the wait.
            if (locIdleWaitMs > 0 && !PeekMessageA(&waiting, nullptr, 0, 0, PM_NOREMOVE)) {
                Sleep(locIdleWaitMs);
            }
        }
    }
    s.myInsideMainLoop = false;
    return S_OK;
}

// Tears down in order: window, device, Direct3D object, state. Closing the window leads through
// WM_DESTROY to PostQuitMessage(), which ends a running mainLoop(). The exit code is stored after
// that message has been handled, and clearState() preserves it.
void shutdown(int exitCode) {
    State& s = state();
    if (s.myWindow) {
        SendMessageA(s.myWindow, WM_CLOSE, 0, 0);
    }
    s.myExitCode = exitCode;
    cleanupEnvironment(true);
    if (s.myD3D) {
        s.myD3D->Release();
        s.myD3D = nullptr;
    }
    clearState();
}

// The application sees each message first and can end its handling by setting the flag; otherwise
// the shell reacts, and whatever it does not finish goes to DefWindowProcA().
LRESULT wndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    State& s = state();
    if (IApp* app = s.myApp) {
        bool noFurtherProcessing = false;
        const LRESULT result = app->msgProc(window, message, wParam, lParam, &noFurtherProcessing);
        if (noFurtherProcessing) {
            return result;
        }
    }
    switch (message) {
    case WM_PAINT:
        // While rendering runs, the loop redraws the window anyway, so a paint message needs work
        // just while it is paused. Both resource events must have been sent, or there would be
        // nothing to draw with.
        if (s.myDevice && isRenderingPaused() && s.myDeviceObjectsCreated && s.myDeviceObjectsReset && s.myApp) {
            IDirect3DDevice9* device = s.myDevice;
            s.myApp->frameRender(0.0, 0.0f, device);
            // frameRender() may have released the device.
            if (s.myDevice) {
                const HRESULT hr = s.myDevice->Present(nullptr, nullptr, nullptr, nullptr);
                if (hr == D3DERR_DEVICELOST || hr == D3DERR_DRIVERINTERNALERROR) {
                    s.myDeviceLost = true;
                }
            }
        }
        break;
    case WM_SIZE:
        if (wParam == SIZE_MINIMIZED) {
            // Pauses on the change to minimised alone. A repeated message would otherwise add a
            // pause that the single resume on restoring does not remove.
            if (!s.myMinimized) {
                pause(true, true);
            }
            s.myMinimized = true;
            s.myMaximized = false;
        } else {
            if (s.myMinimized) {
                pause(false, false);
            }
            s.myMinimized = false;
            s.myMaximized = wParam == SIZE_MAXIMIZED;
            // While the window is being sized or moved, the back buffer is left alone, which
            // avoids a device reset for each size in between.
            if (!s.mySizingOrMoving) {
                checkForWindowSizeChange();
            }
        }
        break;
    case WM_ACTIVATEAPP:
        if (wParam) {
            s.myActive = true;
            // Resumes only if the deactivation paused, so the counts stay balanced for windowed
            // programs, which are not paused.
            if (s.myPausedByDeactivation) {
                s.myPausedByDeactivation = false;
                pause(false, false);
            }
            refreshCursor();
        } else {
            s.myActive = false;
            // Losing focus in full screen frees the cursor and pauses. A windowed program goes on
            // running, slowed by the sleep in renderEnvironment().
            if (s.myCurrentSettings && !s.myCurrentSettings->pp.Windowed && !s.myPausedByDeactivation) {
                if (platform::Window* w = platform::Window::fromHandle(s.myWindow)) {
                    w->setCursor(true, false);
                }
                s.myPausedByDeactivation = true;
                pause(true, true);
            }
        }
        break;
    case WM_SYSKEYDOWN:
        // Alt+Enter switches between window and full screen. The outer pause keeps time stopped
        // across the whole switch, including a fallback to the old settings.
        if (wParam == static_cast<WPARAM>(VK_RETURN) && (lParam & KF_ALTDOWN_BIT)) {
            pause(true, true);
            toggleFullScreen(true);
            pause(false, false);
            return 0;
        }
        if (wParam == static_cast<WPARAM>(VK_F10)) {  // no system menu
            return 0;
        }
        break;
    case WM_SYSKEYUP:
        if (wParam == static_cast<WPARAM>(VK_F10)) {
            return 0;
        }
        break;
    case WM_CLOSE:
        if (window == s.myWindow) {
            // Forgotten before DestroyWindow(), so that messages sent during the destruction no
            // longer find it as the shell's window, and a later shutdown() does not close it
            // again.
            s.myWindow = nullptr;
            s.myWindowCreated = false;
            platform::setDeviceWindow(nullptr);
        }
        DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

int getExitCode() {
    return state().myExitCode;
}

IDirect3DDevice9* getDevice() {
    return state().myDevice;
}

IDirect3D9* getD3DObject() {
    return state().myD3D;
}

HWND getWindow() {
    return state().myWindow;
}

// Returns a copy, all zero when no settings are stored, so changing it has no effect on the
// device.
DeviceSettings getDeviceSettings() {
    DeviceSettings settings;
    std::memset(&settings, 0, sizeof settings);
    if (state().myCurrentSettings) {
        settings = *state().myCurrentSettings;
    }
    return settings;
}

D3DCAPS9 getCaps() {
    return state().myCaps;
}

bool isDeviceLost() {
    return state().myDeviceLost;
}

bool isActive() {
    return state().myActive;
}

// True while at least one pause is outstanding, whichever part of the shell asked for it.
bool isRenderingPaused() {
    return state().myPauseRenderingCount > 0;
}

bool isTimePaused() {
    return state().myPauseTimeCount > 0;
}

unsigned getFrameCount() {
    return state().myFrameCount;
}

}  // namespace dxut::shell

namespace dxut {

// Follows the settings the device was last created or reset with, not the window's current client
// area.
BackBufferSize getBackBufferSize() {
    const D3DSURFACE_DESC& desc = shell::state().myBackBufferDesc;
    return {static_cast<float>(desc.Width), static_cast<float>(desc.Height)};
}

// Filled in by findValidDeviceSettings(), and kept by clearState(), so it can still be read after
// a shutdown.
DesktopSize getDesktopSize() {
    return {shell::state().myDesktopSize.width, shell::state().myDesktopSize.height};
}

}  // namespace dxut
