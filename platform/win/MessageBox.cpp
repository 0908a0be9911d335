/*
 * Logs the text, then shows it in an SDL message box unless video is headless; either way the
 * answer is IDOK.
 */
#include "platform/win/MessageBox.h"

#include <SDL.h>

#include "core/Log.h"
#include "platform/win/Video.h"
#include "platform/win/Window.h"

int MessageBoxA(HWND window, LPCSTR text, LPCSTR caption, UINT type) {
    const char* t = text ? text : "";
    const char* c = caption ? caption : "";
    core::logMessage("%s(): %s: %s", "MessageBoxA", c, t);
    if (platform::videoHeadless()) {
        return IDOK;
    }
    Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
    // The icon is a value, not a set of flags: 0x30 contains the bit of 0x10, so the masked field
    // is compared whole.
    if ((type & 0xF0) == MB_ICONERROR) {
        flags = SDL_MESSAGEBOX_ERROR;
    } else if ((type & 0xF0) == MB_ICONWARNING) {
        flags = SDL_MESSAGEBOX_WARNING;
    }
    platform::Window* w = platform::Window::fromHandle(window);
    SDL_ShowSimpleMessageBox(flags, c, t, w ? w->sdl() : nullptr);
    return IDOK;
}
