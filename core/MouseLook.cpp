#include "core/MouseLook.h"

#include "platform/win/Cursor.h"

#include <cmath>
#include <cstdint>

namespace core {

namespace {

using MonitorFromWindowFn = HMONITOR (*)(HWND, DWORD);

std::int64_t locCentre(LONG low, LONG high) {
    return (static_cast<std::int64_t>(low) + high) / 2;
}

}  // namespace

void MouseLook::update(float sensitivity, float scale) {
    POINT cursor = {0, 0};
    GetCursorPos(&cursor);
    myCursorX = cursor.x;
    myCursorY = cursor.y;
    if (!myStarted) {
        myLastX = cursor.x;
        myLastY = cursor.y;
        myStarted = true;
        return;
    }
    // 64-bit differences: far-apart coordinates cannot overflow.
    const auto dx = static_cast<float>(static_cast<std::int64_t>(cursor.x) - myLastX);
    const auto dy = static_cast<float>(static_cast<std::int64_t>(cursor.y) - myLastY);
    recenter();

    const float k = sensitivity * scale;
    float yaw = myOrientation.yaw + k * dx;
    if (std::isfinite(yaw)) {
        // A turn of many revolutions at once is reduced first, so the loops
        // below run a few times at most.
        if (yaw < -TWO_PI || yaw > 2.0f * TWO_PI) {
            yaw = std::fmod(yaw, TWO_PI);
        }
        while (yaw < 0.0f) {
            yaw += TWO_PI;
        }
        while (yaw > TWO_PI) {
            yaw -= TWO_PI;
        }
        myOrientation.yaw = yaw;
    }

    const float pitch = myOrientation.pitch - k * dy;
    if (!std::isnan(pitch)) {
        myOrientation.pitch = pitch < -PITCH_LIMIT ? -PITCH_LIMIT : (pitch > PITCH_LIMIT ? PITCH_LIMIT : pitch);
    }
}

void MouseLook::recenter() {
    RECT rect = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    // Asked for at run time: a system without it uses the primary display.
    if (auto monitorFromWindow = reinterpret_cast<MonitorFromWindowFn>(platform::user32Proc("MonitorFromWindow"))) {
        MONITORINFO info = {};
        info.cbSize = sizeof info;
        if (GetMonitorInfoA(monitorFromWindow(platform::deviceWindow(), MONITOR_DEFAULTTONEAREST), &info)) {
            rect = info.rcMonitor;
        }
    }
    const auto x = static_cast<LONG>(locCentre(rect.left, rect.right));
    const auto y = static_cast<LONG>(locCentre(rect.top, rect.bottom));
    SetCursorPos(x, y);
    myLastX = x;
    myLastY = y;
}

}  // namespace core
