#pragma once
// A top-level window: an SDL window behind an HWND, with its window
// procedure. The OpenGL context belongs to the device (GlDevice); a window
// destroyed while a device still draws into it stays alive off screen until
// the device lets go of it.

#include <cstdint>

#include "platform/win/Messages.h"

struct SDL_Window;

namespace platform {

class Window {
public:
    enum Kind {
        // Caption and thin border, not resizable; can hold an OpenGL context.
        MAIN,
        // No border, no caption; drawn through a window surface.
        POPUP,
    };

    // Null, with a log line, when the window cannot be made. x or y of
    // POSITION_DEFAULT let the system place it.
    static Window* create(Kind kind, const char* title, int x, int y, int clientWidth, int clientHeight,
                          WNDPROC procedure);
    static constexpr int POSITION_DEFAULT = -0x8000;

    // The live window behind a handle, or null.
    static Window* fromHandle(HWND window);
    static Window* fromSdlId(std::uint32_t id);
    // The first live window (the oldest), or null.
    static Window* first();

    HWND handle() { return reinterpret_cast<HWND>(this); }
    SDL_Window* sdl() { return myWindow; }
    WNDPROC procedure() const { return myProcedure; }
    Kind kind() const { return myKind; }

    void setTitle(const char* title);
    void setClientSize(int width, int height);
    void clientSize(int& width, int& height) const;
    void position(int& x, int& y) const;
    // Borderless full screen at the desktop's mode, or back to windowed.
    bool setFullscreen(bool fullscreen);
    bool fullscreen() const { return myFullscreen; }
    void show(bool visible);
    bool minimised() const;
    // Cursor shown or hidden while over the window, and kept inside it.
    void setCursor(bool visible, bool confined);

    // Pop-up windows: draws 24-bit pixels in B, G, R memory order at
    // (0, 0) onto the window, any row pitch. False when the window has no
    // surface.
    bool blitBgr24(const std::uint8_t* pixels, int width, int height, int pitch);
    // A pixel of a pop-up's surface as 0xAARRGGBB (tests).
    bool surfacePixel(int x, int y, std::uint32_t& argb);

    // Takes the window off screen; the object is freed once no device holds
    // it. Its handle stops naming a live window at once.
    void destroy();
    bool destroyed() const { return myDestroyed; }
    // A device draws into the window; its release lets it go.
    void attachDevice() { ++myDevices; }
    void detachDevice();

private:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    void _free();

    SDL_Window* myWindow = nullptr;
    WNDPROC myProcedure = nullptr;
    Kind myKind = MAIN;
    bool myFullscreen = false;
    bool myDestroyed = false;
    int myDevices = 0;
};

}  // namespace platform
