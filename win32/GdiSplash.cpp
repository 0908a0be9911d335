/*
 * Shows a start-up picture for as long as the object lives. The constructor loads the picture,
 * acquires video, publishes the pixels in locPicture and only then creates the window, because the
 * static window procedure paints from that shared pointer. The destructor undoes whatever the
 * constructor reached, so a missing picture, video or window just leaves less to release.
 */
#include "win32/GdiSplash.h"

#include <cstdint>

#include "core/Log.h"
#include "fs/Tga24.h"
#include "platform/win/Cursor.h"
#include "platform/win/Video.h"
#include "platform/win/Window.h"

namespace win32 {
namespace {

// The picture, while a splash exists, in B, G, R order.
fs::Tga24* locPicture = nullptr;

}  // namespace

GdiSplash::GdiSplash(HINSTANCE instance, int showCommand) {
    (void)instance;
    fs::Tga24* picture = fs::Tga24::load("splash.tga");
    if (!picture) {
        return;
    }
    const std::uint32_t pixels = picture->myWidth * picture->myHeight;
    // Swaps the first and third byte of each pixel, since blitBgr24 is given blue first.
    for (std::uint32_t i = 0; i < pixels; ++i) {
        std::uint8_t* p = picture->myPixels + 3u * i;
        const std::uint8_t r = p[0];
        p[0] = p[2];
        p[2] = r;
    }
    if (!platform::acquireVideo()) {
        core::logMessage("%s(): %s", "win32::GdiSplash::GdiSplash", "no video: no splash window");
        delete picture;
        return;
    }
    myVideo = true;
    locPicture = picture;
    const int width = static_cast<int>(picture->myWidth);
    const int height = static_cast<int>(picture->myHeight);
    // Half the leftover space goes on each side: a 640 wide picture on a 1024 wide screen starts
    // at x 192.
    const int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    platform::Window* w = platform::Window::create(platform::Window::POPUP, "", x, y, width, height, &wndProc);
    if (!w) {
        core::logMessage("%s(): %s", "win32::GdiSplash::GdiSplash", "no splash window");
        return;
    }
    myWindow = w->handle();
    ShowWindow(myWindow, showCommand);
    // UpdateWindow sends WM_PAINT directly to wndProc, so the picture appears without waiting for
    // a message loop.
    UpdateWindow(myWindow);
}

GdiSplash::~GdiSplash() {
    // The pointer is cleared as well as freed, so a paint arriving while the window is destroyed
    // finds no picture and returns.
    if (locPicture) {
        delete locPicture;
        locPicture = nullptr;
    }
    if (myWindow) {
        DestroyWindow(myWindow);
        myWindow = nullptr;
    }
    if (myVideo) {
        platform::releaseVideo();
        myVideo = false;
    }
}

LRESULT GdiSplash::wndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        paint(window);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void GdiSplash::paint(HWND window) {
    platform::Window* w = platform::Window::fromHandle(window);
    if (!w || !locPicture) {
        return;
    }
    const int width = static_cast<int>(locPicture->myWidth);
    // The rows are packed without padding, so the stride is three bytes per pixel.
    w->blitBgr24(locPicture->myPixels, width, static_cast<int>(locPicture->myHeight), width * 3);
}

}  // namespace win32
