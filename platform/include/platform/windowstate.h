#pragma once

// What the original platform keeps for each window beside its place and
// pixels: enabling, activation, minimised and maximised, the parent, the
// update area, dialog items and their tab order, scroll bars, the caret,
// window regions and files dropped on a window. The layer keeps the state
// and sends the messages that go with it; nothing of it is drawn (windows
// have no non-client area), and disabled windows get no keyboard or mouse
// input. A top-level window's region shapes its window on an X display.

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

// Scroll bars: a range and a position each, kept inside the range. A range
// other than (0, 0) shows the window's bar (WS_HSCROLL, WS_VSCROLL).
inline constexpr int SB_HORZ = 0;
inline constexpr int SB_VERT = 1;
inline constexpr int SB_CTL = 2;
inline constexpr int SB_BOTH = 3;
inline constexpr UINT ESB_ENABLE_BOTH = 0;
inline constexpr UINT ESB_DISABLE_LEFT = 1;
inline constexpr UINT ESB_DISABLE_RIGHT = 2;
inline constexpr UINT ESB_DISABLE_BOTH = 3;
BOOL SetScrollRange(HWND hwnd, int bar, int minimum, int maximum, BOOL redraw);
BOOL GetScrollRange(HWND hwnd, int bar, int* minimum, int* maximum);
// The earlier position.
int SetScrollPos(HWND hwnd, int bar, int position, BOOL redraw);
int GetScrollPos(HWND hwnd, int bar);
// False when the arrows were in that state already.
BOOL EnableScrollBar(HWND hwnd, UINT bar, UINT arrows);
BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show);

// The one caret of the thread: made hidden, shown and hidden by counts, gone
// with its window.
BOOL CreateCaret(HWND hwnd, HBITMAP bitmap, int width, int height);
BOOL DestroyCaret();
// `hwnd` must own the caret (null: whichever window does).
BOOL ShowCaret(HWND hwnd);
BOOL HideCaret(HWND hwnd);
BOOL SetCaretPos(int x, int y);
BOOL GetCaretPos(POINT* point);

// The window owns the region once it is set (the handle is gone); null
// removes it. A top-level window on an X display with the Shape extension
// takes the region's shape (null: its rectangle again); elsewhere the
// region is only kept, and one line says so. GetWindowRgn copies it into `region`: its type, or
// ERROR when the window has none.
int SetWindowRgn(HWND hwnd, HRGN region, BOOL redraw);
int GetWindowRgn(HWND hwnd, HRGN region);

// Windows have no menu bars: null.
HMENU GetMenu(HWND hwnd);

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
