#pragma once

// Painting and a small GDI. Every window has a 32-bit software surface of
// its client size; its device contexts draw into it with brushes and one
// built-in 8 x 13 bitmap font. The surface is put on screen after each
// paint while no renderer has claimed the window.

#include "platform/windowtypes.h"

namespace plat {

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase; // the background still needs erasing
    RECT rcPaint;
};

// The fields of a bitmap that callers read.
struct BITMAP {
    LONG bmWidth;
    LONG bmHeight;
};

// Stock objects.
inline constexpr int WHITE_BRUSH = 0;
inline constexpr int BLACK_BRUSH = 4;
inline constexpr int DEFAULT_GUI_FONT = 17;

// Background modes.
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;

// DrawTextA formats.
inline constexpr UINT DT_LEFT = 0x0000;
inline constexpr UINT DT_CENTER = 0x0001;
inline constexpr UINT DT_VCENTER = 0x0004;
inline constexpr UINT DT_SINGLELINE = 0x0020;

// Stretch modes and raster operations.
inline constexpr int BLACKONWHITE = 1;
inline constexpr int COLORONCOLOR = 3;
inline constexpr DWORD SRCCOPY = 0x00CC0020;

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* rect);
// Sends WM_PAINT now when the window is visible and invalid.
BOOL UpdateWindow(HWND hwnd);
// Sends WM_ERASEBKGND first when an erase is pending, then validates.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint);
HDC GetDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC hdc);
// A memory context without a surface of its own.
HDC CreateCompatibleDC(HDC hdc);
BOOL DeleteDC(HDC hdc);

HGDIOBJ GetStockObject(int which);
HBRUSH CreateSolidBrush(COLORREF color);
BOOL DeleteObject(HGDIOBJ object);
// Returns the object of the same kind that was selected before.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object);
// A bitmap's size; 0 for anything else.
int GetObjectA(HGDIOBJ object, int size, void* out);
// The registered RT_BITMAP resource (a DIB of 1, 4, 8, 24 or 32 bits
// without compression) as a bitmap a memory context can select and
// StretchBlt copy from; null when there is none or it is damaged.
HBITMAP LoadBitmapA(HINSTANCE instance, const char* name);

COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF SetBkColor(HDC hdc, COLORREF color);
int SetBkMode(HDC hdc, int mode);
int SetStretchBltMode(HDC hdc, int mode);

// The brush may be a system colour index + 1, as in window classes.
int FillRect(HDC hdc, const RECT* rect, HBRUSH brush);
// Clipped to `rect`; returns the height of the text drawn.
int DrawTextA(HDC hdc, const char* text, int count, RECT* rect, UINT format);
// Nearest-pixel copy between window contexts and memory contexts with a
// bitmap (SRCCOPY only).
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, DWORD rop);

} // namespace plat
