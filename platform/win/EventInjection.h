#pragma once
// Test seam: puts system events into the real SDL event queue, so that they
// take the same translation into window messages as a player's input.

#include "platform/win/WinTypes.h"

namespace platform {

enum class WindowEvent {
    ACTIVATE,
    DEACTIVATE,
    MINIMISE,
    RESTORE,
    EXPOSE,
    CLOSE,
};

// False when the key has no scancode, or the queue refused the event.
bool injectKey(HWND window, int virtualKey, bool down, bool alt = false);
bool injectText(HWND window, const char* text);
// VK_LBUTTON, VK_RBUTTON or VK_MBUTTON.
bool injectMouseButton(HWND window, int virtualKey, bool down);
// Client coordinates of the window.
bool injectMouseMotion(HWND window, int x, int y);
bool injectWindowEvent(HWND window, WindowEvent event);
// The system asks the program to end.
bool injectQuit();

}  // namespace platform
