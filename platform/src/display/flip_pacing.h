#pragma once

// When a DirectDraw flip reaches the screen (flip_pacing.cpp).

#include "windows/window_store.h"

namespace plat::detail {

// Shows the window's surface for a flip: at the vertical blank where the
// display has one (a swap interval of 1 on the window's OpenGL context),
// else paced to the display's refresh rate on the platform's clock; at once
// when `immediate`. Without a window only the pace is kept.
void PresentFlip(WindowRecord* window, bool immediate);
// Forgets the last flip's time (between tests).
void ResetFlipPacing();

} // namespace plat::detail
