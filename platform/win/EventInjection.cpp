/*
 * Builds SDL events by hand and pushes them into SDL's queue, where the message pump later picks
 * them up. Each function zeroes the event, fills in the fields the translation reads, and reports
 * whether SDL accepted it. Nothing changes in the key table or the virtual cursor until the queue
 * is pumped.
 */
#include "platform/win/EventInjection.h"

#include <SDL.h>

#include <cstring>

#include "platform/win/Input.h"
#include "platform/win/Window.h"

namespace {

Uint32 windowId(HWND window) {
    platform::Window* w = platform::Window::fromHandle(window);
    // Key and text events whose id finds no window go to the first window when they are
    // translated.
    return w ? SDL_GetWindowID(w->sdl()) : 0;
}

bool push(SDL_Event& e) {
    // SDL returns 1 when the event was queued, 0 when a filter dropped it and a negative value on
    // error.
    return SDL_PushEvent(&e) == 1;
}

}  // namespace

namespace platform {

bool injectKey(HWND window, int virtualKey, bool down, bool alt) {
    // Searches the scancode table backwards, and the lowest matching scancode wins: VK_RETURN
    // gives the main Return key, not the keypad's Enter.
    for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
        if (virtualKeyFromScancode(sc) != virtualKey) {
            continue;
        }
        SDL_Event e;
        std::memset(&e, 0, sizeof e);
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = windowId(window);
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = static_cast<SDL_Scancode>(sc);
        e.key.keysym.sym = SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(sc));
        // Sets the modifier on this event only; no press of the Alt key itself is queued.
        e.key.keysym.mod = alt ? KMOD_LALT : KMOD_NONE;
        return push(e);
    }
    return false;
}

bool injectText(HWND window, const char* text) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_TEXTINPUT;
    e.text.windowID = windowId(window);
    // Longer text is cut; the last byte stays zero from the memset and ends the string.
    std::strncpy(e.text.text, text ? text : "", sizeof e.text.text - 1);
    return push(e);
}

bool injectMouseButton(HWND window, int virtualKey, bool down) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = windowId(window);
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    switch (virtualKey) {
    case VK_LBUTTON:
        e.button.button = SDL_BUTTON_LEFT;
        break;
    case VK_RBUTTON:
        e.button.button = SDL_BUTTON_RIGHT;
        break;
    case VK_MBUTTON:
        e.button.button = SDL_BUTTON_MIDDLE;
        break;
    default:
        return false;
    }
    return push(e);
}

bool injectMouseMotion(HWND window, int x, int y) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = windowId(window);
    e.motion.x = x;
    e.motion.y = y;
    return push(e);
}

bool injectWindowEvent(HWND window, WindowEvent event) {
    // Indexed by WindowEvent, so the order here must match the enum's.
    static constexpr Uint8 EVENTS[] = {
        SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED,
        SDL_WINDOWEVENT_RESTORED,     SDL_WINDOWEVENT_EXPOSED,    SDL_WINDOWEVENT_CLOSE,
    };
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = windowId(window);
    e.window.event = EVENTS[static_cast<int>(event)];
    return push(e);
}

bool injectQuit() {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_QUIT;
    return push(e);
}

}  // namespace platform
