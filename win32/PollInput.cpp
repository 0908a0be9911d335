/*
 * Keeps the two latest keyboard samples and the cursor in shared arrays that pollInput refreshes
 * and the query functions read. Presses and releases are differences between those samples, so a
 * second poll in a frame would wipe them out.
 */
#include "win32/PollInput.h"

#include "platform/win/Cursor.h"
#include "platform/win/Input.h"

namespace win32 {

KeyState locKeys[256] = {};
core::Vec2i locCursor;
core::Vec2i locCursorDelta;

void pollInput(HWND window) {
    for (int vk = 0; vk < 256; ++vk) {
        // The old state must be saved before the new sample overwrites it.
        locKeys[vk].wasDown = locKeys[vk].down;
        locKeys[vk].down = GetAsyncKeyState(vk) != 0;
    }
    POINT p{0, 0};
    GetCursorPos(&p);
    ScreenToClient(window, &p);
    // The movement is taken before locCursor is replaced: from x 100 to 108 gives 8.
    locCursorDelta = {p.x - locCursor.x, p.y - locCursor.y};
    locCursor = {p.x, p.y};
}

namespace {

bool valid(int virtualKey) {
    return virtualKey >= 0 && virtualKey < 256;
}

}  // namespace

bool keyDown(int virtualKey) {
    return valid(virtualKey) && locKeys[virtualKey].down;
}

bool keyPressed(int virtualKey) {
    return valid(virtualKey) && locKeys[virtualKey].down && !locKeys[virtualKey].wasDown;
}

bool keyReleased(int virtualKey) {
    return valid(virtualKey) && locKeys[virtualKey].wasDown && !locKeys[virtualKey].down;
}

core::Vec2f cursorPosition() {
    return {static_cast<float>(locCursor.x), static_cast<float>(locCursor.y)};
}

core::Vec2f cursorDelta() {
    return {static_cast<float>(locCursorDelta.x), static_cast<float>(locCursorDelta.y)};
}

}  // namespace win32
