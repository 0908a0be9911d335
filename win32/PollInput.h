#pragma once
// Keyboard and mouse polled once per frame: all 256 virtual keys (down at
// this poll and at the previous one) and the cursor in client coordinates
// of the device window, with its movement since the previous poll.

#include "core/Vec2f.h"
#include "core/Vec2i.h"
#include "platform/win/WinTypes.h"

namespace win32 {

struct KeyState {
    bool down;
    bool wasDown;
};

extern KeyState locKeys[256];
extern core::Vec2i locCursor;
extern core::Vec2i locCursorDelta;

void pollInput(HWND window);

// Down at the latest poll.
bool keyDown(int virtualKey);
// Down now and not at the previous poll.
bool keyPressed(int virtualKey);
// Down at the previous poll and not now.
bool keyReleased(int virtualKey);

core::Vec2f cursorPosition();
core::Vec2f cursorDelta();

}  // namespace win32
