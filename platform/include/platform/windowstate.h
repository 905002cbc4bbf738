#pragma once

// What the original platform keeps for each window beside its place and
// pixels: enabling, activation, minimised and maximised, the parent, the
// update area, dialog items and their tab order, scroll bars, the caret,
// window regions and files dropped on a window. The layer keeps the state
// and sends the messages that go with it; scroll bars are drawn in the
// window's frame and the caret over its client area, a region does not
// shape the window, and disabled windows get no keyboard or mouse input.

#include "platform/gdi.h"
#include "platform/window.h"

namespace plat {

inline constexpr UINT WM_ENABLE = 0x000A;
inline constexpr UINT WM_DROPFILES = 0x0233;

inline constexpr DWORD WS_DISABLED = 0x08000000;
inline constexpr DWORD WS_VSCROLL = 0x00200000;
inline constexpr DWORD WS_HSCROLL = 0x00100000;
inline constexpr DWORD WS_TABSTOP = 0x00010000;
inline constexpr DWORD WS_EX_ACCEPTFILES = 0x00000010;

// The earlier state: nonzero when the window was disabled. WM_ENABLE when
// it changes.
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL IsWindowEnabled(HWND hwnd);

// Top-level windows only: WM_ACTIVATE to the old and the new one. The
// foreground window is the active one; bringing a window forward raises it
// on the display as well.
HWND SetActiveWindow(HWND hwnd);
HWND GetForegroundWindow();
BOOL SetForegroundWindow(HWND hwnd);
BOOL BringWindowToTop(HWND hwnd);

BOOL IsIconic(HWND hwnd);
BOOL IsZoomed(HWND hwnd);
// Minimises a top-level window (WM_SIZE with SIZE_MINIMIZED).
BOOL CloseWindow(HWND hwnd);

// A child window moves to another parent, keeping its place in the parent's
// client area; the old parent, or null. Windows never change between child
// and top-level here, and a window cannot become its own descendant.
HWND SetParent(HWND hwnd, HWND parent);

// The box that needs painting; with `erase` a pending erase is done now
// (WM_ERASEBKGND). False when nothing needs painting.
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase);

// The message to the dialog's item `id`; 0 when there is none.
LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam);
// The visible, enabled WS_TABSTOP child after (before) `control` in
// creation order, wrapping round; the first (last) for a null control.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);

// Scroll bars: a range, a page and a position each, the position kept
// within the range less the page. A bar shows (WS_HSCROLL, WS_VSCROLL, and
// the client area shrinks by it) while it can scroll, and disabled when it
// cannot with SIF_DISABLENOSCROLL. The mouse on a bar sends WM_HSCROLL and
// WM_VSCROLL to its window: a held arrow or page area again and again while
// it is held, the dragged thumb SB_THUMBTRACK, and SB_ENDSCROLL when the
// button goes up.
inline constexpr int SB_HORZ = 0;
inline constexpr int SB_VERT = 1;
inline constexpr int SB_CTL = 2;
inline constexpr int SB_BOTH = 3;
inline constexpr UINT ESB_ENABLE_BOTH = 0;
inline constexpr UINT ESB_DISABLE_LEFT = 1;
inline constexpr UINT ESB_DISABLE_RIGHT = 2;
inline constexpr UINT ESB_DISABLE_BOTH = 3;

inline constexpr UINT WM_HSCROLL = 0x0114;
inline constexpr UINT WM_VSCROLL = 0x0115;
// The low word of their wParam; the high word is the position with
// SB_THUMBTRACK and SB_THUMBPOSITION.
inline constexpr WORD SB_LINEUP = 0;
inline constexpr WORD SB_LINELEFT = 0;
inline constexpr WORD SB_LINEDOWN = 1;
inline constexpr WORD SB_LINERIGHT = 1;
inline constexpr WORD SB_PAGEUP = 2;
inline constexpr WORD SB_PAGELEFT = 2;
inline constexpr WORD SB_PAGEDOWN = 3;
inline constexpr WORD SB_PAGERIGHT = 3;
inline constexpr WORD SB_THUMBPOSITION = 4;
inline constexpr WORD SB_THUMBTRACK = 5;
inline constexpr WORD SB_TOP = 6;
inline constexpr WORD SB_BOTTOM = 7;
inline constexpr WORD SB_ENDSCROLL = 8;

inline constexpr UINT SIF_RANGE = 0x0001;
inline constexpr UINT SIF_PAGE = 0x0002;
inline constexpr UINT SIF_POS = 0x0004;
inline constexpr UINT SIF_DISABLENOSCROLL = 0x0008;
inline constexpr UINT SIF_TRACKPOS = 0x0010;
inline constexpr UINT SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;
struct SCROLLINFO {
    UINT cbSize;
    UINT fMask;
    int nMin;
    int nMax;
    UINT nPage;
    int nPos;
    int nTrackPos; // where the thumb is while it is dragged
};
// The position after the change.
int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw);
BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info);
BOOL SetScrollRange(HWND hwnd, int bar, int minimum, int maximum, BOOL redraw);
BOOL GetScrollRange(HWND hwnd, int bar, int* minimum, int* maximum);
// The earlier position.
int SetScrollPos(HWND hwnd, int bar, int position, BOOL redraw);
int GetScrollPos(HWND hwnd, int bar);
// False when the arrows were in that state already.
BOOL EnableScrollBar(HWND hwnd, UINT bar, UINT arrows);
BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show);

// The one caret of the thread: made hidden, shown and hidden by counts, gone
// with its window. It is drawn inverted over its window's client area and
// blinks on a timer; BeginPaint hides it until EndPaint. A width or height
// of 0 is one pixel; the bitmap is not used.
BOOL CreateCaret(HWND hwnd, HBITMAP bitmap, int width, int height);
BOOL DestroyCaret();
// `hwnd` must own the caret (null: whichever window does).
BOOL ShowCaret(HWND hwnd);
BOOL HideCaret(HWND hwnd);
BOOL SetCaretPos(int x, int y);
BOOL GetCaretPos(POINT* point);
// Half a blink, 530 ms at first.
BOOL SetCaretBlinkTime(UINT ms);
UINT GetCaretBlinkTime();

// The window owns the region once it is set (the handle is gone); null
// removes it. GetWindowRgn copies it into `region`: its type, or ERROR when
// the window has none.
int SetWindowRgn(HWND hwnd, HRGN region, BOOL redraw);
int GetWindowRgn(HWND hwnd, HRGN region);

// A window that accepts files (WS_EX_ACCEPTFILES) gets the files dropped on
// it from the display as one WM_DROPFILES, wParam an HDROP.
struct HDROP__;
using HDROP = HDROP__*;
void DragAcceptFiles(HWND hwnd, BOOL accept);
// With index 0xFFFFFFFF the count of files; else the name's length, copied
// (cut and terminated) when a buffer is given.
UINT DragQueryFileA(HDROP drop, UINT index, char* buffer, UINT size);
// The pointer's client position when the files were dropped.
BOOL DragQueryPoint(HDROP drop, POINT* point);
void DragFinish(HDROP drop);

} // namespace plat
