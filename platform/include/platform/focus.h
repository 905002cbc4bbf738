#pragma once

// The keyboard focus and the mouse capture, one of each per thread.
//
// Key and character messages go to the focus window; without one they go
// to the active window as system keys (WM_SYSKEYDOWN, WM_SYSKEYUP,
// WM_SYSCHAR). The focus follows activation: a top-level window that
// becomes active gets it unless the focus already lies inside it (and not
// while it is minimised), a window being hidden or destroyed passes it to
// its parent, and the default procedure's WM_ACTIVATE takes it as well.
//
// While a window holds the capture it gets every mouse message of its
// thread's windows, in its own client coordinates, also where the pointer
// is outside it (on a real display the pointer is captured as well). The
// wheel goes to the focus window. Input is addressed when the queue is read,
// so a focus or capture taken while handling one message applies to the
// next.

#include "platform/windowtypes.h"

namespace plat {

inline constexpr UINT WM_SETFOCUS = 0x0007;
inline constexpr UINT WM_KILLFOCUS = 0x0008;
inline constexpr UINT WM_CAPTURECHANGED = 0x0215;

// WM_KILLFOCUS to the old window (wParam the new), then WM_SETFOCUS to the
// new one (wParam the old); a window of an inactive top-level activates it
// first. Returns the old focus; null for a window that is gone
// (ERROR_INVALID_WINDOW_HANDLE), of another thread (ERROR_ACCESS_DENIED),
// disabled or minimised, or with such an ancestor. Null removes the focus.
HWND SetFocus(HWND hwnd);
HWND GetFocus();

// The old capture window, which gets WM_CAPTURECHANGED (lParam the new);
// null fails as SetFocus does. Null releases the capture.
HWND SetCapture(HWND hwnd);
HWND GetCapture();
// WM_CAPTURECHANGED (lParam null) to the window that held it.
BOOL ReleaseCapture();

} // namespace plat
