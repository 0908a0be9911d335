#pragma once
// The cursor as the game sees it: one virtual global cursor in screen
// coordinates, moved by the window backend on mouse motion and set by
// SetCursorPos, plus the monitors it can be re-centred on. Without a
// backend the layer runs headless: one 1024 x 768 monitor at (0, 0), client
// origin (0, 0), warps do nothing.

#include "platform/win/WinTypes.h"

constexpr DWORD MONITOR_DEFAULTTONEAREST = 2;
constexpr DWORD MONITOR_DEFAULTTOPRIMARY = 1;
constexpr DWORD MONITORINFOF_PRIMARY = 1;

struct MONITORINFO {
    DWORD cbSize;
    RECT rcMonitor;
    RECT rcWork;
    DWORD dwFlags;
};

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;

BOOL GetCursorPos(POINT* point);  // the layer's virtual global cursor
BOOL SetCursorPos(int x, int y);  // moves the virtual cursor, then backend warp()
BOOL ScreenToClient(HWND window, POINT* point);
BOOL GetMonitorInfoA(HMONITOR monitor, MONITORINFO* info);
// Width and height of the primary display (SM_CXSCREEN, SM_CYSCREEN); 0 for
// any other index.
int GetSystemMetrics(int index);

namespace platform {

class ICursorBackend {
public:
    virtual ~ICursorBackend() = default;
    virtual void warp(LONG x, LONG y) = 0;                      // move the real cursor where the driver can
    virtual bool clientOrigin(HWND window, POINT& origin) = 0;  // screen position of the client area's top-left
    virtual int monitorCount() = 0;                             // primary first
    virtual RECT monitorRect(int index) = 0;
    virtual int nearestMonitor(HWND window) = 0;
};

void setCursorBackend(ICursorBackend* backend);  // null: built-in headless backend
void moveVirtualCursor(LONG x, LONG y);          // window backend, on SDL motion

// Run-time lookup of optional system functions by name, as the game looks
// up "MonitorFromWindow" in USER32; returns null when the system lacks it.
// "MonitorFromWindow" has the shape HMONITOR (*)(HWND, DWORD).
void* user32Proc(const char* name);
void setUser32ProcAvailable(const char* name, bool available);  // test seam

// The device window, until the shell's getter exists.
void setDeviceWindow(HWND window);
HWND deviceWindow();

}  // namespace platform
