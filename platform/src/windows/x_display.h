#pragma once

// What the layer asks of an X display itself, beside SDL: opening the
// display that DISPLAY names, waiting on SDL's connection to it, mapping a
// window without moving the keyboard focus, and an error handler that
// knows the windows the layer destroyed. Where video does not run on X
// each answers that it did nothing (x_display.cpp).

struct SDL_Window;

namespace plat::detail {

// Whether starting SDL video opens the X display DISPLAY names: it is set,
// and the video driver asked for is x11 or none.
bool XDisplayNamed();
// What opening that display and closing it again met: a server that took
// the connection; one too busy to answer it, which drops it (EAGAIN or a
// reset) and takes it a moment later; or a refusal that stays (the server
// answered with its reason, authorization say, or no server is there).
enum class XOpening { Opened, Busy, Refused };
XOpening OpenNamedXDisplay();
// The next `times` openings by OpenNamedXDisplay fail as a busy server
// drops them, for the tests.
void RefuseXDisplayOpening(int times);
int XDisplayRefusalsLeft();
// How many openings OpenNamedXDisplay has made in the process.
int XDisplayOpenings();

// Once video runs on an X display: the layer's handler takes the place of
// the error handler in force and passes it every error that does not
// concern a window the layer destroyed.
void WatchXErrors();
// Before SDL destroys the window: errors about its X window that arrive
// later concern a window that is gone.
void NoteDisplayWindowGone(SDL_Window* window);

// Maps or unmaps the window on its X display without SDL, which on a
// display without a window manager gives every window it shows the
// keyboard focus; false when the window has no X window.
bool SetMappedOnX(SDL_Window* window, bool mapped);

// Waits at most `ms` for the X connection `window` is shown on to have
// something to read, which the next SDL poll delivers; false when the
// window has no X connection.
bool WaitOnXConnection(SDL_Window* window, int ms);

} // namespace plat::detail
