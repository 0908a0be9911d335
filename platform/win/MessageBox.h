#pragma once
// A blocking message box on a desktop; without a display (or on a
// headless video driver) the text is logged instead and the call returns
// at once. The text is logged in both cases.

#include "platform/win/WinTypes.h"

constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_ICONERROR = 0x00000010;
constexpr UINT MB_ICONWARNING = 0x00000030;
constexpr int IDOK = 1;

int MessageBoxA(HWND window, LPCSTR text, LPCSTR caption, UINT type);
