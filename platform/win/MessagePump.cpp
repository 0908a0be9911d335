// The message queue: SDL events become window messages when the queue is
// read, and go to the window procedure when dispatched.

#include <SDL.h>

#include <deque>

#include "platform/audio/SdlAudioDevice.h"
#include "platform/win/Cursor.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Video.h"
#include "platform/win/Window.h"

namespace {

// Translated SDL events and posted messages share this queue and leave it in the order they
// entered.
std::deque<MSG> locQueue;

// Stamps the time and the virtual cursor as they are now, so motion translated later does not
// alter the position in a message already queued.
void post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG m{};
    m.hwnd = window;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = SDL_GetTicks();
    GetCursorPos(&m.pt);
    locQueue.push_back(m);
}

HWND windowOf(std::uint32_t sdlId) {
    platform::Window* w = platform::Window::fromSdlId(sdlId);
    return w ? w->handle() : nullptr;
}

// Keyboard input whose window id is unknown goes to the first window; the result is null only when
// there is no window at all.
HWND keyWindow(std::uint32_t sdlId) {
    HWND w = windowOf(sdlId);
    if (!w && platform::Window::first()) {
        w = platform::Window::first()->handle();
    }
    return w;
}

// Width goes in the low word, height in the high word: 800 x 600 gives 0x02580320.
LPARAM sizeParam(int width, int height) {
    return MAKELPARAM(static_cast<WORD>(width), static_cast<WORD>(height));
}

void translateKey(const SDL_KeyboardEvent& key) {
    const bool down = key.type == SDL_KEYDOWN;
    const int vk = platform::virtualKeyFromScancode(key.keysym.scancode);
    // The key table is updated before the window is looked up, so GetAsyncKeyState follows the
    // keyboard even when no window can take a message.
    if (vk != 0) {
        platform::keyEvent(vk, down);
    }
    HWND window = keyWindow(key.windowID);
    if (!window || vk == 0) {
        return;
    }
    // The modifier state may already lack Alt when Alt itself is released, which is why the next
    // test also checks its key codes.
    const bool alt = (key.keysym.mod & KMOD_ALT) != 0;
    // Alt combinations, Alt itself and F10 are system keys.
    const bool system = alt || vk == VK_F10 || vk == VK_LMENU || vk == VK_RMENU;
    LPARAM lParam = 1;  // repeat count
    // Bits 16 to 23 hold the low byte of SDL's scancode. Releasing A, scancode 4, without Alt
    // gives 0xC0040001: repeat count 1, 4 << 16, and bits 30 and 31.
    lParam |= static_cast<LPARAM>(key.keysym.scancode & 0xFF) << 16;
    if (alt) {
        lParam |= KF_ALTDOWN_BIT;
    }
    // A first press leaves this bit clear; auto-repeat and release set it, which lets a procedure
    // tell a new press from a repeat.
    if (!down || key.repeat) {
        lParam |= LPARAM(1) << 30;  // previous state: down
    }
    if (!down) {
        // Bit 31 marks a release.
        lParam |= LPARAM(1) << 31;
    }
    // The side-specific Alt, Shift and Ctrl codes go out as the common ones.
    int messageKey = vk;
    if (vk == VK_LSHIFT || vk == VK_RSHIFT) {
        messageKey = VK_SHIFT;
    } else if (vk == VK_LCONTROL || vk == VK_RCONTROL) {
        messageKey = VK_CONTROL;
    } else if (vk == VK_LMENU || vk == VK_RMENU) {
        messageKey = VK_MENU;
    }
    UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    post(window, message, static_cast<WPARAM>(messageKey), lParam);
}

void translateWindowEvent(const SDL_WindowEvent& e) {
    platform::Window* w = platform::Window::fromSdlId(e.windowID);
    if (!w) {
        return;
    }
    HWND window = w->handle();
    int width = 0;
    int height = 0;
    switch (e.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        // Sound goes quiet while the program is in the background, as the
        // game's buffers have no global focus.
        platform::SdlAudioDevice::pauseAll(false);
        post(window, WM_ACTIVATEAPP, 1, 0);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        platform::SdlAudioDevice::pauseAll(true);
        post(window, WM_ACTIVATEAPP, 0, 0);
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        post(window, WM_PAINT, 0, 0);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        post(window, WM_SIZE, SIZE_MINIMIZED, 0);
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
        w->clientSize(width, height);
        post(window, WM_SIZE, SIZE_MAXIMIZED, sizeParam(width, height));
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        // A size change can arrive while the window is minimised; reporting it would tell the
        // procedure that the window had been restored.
        if (!w->minimised()) {
            w->clientSize(width, height);
            post(window, WM_SIZE, SIZE_RESTORED, sizeParam(width, height));
        }
        break;
    case SDL_WINDOWEVENT_CLOSE:
        post(window, WM_CLOSE, 0, 0);
        break;
    default:
        break;
    }
}

void translate(const SDL_Event& e) {
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        translateKey(e.key);
        break;
    case SDL_TEXTINPUT: {
        HWND window = keyWindow(e.text.windowID);
        for (const char* c = e.text.text; window && *c; ++c) {
            // The cast keeps bytes from 0x80 up positive where char is signed: 0xE9 arrives as
            // 0xE9, not sign-extended. Without a window the loop does not run.
            post(window, WM_CHAR, static_cast<unsigned char>(*c), 1);
        }
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        int vk = 0;
        if (e.button.button == SDL_BUTTON_LEFT) {
            vk = VK_LBUTTON;
        } else if (e.button.button == SDL_BUTTON_RIGHT) {
            vk = VK_RBUTTON;
        } else if (e.button.button == SDL_BUTTON_MIDDLE) {
            vk = VK_MBUTTON;
        }
        if (vk != 0) {
            // Buttons only change the key table; no window message is posted, so they are read
            // through GetAsyncKeyState.
            platform::keyEvent(vk, e.type == SDL_MOUSEBUTTONDOWN);
        }
        break;
    }
    case SDL_MOUSEMOTION: {
        // Motion is relative to the window: the virtual cursor is global.
        platform::Window* w = platform::Window::fromSdlId(e.motion.windowID);
        int x = 0;
        int y = 0;
        if (w) {
            w->position(x, y);
        }
        // A window at (200, 100) and motion to (30, 40) inside it put the virtual cursor at (230,
        // 140).
        platform::moveVirtualCursor(x + e.motion.x, y + e.motion.y);
        break;
    }
    case SDL_WINDOWEVENT:
        translateWindowEvent(e.window);
        break;
    case SDL_QUIT:
        // The system asks the program to end (last window closed, or a
        // signal): the main window is asked to close.
        if (platform::Window* w = platform::Window::first()) {
            post(w->handle(), WM_CLOSE, 0, 0);
        }
        break;
    default:
        break;
    }
}

void pump() {
    // Without video there are no SDL events to read, but posted messages still pass through the
    // queue.
    if (!platform::videoStarted()) {
        return;
    }
    SDL_Event e;
    // Drains SDL completely, so one call may queue many messages or none.
    while (SDL_PollEvent(&e)) {
        translate(e);
    }
}

}  // namespace

// Returns the front message whatever window or filter range is given.
BOOL PeekMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeMsg) {
    (void)window;
    (void)filterMin;
    (void)filterMax;
    // SDL is polled only once the queue has run empty, so messages already queued are delivered
    // before newer input is translated. The key table and virtual cursor also move only at that
    // point.
    if (locQueue.empty()) {
        pump();
    }
    if (locQueue.empty()) {
        return FALSE;
    }
    if (msg) {
        *msg = locQueue.front();
    }
    // Without PM_REMOVE the message stays at the front and the next call returns it again.
    if (removeMsg & PM_REMOVE) {
        locQueue.pop_front();
    }
    return TRUE;
}

// Reports whether the message is a key press and queues nothing.
BOOL TranslateMessage(const MSG* msg) {
    return msg && (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) ? TRUE : FALSE;
}

LRESULT DispatchMessageA(const MSG* msg) {
    if (!msg) {
        return 0;
    }
    return SendMessageA(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    platform::Window* w = platform::Window::fromHandle(window);
    if (!w) {
        return 0;
    }
    // A window without a procedure gets the default handling, so WM_CLOSE still destroys it.
    if (!w->procedure()) {
        return DefWindowProcA(window, message, wParam, lParam);
    }
    return w->procedure()(window, message, wParam, lParam);
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // A null window is accepted as a thread message; a handle that no longer finds a window is
    // refused.
    if (window && !platform::Window::fromHandle(window)) {
        return FALSE;
    }
    post(window, message, wParam, lParam);
    return TRUE;
}

void PostQuitMessage(int exitCode) {
    // Goes to the back of the queue, so earlier messages come first. PeekMessageA returns TRUE for
    // it like any other; the caller's loop must test for WM_QUIT and take the exit code from
    // wParam.
    post(nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0);
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    (void)wParam;
    (void)lParam;
    if (message == WM_CLOSE) {
        // Closing runs from here through DestroyWindow, which sends WM_DESTROY back to the
        // window's procedure before this call returns.
        DestroyWindow(window);
    }
    return 0;
}

BOOL DestroyWindow(HWND window) {
    platform::Window* w = platform::Window::fromHandle(window);
    if (!w) {
        return FALSE;
    }
    // Sent while the handle still finds the window; after destroy() SendMessageA could no longer
    // reach the procedure.
    SendMessageA(window, WM_DESTROY, 0, 0);
    // The procedure may have destroyed it already.
    if ((w = platform::Window::fromHandle(window)) != nullptr) {
        w->destroy();
    }
    // Messages still queued for it go nowhere.
    for (MSG& m : locQueue) {
        // Entries are blanked rather than erased, so PeekMessageA still returns them, as WM_NULL.
        // A WM_QUIT posted during WM_DESTROY has a null window and is left intact.
        if (m.hwnd == window) {
            m.message = WM_NULL;
            m.hwnd = nullptr;
        }
    }
    return TRUE;
}

BOOL SetWindowTextA(HWND window, LPCSTR text) {
    platform::Window* w = platform::Window::fromHandle(window);
    if (!w) {
        return FALSE;
    }
    w->setTitle(text);
    return TRUE;
}

BOOL ShowWindow(HWND window, int showCommand) {
    platform::Window* w = platform::Window::fromHandle(window);
    if (!w) {
        return FALSE;
    }
    // Only hiding is told apart: SW_SHOWNORMAL and SW_SHOW have the same effect.
    w->show(showCommand != SW_HIDE);
    return TRUE;
}

BOOL UpdateWindow(HWND window) {
    if (!platform::Window::fromHandle(window)) {
        return FALSE;
    }
    // Sent rather than posted, so the procedure has handled the paint before this returns.
    SendMessageA(window, WM_PAINT, 0, 0);
    return TRUE;
}
