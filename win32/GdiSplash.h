#pragma once
// The start-up picture "splash.tga", centred on the screen in a borderless
// window while the main window and the device are made.

#include "platform/win/Messages.h"

namespace win32 {

class GdiSplash {
public:
    GdiSplash(HINSTANCE instance, int showCommand);
    ~GdiSplash();
    GdiSplash(const GdiSplash&) = delete;
    GdiSplash& operator=(const GdiSplash&) = delete;

    static LRESULT wndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static void paint(HWND window);

    HWND myWindow = nullptr;

private:
    bool myVideo = false;
};

}  // namespace win32
