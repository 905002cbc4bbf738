#pragma once

// The mouse cursor. The arrow can be loaded before SDL runs; showing,
// hiding and confining the pointer take effect once a window exists.

#include "platform/windowtypes.h"

namespace plat {

inline constexpr IntResource IDC_ARROW{32512};

// Only the system arrow exists.
HCURSOR LoadCursorA(HINSTANCE instance, const char* name);
// Null hides the pointer; returns the cursor set before.
HCURSOR SetCursor(HCURSOR cursor);
// Confines the pointer to a screen rectangle; null frees it.
BOOL ClipCursor(const RECT* rect);
BOOL GetClipCursor(RECT* rect);
// Screen coordinates of the last known pointer position.
BOOL GetCursorPos(POINT* point);

} // namespace plat
