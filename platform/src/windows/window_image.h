#pragma once

// What the display shows of a top-level window: the part of the frame the
// layer draws, the client area, the caret, and the visible children on top
// in creation order, each within its parent's client area.

#include "gdi/surface.h"
#include "window_store.h"

namespace plat::detail {

// The window's drawn rectangle as a picture.
Surface ComposeImage(const WindowRecord& root);

// The top-level window a window belongs to (itself for a top-level one).
WindowPtr RootOf(const WindowRecord& window);

// Puts the root of `window` on the display again: through the surface
// unless a renderer claimed it; over a claimed window only the frame, as at
// its next SwapBuffers.
void PresentWindow(const WindowRecord& window);

} // namespace plat::detail
