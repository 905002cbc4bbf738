#pragma once

#include "window_store.h"

namespace plat::detail {

// Puts the window's surface on screen through its OpenGL context, unless a
// renderer has claimed the window. Best effort: without OpenGL nothing shows.
void ShowSurface(WindowRecord& window);

} // namespace plat::detail
