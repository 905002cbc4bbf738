#pragma once

// The icon a window shows on the display: its class's, or the one
// WM_SETICON gave it (window_icon.cpp).

#include "window_store.h"

namespace plat::detail {

// Puts the window's icon on its display window, if it has both.
void ShowWindowIcon(WindowRecord& window);
// The default procedure's WM_SETICON (the old icon of that kind) and
// WM_GETICON.
LRESULT SetIconMessage(WindowRecord& window, WPARAM kind, HICON icon);
LRESULT GetIconMessage(const WindowRecord& window, WPARAM kind);
// The window is gone.
void ForgetWindowIcons(HWND hwnd);
// Forgets every window's icons (between tests).
void ResetWindowIcons();

} // namespace plat::detail
