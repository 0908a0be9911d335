/*
 * Keeps one virtual cursor position and answers the cursor, monitor and screen-size calls from it
 * and from a replaceable backend. GetCursorPos reads the stored position and does not ask the
 * backend, so real mouse motion counts only once moveVirtualCursor has recorded it. Monitor
 * handles carry nothing but an index, which is checked against the backend's current count at each
 * use. monitorFromWindow is reached by name through user32Proc.
 */
#include "platform/win/Cursor.h"

#include <cstdint>
#include <cstring>

namespace {

class HeadlessCursor : public platform::ICursorBackend {
public:
    void warp(LONG, LONG) override {}
    bool clientOrigin(HWND, POINT& origin) override {
        origin = {0, 0};
        return true;
    }
    int monitorCount() override { return 1; }
    RECT monitorRect(int) override { return {0, 0, 1024, 768}; }
    int nearestMonitor(HWND) override { return 0; }
};

HeadlessCursor locHeadless;
platform::ICursorBackend* locBackend = &locHeadless;
POINT locCursor = {0, 0};
HWND locDeviceWindow = nullptr;
bool locMonitorFromWindowAvailable = true;

// Monitor handles are the monitor's index plus one, so null stays invalid.
HMONITOR monitorHandle(int index) {
    return reinterpret_cast<HMONITOR>(static_cast<std::uintptr_t>(index) + 1);
}

// Undoes monitorHandle. With one monitor, value 1 gives index 0, while null and value 2 give -1.
int monitorIndex(HMONITOR monitor) {
    const auto value = reinterpret_cast<std::uintptr_t>(monitor);
    if (value == 0 || value > static_cast<std::uintptr_t>(locBackend->monitorCount())) {
        return -1;
    }
    return static_cast<int>(value - 1);
}

HMONITOR monitorFromWindow(HWND window, DWORD flags) {
    const int count = locBackend->monitorCount();
    if (count <= 0) {
        return nullptr;
    }
    int index = locBackend->nearestMonitor(window);
    if (index < 0 || index >= count) {
        // The window is on no monitor: the flags say which one to answer.
        if (flags != MONITOR_DEFAULTTONEAREST && flags != MONITOR_DEFAULTTOPRIMARY) {
            return nullptr;
        }
        // The backend lists the primary monitor first, so index 0 serves both flags.
        index = 0;
    }
    return monitorHandle(index);
}

}  // namespace

BOOL GetCursorPos(POINT* point) {
    if (!point) {
        return FALSE;
    }
    *point = locCursor;
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    // Stored before the warp, so GetCursorPos reports the new position at once even when the
    // backend's warp does nothing.
    locCursor = {x, y};
    locBackend->warp(x, y);
    return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* point) {
    if (!point) {
        return FALSE;
    }
    POINT origin = {0, 0};
    if (!locBackend->clientOrigin(window, origin)) {
        return FALSE;
    }
    // With the client origin at (100, 50), screen point (130, 90) becomes (30, 40).
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

BOOL GetMonitorInfoA(HMONITOR monitor, MONITORINFO* info) {
    // The caller must fill in cbSize before the call; a smaller size is refused and nothing is
    // written.
    if (!info || info->cbSize < sizeof(MONITORINFO)) {
        return FALSE;
    }
    const int index = monitorIndex(monitor);
    if (index < 0) {
        return FALSE;
    }
    const RECT rect = locBackend->monitorRect(index);
    info->rcMonitor = rect;
    info->rcWork = rect;
    info->dwFlags = index == 0 ? MONITORINFOF_PRIMARY : 0;
    return TRUE;
}

int GetSystemMetrics(int index) {
    if (locBackend->monitorCount() <= 0) {
        return 0;
    }
    const RECT rect = locBackend->monitorRect(0);
    switch (index) {
    case SM_CXSCREEN:
        // The right edge is exclusive, so the headless monitor gives 1024 - 0 = 1024.
        return rect.right - rect.left;
    case SM_CYSCREEN:
        return rect.bottom - rect.top;
    default:
        return 0;
    }
}

namespace platform {

void setCursorBackend(ICursorBackend* backend) {
    // Only the pointer is kept: the backend must outlive its use here. Falling back to locHeadless
    // keeps locBackend from ever being null, which the calls above rely on.
    locBackend = backend ? backend : &locHeadless;
}

void moveVirtualCursor(LONG x, LONG y) {
    locCursor = {x, y};
}

void* user32Proc(const char* name) {
    if (name && std::strcmp(name, "MonitorFromWindow") == 0 && locMonitorFromWindowAvailable) {
        return reinterpret_cast<void*>(&monitorFromWindow);
    }
    return nullptr;
}

void setUser32ProcAvailable(const char* name, bool available) {
    if (name && std::strcmp(name, "MonitorFromWindow") == 0) {
        locMonitorFromWindowAvailable = available;
    }
}

void setDeviceWindow(HWND window) {
    locDeviceWindow = window;
}

HWND deviceWindow() {
    return locDeviceWindow;
}

}  // namespace platform
