#pragma once

// Handle types and small records of the window, paint and cursor calls.
// Handles are opaque: the layer looks every one up in its own tables and
// never dereferences it.

#include "platform/types.h"

namespace plat {

using ATOM = WORD;
using COLORREF = DWORD; // 0x00BBGGRR

// A module instance is the module itself, as on the original platform.
using HINSTANCE = HMODULE;

struct HDC__;
using HDC = HDC__*;
struct HBRUSH__;
using HBRUSH = HBRUSH__*;
struct HFONT__;
using HFONT = HFONT__*;
struct HBITMAP__;
using HBITMAP = HBITMAP__*;
struct HPALETTE__;
using HPALETTE = HPALETTE__*;
struct HCURSOR__;
using HCURSOR = HCURSOR__*;
struct HICON__;
using HICON = HICON__*;
struct HMENU__;
using HMENU = HMENU__*;
struct HHOOK__;
using HHOOK = HHOOK__*;
// Any drawing object (brush, font, bitmap, palette); converts from each of them.
using HGDIOBJ = void*;

struct POINT {
    LONG x;
    LONG y;
};

struct SIZE {
    LONG cx;
    LONG cy;
};

// Right and bottom are exclusive.
struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

// A resource named by number where a name is expected (cursor, icon,
// bitmap and menu ids). Constant-initialised, so it is safe to use while
// other globals are still being built.
struct IntResource {
    WORD id;
    operator const char*() const { return reinterpret_cast<const char*>(uintptr_t{id}); }
};
constexpr IntResource MAKEINTRESOURCEA(WORD id) { return IntResource{id}; }

constexpr WORD LOWORD(uintptr_t value) { return static_cast<WORD>(value & 0xFFFF); }
constexpr WORD HIWORD(uintptr_t value) { return static_cast<WORD>((value >> 16) & 0xFFFF); }
// Two 16-bit halves, as WM_SIZE, WM_MOVE and the mouse messages pack them.
constexpr LPARAM MAKELPARAM(int low, int high) {
    return static_cast<LPARAM>(static_cast<DWORD>(static_cast<WORD>(low)) |
                               static_cast<DWORD>(static_cast<WORD>(high)) << 16);
}
constexpr WPARAM MAKEWPARAM(int low, int high) {
    return static_cast<WPARAM>(static_cast<DWORD>(MAKELPARAM(low, high)));
}
// The signed coordinates of a mouse message.
constexpr int GET_X_LPARAM(LPARAM value) { return static_cast<int16_t>(LOWORD(value)); }
constexpr int GET_Y_LPARAM(LPARAM value) { return static_cast<int16_t>(HIWORD(value)); }

constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
    return static_cast<COLORREF>(r) | static_cast<COLORREF>(g) << 8 |
           static_cast<COLORREF>(b) << 16;
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }

} // namespace plat
