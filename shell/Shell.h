#pragma once
// The application shell: the main window, the Direct3D device through
// loss, reset, resizing and full-screen switches, the message loop and the
// fixed-step frame loop. Device events go out through dxut::D3DResource;
// everything else to the one dxut::IApp.
//
// Threading: the shell is single-threaded. Every operation here, the message
// loop, every pass and step and every device event run on the thread that
// created the window, and the shell's state takes no lock. The program
// starts no other thread; nothing here may be called from one (whatever the
// device's behaviour flags say).

#include "platform/d3d9/D3D9.h"
#include "shell/DeviceSettings.h"

namespace dxut {

class IApp;

// Result codes of the shell.
constexpr HRESULT DXUTERR_NOCOMPATIBLEDEVICES = static_cast<HRESULT>(0x80040902u);
constexpr HRESULT DXUTERR_MEDIANOTFOUND = static_cast<HRESULT>(0x80040903u);
constexpr HRESULT DXUTERR_NONZEROREFCOUNT = static_cast<HRESULT>(0x80040904u);
constexpr HRESULT DXUTERR_CREATINGDEVICE = static_cast<HRESULT>(0x80040905u);
constexpr HRESULT DXUTERR_RESETTINGDEVICE = static_cast<HRESULT>(0x80040906u);
constexpr HRESULT DXUTERR_CREATINGDEVICEOBJECTS = static_cast<HRESULT>(0x80040907u);
constexpr HRESULT DXUTERR_RESETTINGDEVICEOBJECTS = static_cast<HRESULT>(0x80040908u);
constexpr HRESULT E_ABORT = static_cast<HRESULT>(0x80004004u);

// The exit code while the device is the reference rasterizer; a hardware
// device sets it back to 0.
constexpr int EXIT_CODE_REFERENCE_DEVICE = 11;

struct BackBufferSize {
    float width;
    float height;
};

struct DesktopSize {
    int width;
    int height;
};

// One step: frame move, frame render, present.
void step(IDirect3DDevice9* device, float time, float elapsed);
BackBufferSize getBackBufferSize();
// The desktop mode found by the latest device-settings search; (0, 0)
// before the first.
DesktopSize getDesktopSize();

namespace shell {

HRESULT init();
void setCursorSettings(bool showCursorWhenFullScreen, bool clipCursorWhenFullScreen);
HRESULT createWindow(const char* title);
// app becomes the application the shell drives.
HRESULT createDevice(bool windowed, IApp* app);
// Runs until the window closes; 0 after a normal end. When a fixed-step
// pass ran no step and no message waits, it sleeps until shortly before the
// next step is due (never more than half a step), so an idle window costs
// little; the passes and their steps stay those of a loop that never sleeps.
HRESULT mainLoop();
void shutdown(int exitCode);

int getExitCode();
IDirect3DDevice9* getDevice();
IDirect3D9* getD3DObject();
HWND getWindow();
// A copy of the current settings (zeroed while there are none).
DeviceSettings getDeviceSettings();
D3DCAPS9 getCaps();
bool isDeviceLost();
bool isActive();
bool isRenderingPaused();
bool isTimePaused();
unsigned getFrameCount();

// true switches between windowed and full screen; false applies the
// current settings again.
HRESULT toggleFullScreen(bool toggle);
// Counts: a true raises, a false lowers (never below 0).
void pause(bool pauseTime, bool pauseRendering);

// The shell's own steps, public for the message loop and the window.
HRESULT changeDevice(DeviceSettings* newSettings, bool forceRecreate);
HRESULT createEnvironment();
HRESULT resetEnvironment();
void cleanupEnvironment(bool releaseSettings);
void enumerateDeviceCombos();
bool findValidDeviceSettings(DeviceSettings& out, const DeviceSettings* match, bool windowed, UINT width, UINT height);
// One pass of the loop.
void renderEnvironment();
LRESULT wndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace shell
}  // namespace dxut
