#pragma once

// What the layer asks of an X display itself, beside SDL: mapping a window
// without moving the keyboard focus. Where video does not run on X each
// answers that it did nothing (x_display.cpp).

struct SDL_Window;

namespace plat::detail {

// Maps or unmaps the window on its X display without SDL, which on a
// display without a window manager gives every window it shows the
// keyboard focus; false when the window has no X window.
bool SetMappedOnX(SDL_Window* window, bool mapped);

} // namespace plat::detail
