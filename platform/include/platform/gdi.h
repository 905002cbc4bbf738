#pragma once

// Painting and a small GDI. Every window has a 32-bit software surface of
// its client size; its device contexts draw into it with brushes and one
// built-in 8 x 13 bitmap font. The surface is put on screen after each
// paint while no renderer has claimed the window. Bitmaps hold their
// pixels as device-independent rows of 1, 4, 8, 24 or 32 bits; icons are
// a colour bitmap and a 1-bit mask; regions are banded rectangle lists.

#include "platform/windowtypes.h"

namespace plat {

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase; // the background still needs erasing
    RECT rcPaint;
};

struct HRGN__;
using HRGN = HRGN__*;

struct BITMAP {
    LONG bmType; // 0
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes; // rows padded to 2 bytes, to 4 in a DIB section
    WORD bmPlanes;
    WORD bmBitsPixel;
    void* bmBits; // a DIB section's rows, else null
};

// The 40-byte DIB header (the 12-byte core header has 16-bit width,
// height, planes and bit count).
struct BITMAPINFOHEADER {
    uint32_t biSize;
    int32_t biWidth;
    int32_t biHeight; // negative: the rows run from the top
    uint16_t biPlanes;
    uint16_t biBitCount;
    uint32_t biCompression;
    uint32_t biSizeImage;
    int32_t biXPelsPerMeter;
    int32_t biYPelsPerMeter;
    uint32_t biClrUsed;
    uint32_t biClrImportant;
};
inline constexpr uint32_t BI_RGB = 0;
inline constexpr uint32_t BI_BITFIELDS = 3;

struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

// The header and, at palette depths, the colour table behind it.
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};
inline constexpr UINT DIB_RGB_COLORS = 0;
inline constexpr UINT DIB_PAL_COLORS = 1;

// Logical palettes. A palette entry's flags are kept, not acted on.
struct PALETTEENTRY {
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
};
inline constexpr BYTE PC_NOCOLLAPSE = 0x04;
// palNumEntries entries follow the count.
struct LOGPALETTE {
    WORD palVersion; // 0x300
    WORD palNumEntries;
    PALETTEENTRY palPalEntry[1];
};

// GetDeviceCaps.
inline constexpr int HORZRES = 8;
inline constexpr int VERTRES = 10;
inline constexpr int BITSPIXEL = 12;
inline constexpr int PLANES = 14;
inline constexpr int NUMCOLORS = 24;
inline constexpr int SIZEPALETTE = 104;

// CopyImage.
inline constexpr UINT IMAGE_BITMAP = 0;
inline constexpr UINT IMAGE_ICON = 1;
inline constexpr UINT LR_COPYDELETEORG = 0x0008;
inline constexpr UINT LR_CREATEDIBSECTION = 0x2000;

struct ICONINFO {
    BOOL fIcon; // false: a cursor, whose hot spot is kept
    DWORD xHotspot;
    DWORD yHotspot;
    HBITMAP hbmMask;
    HBITMAP hbmColor;
};

// Regions.
inline constexpr int ERROR = 0;
inline constexpr int NULLREGION = 1;
inline constexpr int SIMPLEREGION = 2;
inline constexpr int COMPLEXREGION = 3;
inline constexpr int RGN_AND = 1;
inline constexpr int RGN_OR = 2;
inline constexpr int RGN_XOR = 3;
inline constexpr int RGN_DIFF = 4;
inline constexpr int RGN_COPY = 5;
inline constexpr DWORD RDH_RECTANGLES = 1;
struct RGNDATAHEADER {
    DWORD dwSize; // sizeof (RGNDATAHEADER)
    DWORD iType;  // RDH_RECTANGLES
    DWORD nCount; // rectangles in Buffer
    DWORD nRgnSize;
    RECT rcBound;
};
// The header, then nCount RECTs.
struct RGNDATA {
    RGNDATAHEADER rdh;
    char Buffer[1];
};

// Stock objects.
inline constexpr int WHITE_BRUSH = 0;
inline constexpr int BLACK_BRUSH = 4;
inline constexpr int DEFAULT_GUI_FONT = 17;

// Background modes.
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;

// DrawTextA formats. Without DT_NOPREFIX a "&" underlines the next
// character and is not shown ("&&" shows one).
inline constexpr UINT DT_LEFT = 0x0000;
inline constexpr UINT DT_TOP = 0x0000;
inline constexpr UINT DT_CENTER = 0x0001;
inline constexpr UINT DT_RIGHT = 0x0002;
inline constexpr UINT DT_VCENTER = 0x0004;
inline constexpr UINT DT_BOTTOM = 0x0008;
// Lines break between words to fit the rectangle's width.
inline constexpr UINT DT_WORDBREAK = 0x0010;
inline constexpr UINT DT_SINGLELINE = 0x0020;
// Only measures: the rectangle's right and bottom become the text's.
inline constexpr UINT DT_CALCRECT = 0x0400;
inline constexpr UINT DT_NOPREFIX = 0x0800;

// Stretch modes and raster operations.
inline constexpr int BLACKONWHITE = 1;
inline constexpr int COLORONCOLOR = 3;
inline constexpr DWORD SRCCOPY = 0x00CC0020;

// DrawEdge: the outer and inner edge of each side, and which sides.
inline constexpr UINT BDR_RAISEDOUTER = 0x0001;
inline constexpr UINT BDR_SUNKENOUTER = 0x0002;
inline constexpr UINT BDR_RAISEDINNER = 0x0004;
inline constexpr UINT BDR_SUNKENINNER = 0x0008;
inline constexpr UINT EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
inline constexpr UINT EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
inline constexpr UINT EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER;
inline constexpr UINT EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;
inline constexpr UINT BF_LEFT = 0x0001;
inline constexpr UINT BF_TOP = 0x0002;
inline constexpr UINT BF_RIGHT = 0x0004;
inline constexpr UINT BF_BOTTOM = 0x0008;
inline constexpr UINT BF_RECT = 0x000F;
inline constexpr UINT BF_MIDDLE = 0x0800;
inline constexpr UINT BF_SOFT = 0x1000;
inline constexpr UINT BF_ADJUST = 0x2000;
inline constexpr UINT BF_FLAT = 0x4000;
inline constexpr UINT BF_MONO = 0x8000;

// DrawFrameControl: check boxes, radio buttons, push buttons, scroll bar
// arrows and the marks of menu items.
inline constexpr UINT DFC_MENU = 2;
inline constexpr UINT DFC_SCROLL = 3;
inline constexpr UINT DFC_BUTTON = 4;
inline constexpr UINT DFCS_BUTTONCHECK = 0x0000;
inline constexpr UINT DFCS_BUTTONRADIO = 0x0004;
inline constexpr UINT DFCS_BUTTONPUSH = 0x0010;
inline constexpr UINT DFCS_SCROLLUP = 0x0000;
inline constexpr UINT DFCS_SCROLLDOWN = 0x0001;
inline constexpr UINT DFCS_SCROLLLEFT = 0x0002;
inline constexpr UINT DFCS_SCROLLRIGHT = 0x0003;
inline constexpr UINT DFCS_MENUARROW = 0x0000;
inline constexpr UINT DFCS_MENUCHECK = 0x0001;
inline constexpr UINT DFCS_INACTIVE = 0x0100;
inline constexpr UINT DFCS_PUSHED = 0x0200;
inline constexpr UINT DFCS_CHECKED = 0x0400;
inline constexpr UINT DFCS_FLAT = 0x4000;

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* rect);
// Sends WM_PAINT now when the window is visible and invalid.
BOOL UpdateWindow(HWND hwnd);
// Sends WM_ERASEBKGND first when an erase is pending, then validates.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint);
// Null: the screen's context, which has no pixels to draw on.
HDC GetDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC hdc);
// A memory context; it draws into the bitmap selected into it, first a
// 1 x 1 black and white stock bitmap.
HDC CreateCompatibleDC(HDC hdc);
BOOL DeleteDC(HDC hdc);

HGDIOBJ GetStockObject(int which);
HBRUSH CreateSolidBrush(COLORREF color);
// FALSE for a bitmap still selected into a live context.
BOOL DeleteObject(HGDIOBJ object);
// Returns the object of the same kind that was selected before; bitmaps
// only into memory contexts.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object);
// The screen is no palette device: NUMCOLORS is -1, BITSPIXEL 32.
int GetDeviceCaps(HDC hdc, int index);

// Palettes of 1 to 256 entries. Every surface is 32 bits deep, so
// selecting and realising change no pixel; the system palette has no
// entries.
HPALETTE CreatePalette(const LOGPALETTE* palette);
HPALETTE SelectPalette(HDC hdc, HPALETTE palette, BOOL forceBackground);
UINT RealizePalette(HDC hdc);
UINT GetSystemPaletteEntries(HDC hdc, UINT start, UINT count, PALETTEENTRY* entries);
// A bitmap's BITMAP; 0 for anything else.
int GetObjectA(HGDIOBJ object, int size, void* out);
// The registered RT_BITMAP resource (a DIB of 1, 4, 8, 24 or 32 bits
// without compression) as a 32-bit bitmap a memory context can select and
// StretchBlt copy from; null when there is none or it is damaged.
HBITMAP LoadBitmapA(HINSTANCE instance, const char* name);

// Bitmaps: one plane of 1, 4, 8, 16 (5-5-5), 24 or 32 bits (palette depths start with a
// grey ramp, so 1 bit is black and white). `bits`, when given, are rows from
// the top, each padded to 2 bytes.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
// BI_RGB rows of a known depth, zeroed, padded to 4 bytes; the colour table
// is taken from `info` with DIB_RGB_COLORS and starts black with
// DIB_PAL_COLORS. `*bits` receives the rows, which live as long as the
// bitmap. No file mapping sections.
HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset);
// Rows `start` to `start + lines` (in the layout `info` describes: from
// the bottom unless its height is negative) in BI_RGB at `info`'s depth,
// which must have the bitmap's width and height; the count copied, 0 on
// failure. With `bits` null only the header is filled in.
int GetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info,
              UINT usage);
int SetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, const void* bits,
              const BITMAPINFO* info, UINT usage);
// Colour table entries of the DIB section selected into a memory context;
// the count set.
UINT SetDIBColorTable(HDC hdc, UINT start, UINT count, const RGBQUAD* colours);
// A bitmap (scaled nearest-pixel to width x height unless they are 0) or an
// icon; LR_CREATEDIBSECTION makes a DIB section, LR_COPYDELETEORG deletes
// the original.
HANDLE CopyImage(HANDLE image, UINT type, int width, int height, UINT flags);

// Icons own copies of their colour bitmap and mask, and an icon's hot spot
// is its centre. GetIconInfo gives new copies, which the caller deletes.
BOOL GetIconInfo(HICON icon, ICONINFO* info);
// The size is the colour bitmap's; the mask's part outside it is dropped,
// and where the mask is smaller the icon is opaque.
HICON CreateIconIndirect(const ICONINFO* info);
BOOL DestroyIcon(HICON icon);
// The registered RT_GROUP_ICON resource: of its RT_ICON images (40-byte
// header of twice the height, 1, 4, 8, 24 or 32 bits, then the 1-bit mask)
// the one nearest 32 x 32, the deepest of those. Null when there is none or
// it is damaged, and for the system's own icons.
HICON LoadIconA(HINSTANCE instance, const char* name);

// Regions.
HRGN CreateRectRgn(int left, int top, int right, int bottom);
// Rectangles of RDH_RECTANGLES data `count` bytes long; `transform` must
// be null.
HRGN ExtCreateRegion(const void* transform, DWORD count, const RGNDATA* data);
// Sets `dest` to the combination of the two (`b` unused for RGN_COPY);
// the region type, or ERROR.
int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode);
BOOL PtInRegion(HRGN region, int x, int y);
// The bytes needed when `data` is null; `count` when it was enough, else 0.
DWORD GetRegionData(HRGN region, DWORD count, RGNDATA* data);
int GetRgnBox(HRGN region, RECT* box);

COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF SetBkColor(HDC hdc, COLORREF color);
int SetBkMode(HDC hdc, int mode);
int SetStretchBltMode(HDC hdc, int mode);

// The brush may be a system colour index + 1, as in window classes.
int FillRect(HDC hdc, const RECT* rect, HBRUSH brush);
// Clipped to `rect`; returns the height of the text drawn.
int DrawTextA(HDC hdc, const char* text, int count, RECT* rect, UINT format);
// The classic look's parts, in the system colours; window contexts only.
BOOL DrawEdge(HDC hdc, RECT* rect, UINT edge, UINT flags);
BOOL DrawFrameControl(HDC hdc, RECT* rect, UINT type, UINT state);
// Inverts every other pixel of the outline; drawn twice, it is gone.
BOOL DrawFocusRect(HDC hdc, const RECT* rect);
BOOL InvertRect(HDC hdc, const RECT* rect);
// A one-pixel outline.
int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush);
// The colour set, or CLR_INVALID outside the surface.
inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC hdc, int x, int y);
// The size of one line in the 8 x 13 font ("&" counts as a character).
BOOL GetTextExtentPoint32A(HDC hdc, const char* text, int count, SIZE* size);
// A system colour as a brush; it is the system's and is never deleted.
HBRUSH GetSysColorBrush(int index);

// Nearest-pixel copy between window contexts and memory contexts with a
// bitmap (SRCCOPY only); a palette bitmap takes the nearest colour.
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, DWORD rop);
// The same without scaling, clipped to both sides.
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
            DWORD rop);

} // namespace plat
