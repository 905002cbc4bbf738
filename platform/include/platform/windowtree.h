#pragma once

// Child windows by control id, window order, window texts, deferred
// positioning, waiting for input and the update lock. Focus, capture and
// timers come with it; dialogs (platform/dialog.h) and message boxes
// (platform/messagebox.h) are the controls' and have headers of their own.

#include "platform/focus.h"
#include "platform/queue.h"
#include "platform/timers.h"
#include "platform/window.h"

namespace plat {

inline constexpr UINT WM_SETTEXT = 0x000C;
inline constexpr UINT WM_GETTEXT = 0x000D;

// GetWindow relations.
inline constexpr UINT GW_HWNDFIRST = 0;
inline constexpr UINT GW_HWNDLAST = 1;
inline constexpr UINT GW_HWNDNEXT = 2;
inline constexpr UINT GW_HWNDPREV = 3;
inline constexpr UINT GW_OWNER = 4;
inline constexpr UINT GW_CHILD = 5;

// The first child of `dialog` whose control id (the menu argument of a
// WS_CHILD window) is `id`; null when none.
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND hwnd);
// Siblings in creation order; GW_CHILD the first child, GW_OWNER a popup's
// owner.
HWND GetWindow(HWND hwnd, UINT relation);
using WNDENUMPROC = BOOL (*)(HWND hwnd, LPARAM lParam);
// The live top-level windows in creation order, until the callback gives
// FALSE.
BOOL EnumWindows(WNDENUMPROC callback, LPARAM lParam);

// Through WM_SETTEXT, WM_GETTEXT and WM_GETTEXTLENGTH, which the default
// procedure answers from the window's title.
BOOL SetWindowTextA(HWND hwnd, const char* text);
int GetWindowTextA(HWND hwnd, char* buffer, int size);
int GetWindowTextLengthA(HWND hwnd);
BOOL SetDlgItemTextA(HWND dialog, int id, const char* text);

// Deferred positioning: the moves are kept and applied in the order they
// were given when the batch ends.
struct HDWP__;
using HDWP = HDWP__*;
HDWP BeginDeferWindowPos(int count);
HDWP DeferWindowPos(HDWP batch, HWND hwnd, HWND insertAfter, int x, int y, int width, int height,
                    UINT flags);
BOOL EndDeferWindowPos(HDWP batch);

// Waiting for input without handles.
inline constexpr DWORD QS_ALLINPUT = 0x04FF;
inline constexpr DWORD WAIT_OBJECT_0 = 0;
inline constexpr DWORD WAIT_TIMEOUT = 258;
inline constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
inline constexpr DWORD INFINITE = 0xFFFFFFFF;
// WAIT_OBJECT_0 + count as soon as a message waits, else WAIT_TIMEOUT after
// `ms` (slices through Sleep, so the fake clock moves instead of time
// passing). Handles are not offered: a count above 0 gives WAIT_FAILED.
DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD ms,
                                DWORD wakeMask);
// No message filters exist: FALSE.
BOOL CallMsgFilterA(MSG* msg, int code);

// Holds back the painting of `hwnd` and its children until
// LockWindowUpdate (null): no WM_PAINT, and drawing through their contexts
// stays off the screen; the area invalidated or drawn meanwhile is painted
// after the unlock. One window at a time: while one is locked, locking
// fails.
BOOL LockWindowUpdate(HWND hwnd);

} // namespace plat
