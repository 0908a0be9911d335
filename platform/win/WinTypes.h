/*
 * Gives the platform layer fixed-width integer names, plain structs, opaque handle types and
 * HRESULT codes in the Windows style, built on the standard integer types, so that LONG stays 32
 * bits wide where a native long has 64.
 */
#pragma once
// Basic Windows-shaped types and result codes that the platform layer's
// interfaces are declared with. Only what the game calls is here.

#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using INT = int;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using BOOL = int;
using FLOAT = float;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using HRESULT = std::int32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using LPCSTR = const char*;
using LPSTR = char*;
using LPVOID = void*;
using LPCVOID = const void*;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Both members share the same 8 bytes: on a little-endian machine a QuadPart of 0x100000002 reads
// back as LowPart 2 and HighPart 1.
union LARGE_INTEGER {
    struct {
        DWORD LowPart;
        LONG HighPart;
    } u;
    LONGLONG QuadPart;
};

struct POINT {
    LONG x;
    LONG y;
};

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

// Opaque handles. The layer hands out pointers to its own objects.
struct HWND__;
using HWND = HWND__*;
// Each handle points to a struct type of its own, so the compiler rejects an HMONITOR passed where
// an HWND is expected.
struct HMONITOR__;
using HMONITOR = HMONITOR__*;
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
// The cast moves the top bit into the sign, so 0x80004005 becomes negative, which is what FAILED()
// tests.
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);

// S_FALSE is 1 and so counts as success; compare with S_OK where the difference matters.
constexpr bool SUCCEEDED(HRESULT hr) {
    return hr >= 0;
}
constexpr bool FAILED(HRESULT hr) {
    return hr < 0;
}

constexpr WORD LOWORD(std::uintptr_t v) {
    return static_cast<WORD>(v & 0xFFFFu);
}
// Bits above the low 32 are dropped: 0x00010002 gives 1 here and 2 from LOWORD.
constexpr WORD HIWORD(std::uintptr_t v) {
    return static_cast<WORD>((v >> 16) & 0xFFFFu);
}
