#pragma once

// Full screen and the display's modes (display_modes.cpp).

#include "windows/window_store.h"

namespace plat::detail {

// The window, when it has one on the display.
WindowPtr DisplayWindowOf(HWND hwnd);

// Desktop full screen on or off, as SetFullscreen does.
bool DesktopFullscreen(HWND hwnd, bool on);
// Switches the display of the window to its mode nearest width x height,
// when it has one of that very size, and puts the window in full screen
// on it; false (saying so once) when it has none.
bool SwitchDisplayMode(HWND hwnd, int width, int height);
// The window back from full screen, and the display back to the desktop's
// mode.
bool LeaveFullscreen(HWND hwnd);
// The refresh rate of the window's display in Hz; 60 where the display
// does not say.
int RefreshRate(HWND hwnd);

} // namespace plat::detail
