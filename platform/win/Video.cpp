#include "platform/win/Video.h"

#include <SDL.h>

#include <cstring>

#include "core/Log.h"
#include "platform/win/Cursor.h"
#include "platform/win/Window.h"

namespace {

// The real cursor and monitors, for the virtual cursor of Cursor.h.
class SdlCursorBackend : public platform::ICursorBackend {
public:
    void warp(LONG x, LONG y) override { SDL_WarpMouseGlobal(x, y); }

    bool clientOrigin(HWND window, POINT& origin) override {
        platform::Window* w = platform::Window::fromHandle(window);
        if (!w) {
            origin = {0, 0};
            return window == nullptr;
        }
        int x = 0;
        int y = 0;
        w->position(x, y);
        origin = {x, y};
        return true;
    }

    int monitorCount() override {
        const int n = SDL_GetNumVideoDisplays();
        return n > 0 ? n : 0;
    }

    RECT monitorRect(int index) override {
        SDL_Rect r{0, 0, 0, 0};
        if (SDL_GetDisplayBounds(index, &r) != 0) {
            return {0, 0, 0, 0};
        }
        return {r.x, r.y, r.x + r.w, r.y + r.h};
    }

    int nearestMonitor(HWND window) override {
        platform::Window* w = platform::Window::fromHandle(window);
        if (!w) {
            return 0;
        }
        const int index = SDL_GetWindowDisplayIndex(w->sdl());
        return index >= 0 ? index : 0;
    }
};

SdlCursorBackend locCursorBackend;
int locUsers = 0;

}  // namespace

namespace platform {

bool acquireVideo() {
    if (locUsers > 0) {
        ++locUsers;
        return true;
    }
    // Started once and kept to the end of the process: shutting video down
    // unloads the OpenGL driver, and a later start would load it again.
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        core::logMessage("ERROR: %s(): %s", "platform::acquireVideo", SDL_GetError());
        return false;
    }
    // One reference of our own keeps the OpenGL driver loaded while windows
    // come and go (SDL unloads it with the last OpenGL window otherwise).
    static const bool theGlLoaded = SDL_GL_LoadLibrary(nullptr) == 0;
    (void)theGlLoaded;
    locUsers = 1;
    setCursorBackend(&locCursorBackend);
    return true;
}

void releaseVideo() {
    if (locUsers <= 0) {
        return;
    }
    if (--locUsers == 0) {
        setCursorBackend(nullptr);
    }
}

bool videoDriverLoaded() {
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

bool videoStarted() {
    return locUsers > 0;
}

bool videoHeadless() {
    if (!videoDriverLoaded()) {
        return true;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    return !driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

}  // namespace platform
