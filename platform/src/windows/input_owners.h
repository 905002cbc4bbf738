#pragma once

// The focus and capture windows as the rest of the layer sees them: queued
// input is addressed through them, and activation, hiding and destruction
// move them (focus_capture.cpp).

#include "message_queue.h"
#include "window_sync.h"

namespace plat::detail {

// Gives queued input its window as the focus and capture are now; false
// when nobody takes it.
bool AddressInput(MSG& msg, InputRoute route);

// After `active` (or no window) became the active one.
void FocusFollowsActivation(HWND active, Delivery delivery);
// The window inside the top-level window `top` (or `top` itself) that had
// the focus when the focus last left `top`, while it is there still; null
// when none is known.
HWND FocusLeftIn(HWND top);
// The window is being hidden or destroyed: a focus inside it moves to its
// parent, and a destroyed window gives up the capture.
void MoveInputAway(const WindowRecord& window, bool destroyed);
// Forgets every focus and capture (between tests).
void ResetInputOwners();

} // namespace plat::detail
