#pragma once

// The memory of the windows' surfaces. Each is cut to what the display can
// show (geometry.h) and all of them together stay within kSurfaceBudgetBytes, so no
// size a caller or a dialog template gives makes the layer ask for
// gigabytes; what does not fit is refused before anything is asked of the
// system, because a request that would merely succeed under overcommit
// could still end the process when its pages are touched.

#include "window_store.h"

#include <cstdint>

namespace plat::detail {

// Room for two full-screen windows on the widest displays (an 8K client
// area holds 127 MiB, the largest display mode 64 MiB) and for thousands of
// controls; the seams of platform/windowtest.h may lower it.
inline constexpr uint64_t kSurfaceBudgetBytes = uint64_t{256} << 20;

// Sizes the window's surface for its client area. False, with one line
// and the surface as it was, when that does not fit what is left of the
// budget or the memory.
bool FitSurface(WindowRecord& window, const char* caller);
// The window has left the store: its surface's memory goes back.
void ReleaseSurface(WindowRecord& window);

} // namespace plat::detail
