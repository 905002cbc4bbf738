#pragma once

// The menu loop of a window's bar (TrackPopupMenu is its other way in).

#include "platform/windowtypes.h"

namespace plat::detail {

// Tracks the window's bar until an item is chosen, which is then posted as
// WM_COMMAND, or the menus close: from a press at `screen`, or from the
// keyboard, at the bar item whose mnemonic is `letter` (0: the first item,
// selected but not opened).
void TrackMenuBar(HWND hwnd, bool byMouse, POINT screen, char letter);
// A menu loop is running.
bool MenuTracking();

} // namespace plat::detail
