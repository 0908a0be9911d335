/*
 * Creates SDL windows and hands them out as HWNDs, keeping the live ones in one list that turns
 * handles and SDL ids back into objects. Each window holds one use of the video system from
 * create() to its destructor. An object's end depends on two things, the destroyed mark and the
 * count of attached devices: whichever of destroy() and detachDevice() completes the pair frees
 * it. Main windows are set up for OpenGL, while pop-ups are drawn by copying pixels to their
 * window surface.
 */
#include "platform/win/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/Log.h"
#include "platform/win/Video.h"

namespace {

// Live windows, oldest first. Handles are checked against it, so a stale
// HWND never reaches a freed object.
std::vector<platform::Window*> locWindows;

}  // namespace

namespace platform {

// On success the new window keeps the video use acquired here until ~Window() gives it back; when
// SDL cannot make the window it is given back at once. The caller gets no ownership to delete: the
// object ends through destroy().
Window* Window::create(Kind kind, const char* title, int x, int y, int clientWidth, int clientHeight,
                       WNDPROC procedure) {
    if (!acquireVideo()) {
        return nullptr;
    }
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (kind == MAIN) {
        flags |= SDL_WINDOW_OPENGL;
        // SDL reads these attributes while it creates an OpenGL window, so they have to be set
        // before SDL_CreateWindow(). They are global to SDL, not tied to this window.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    } else {
        flags |= SDL_WINDOW_BORDERLESS;
    }
    // Each axis is translated separately, so one coordinate can be fixed while the system picks
    // the other.
    const int px = x == POSITION_DEFAULT ? static_cast<int>(SDL_WINDOWPOS_UNDEFINED) : x;
    const int py = y == POSITION_DEFAULT ? static_cast<int>(SDL_WINDOWPOS_UNDEFINED) : y;
    SDL_Window* sdl = SDL_CreateWindow(title ? title : "", px, py, clientWidth, clientHeight, flags);
    if (!sdl) {
        core::logMessage("ERROR: %s(): %s", "platform::Window::create", SDL_GetError());
        releaseVideo();
        return nullptr;
    }
    if (kind == MAIN) {
        SDL_SetWindowMinimumSize(sdl, 200, 200);
    }
    Window* w = new Window();
    w->myWindow = sdl;
    w->myProcedure = procedure;
    w->myKind = kind;
    locWindows.push_back(w);
    return w;
}

// The handle is compared as a plain address and not dereferenced until it is found in the list, so
// a handle left over from a freed window can be passed in.
Window* Window::fromHandle(HWND window) {
    Window* w = reinterpret_cast<Window*>(window);
    if (!w) {
        return nullptr;
    }
    return std::find(locWindows.begin(), locWindows.end(), w) != locWindows.end() ? w : nullptr;
}

// A destroyed window has left the list, so late SDL events that carry its id find nothing here.
Window* Window::fromSdlId(std::uint32_t id) {
    for (Window* w : locWindows) {
        if (SDL_GetWindowID(w->myWindow) == id) {
            return w;
        }
    }
    return nullptr;
}

Window* Window::first() {
    return locWindows.empty() ? nullptr : locWindows.front();
}

// Runs through destroy() or detachDevice(). The SDL window goes first, because the video system it
// belongs to may lose its last user in releaseVideo().
Window::~Window() {
    if (myWindow) {
        SDL_DestroyWindow(myWindow);
        myWindow = nullptr;
        releaseVideo();
    }
}

void Window::setTitle(const char* title) {
    SDL_SetWindowTitle(myWindow, title ? title : "");
}

void Window::setClientSize(int width, int height) {
    SDL_SetWindowSize(myWindow, width, height);
}

void Window::clientSize(int& width, int& height) const {
    SDL_GetWindowSize(myWindow, &width, &height);
}

void Window::position(int& x, int& y) const {
    SDL_GetWindowPosition(myWindow, &x, &y);
}

bool Window::setFullscreen(bool fullscreen) {
    if (SDL_SetWindowFullscreen(myWindow, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        core::logMessage("ERROR: %s(): %s", "platform::Window::setFullscreen", SDL_GetError());
        return false;
    }
    // Updated after SDL has agreed, since destroy() relies on the flag to know whether full screen
    // must be left.
    myFullscreen = fullscreen;
    return true;
}

void Window::show(bool visible) {
    if (visible) {
        SDL_ShowWindow(myWindow);
    } else {
        SDL_HideWindow(myWindow);
    }
}

bool Window::minimised() const {
    return (SDL_GetWindowFlags(myWindow) & SDL_WINDOW_MINIMIZED) != 0;
}

// SDL keeps cursor visibility for the whole process, while the grab belongs to this window.
void Window::setCursor(bool visible, bool confined) {
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
    SDL_SetWindowGrab(myWindow, confined ? SDL_TRUE : SDL_FALSE);
}

// Refuses main windows, because SDL does not allow a window surface to be mixed with OpenGL on the
// same window.
bool Window::blitBgr24(const std::uint8_t* pixels, int width, int height, int pitch) {
    if (!pixels || width <= 0 || height <= 0 || myKind != POPUP) {
        return false;
    }
    SDL_Surface* target = SDL_GetWindowSurface(myWindow);
    if (!target) {
        core::logMessage("ERROR: %s(): %s", "platform::Window::blitBgr24", SDL_GetError());
        return false;
    }
    // This surface wraps the caller's pixels without copying them, so they must stay valid until
    // it is freed below. The blit just reads them, which makes the const_cast harmless. The target
    // surface belongs to the window and is not freed here.
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(pixels), width, height, 24,
                                                             pitch, SDL_PIXELFORMAT_BGR24);
    if (!source) {
        core::logMessage("ERROR: %s(): %s", "platform::Window::blitBgr24", SDL_GetError());
        return false;
    }
    SDL_Rect at{0, 0, width, height};
    const bool ok = SDL_BlitSurface(source, nullptr, target, &at) == 0 && SDL_UpdateWindowSurface(myWindow) == 0;
    SDL_FreeSurface(source);
    return ok;
}

bool Window::surfacePixel(int x, int y, std::uint32_t& argb) {
    SDL_Surface* surface = SDL_GetWindowSurface(myWindow);
    if (!surface || x < 0 || y < 0 || x >= surface->w || y >= surface->h) {
        return false;
    }
    Uint32 pixel = 0;
    const Uint8* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
    // Copies as many bytes as the surface format uses per pixel; memcpy also avoids an unaligned
    // 32-bit read.
    std::memcpy(&pixel, row + x * surface->format->BytesPerPixel,
                static_cast<std::size_t>(surface->format->BytesPerPixel));
    Uint8 r = 0;
    Uint8 g = 0;
    Uint8 b = 0;
    Uint8 a = 0;
    SDL_GetRGBA(pixel, surface->format, &r, &g, &b, &a);
    // For example a = 0xFF, r = 0x12, g = 0x34, b = 0x56 gives 0xFF123456.
    argb = (Uint32(a) << 24) | (Uint32(r) << 16) | (Uint32(g) << 8) | b;
    return true;
}

// The object may be freed before this returns, so the caller must not touch it afterwards unless
// it has a device attached. A second call on a window that a device still holds does nothing.
void Window::destroy() {
    if (myDestroyed) {
        return;
    }
    myDestroyed = true;
    // Leaving the list first means that lookups made by events from the calls below no longer find
    // this window.
    locWindows.erase(std::remove(locWindows.begin(), locWindows.end(), this), locWindows.end());
    if (myFullscreen) {
        SDL_SetWindowFullscreen(myWindow, 0);
    }
    SDL_SetWindowGrab(myWindow, SDL_FALSE);
    SDL_HideWindow(myWindow);
    if (myDevices == 0) {
        delete this;
    }
}

// With one device attached, destroy() leaves the object alive and hidden; this call then takes the
// count from 1 to 0 and frees it. The pointer must be treated as gone after the call.
void Window::detachDevice() {
    if (myDevices > 0) {
        --myDevices;
    }
    if (myDevices == 0 && myDestroyed) {
        delete this;
    }
}

}  // namespace platform
