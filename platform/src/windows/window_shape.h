#pragma once

// A top-level window's region as the shape of its window on the display
// (window_shape.cpp).

#include "window_store.h"

namespace plat::detail {

// Shapes the display window to the window's region, or gives it its plain
// rectangle back when it has none; where the display cannot shape windows
// (not X11, or no Shape extension) it says so once and the region is only
// kept.
void ShapeDisplayWindow(const WindowRecord& window);

} // namespace plat::detail
