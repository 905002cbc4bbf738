#pragma once

// Which window a mouse message is for: the deepest visible window under
// the pointer, each asked with WM_NCHITTEST, so the frame's parts get
// non-client messages and transparent windows (group boxes) let the point
// through to the windows beneath.

#include "platform/queue.h"
#include "platform/window.h"
#include "window_store.h"

namespace plat::detail {

// A mouse message of the display for a top-level window, the point in what
// its display window shows (WM_SETCURSOR: its hit-test code still to find):
// it becomes the message for the window under the point, in that window's
// client coordinates, or the non-client message with the hit-test code and
// the point on screen; a second press soon after the first on the same spot
// is a double click for a class with CS_DBLCLKS. False when no window takes
// it (a disabled one).
bool RouteMouse(MSG& msg);

// The window under a point on screen, within the top-level window `root`,
// and its hit-test code.
struct MouseTarget {
    WindowPtr window;
    LRESULT hit = HTNOWHERE;
};
MouseTarget TargetAt(const WindowPtr& root, POINT screen);

// Forgets the last press (between tests).
void ResetMouseTargets();

} // namespace plat::detail
