#pragma once

// The window as the display itself has it. SDL records the size it asked
// for; a display without a window manager may never carry a full-screen
// request out, and the window then keeps its old size on screen.

#include <SDL2/SDL.h>

namespace plat::detail {

// Gives the window on the display the origin and size SDL believes it has,
// when the two differ; true when they agree afterwards. Windows that are
// not on an X display are taken as they are.
bool MatchDisplayWindow(SDL_Window* window);

} // namespace plat::detail
