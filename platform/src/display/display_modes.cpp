/*
 * Moves a window's SDL counterpart in and out of full screen and reports the display's refresh
 * rate. Each entry point turns a handle into a window record with an SDL window; the three that
 * change the screen then go through ApplyFullscreen, which saves the windowed geometry on the way
 * in and puts it back on the way out. SwitchDisplayMode takes only an exact size, and its false
 * result lets a caller fall back on DesktopFullscreen.
 */
#include "display_modes.h"

#include "display_window.h"
#include "platform/test.h"
#include "system/diagnostics.h"
#include "windows/geometry.h"
#include "windows/window_store.h"
#include "windows/window_sync.h"

#include <SDL2/SDL.h>

#include <algorithm>

namespace plat::detail {
namespace {

// Stands in when there is no window or the display does not tell its rate.
constexpr int kUnknownRefreshHz = 60;

// `flags` is SDL's full-screen kind, or 0 for a window.
bool ApplyFullscreen(const WindowPtr& window, Uint32 flags) {
    const bool on = flags != 0;
    // Saved only when coming from a window; changing from one full-screen kind to the other would
    // otherwise overwrite it with the full-screen size.
    if (on && !window->fullscreen) {
        const RECT drawn = DrawnRect(*window);
        window->windowedOrigin = {drawn.left, drawn.top};
        window->windowedClient = {drawn.right - drawn.left, drawn.bottom - drawn.top};
    }
    if (SDL_SetWindowFullscreen(window->sdl, flags) != 0) {
        DiagnoseOnce("fullscreen", "SetFullscreen: %s", SDL_GetError());
        return false;
    }
    // `fullscreen` still holds the previous state here, so it may only be updated after this test.
    if (!on && window->fullscreen) {
        // Not every display puts the window back by itself.
        SDL_SetWindowSize(window->sdl, std::max<LONG>(window->windowedClient.cx, 1),
                          std::max<LONG>(window->windowedClient.cy, 1));
        SDL_SetWindowPosition(window->sdl, window->windowedOrigin.x, window->windowedOrigin.y);
    }
    window->fullscreen = on;
    // Without a window manager the request changes SDL's idea of the
    // window, not the window: the renderer would draw for a size the
    // screen does not show.
    MatchDisplayWindow(window->sdl);
    // The display may report the new geometry later or never; take it now.
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    SDL_GetWindowPosition(window->sdl, &x, &y);
    SDL_GetWindowSize(window->sdl, &width, &height);
    AdoptDisplayGeometry(window, {x, y}, {width, height});
    return true;
}

} // namespace

// A record without an SDL window counts as no window, so callers need just one null check.
WindowPtr DisplayWindowOf(HWND hwnd) {
    WindowPtr window = FindWindowRecord(hwnd);
    return window != nullptr && window->sdl != nullptr ? window : nullptr;
}

bool DesktopFullscreen(HWND hwnd, bool on) {
    const WindowPtr window = DisplayWindowOf(hwnd);
    return window != nullptr && ApplyFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

bool SwitchDisplayMode(HWND hwnd, int width, int height) {
    const WindowPtr window = DisplayWindowOf(hwnd);
    const int display = window != nullptr ? SDL_GetWindowDisplayIndex(window->sdl) : -1;
    if (display < 0) {
        return false;
    }
    // Any pixel format: the page's depth is the emulation's.
    const SDL_DisplayMode wanted{0, width, height, 0, nullptr};
    SDL_DisplayMode closest{};
    // SDL may answer with a larger mode, such as 800 x 600 for 640 x 480; anything but the exact
    // size is refused.
    if (SDL_GetClosestDisplayMode(display, &wanted, &closest) == nullptr || closest.w != width ||
        closest.h != height) {
        DiagnoseOnce("display-mode",
                     "SetDisplayMode: the display has no %d x %d mode; the page covers the "
                     "desktop instead",
                     width, height);
        return false;
    }
    // Chosen before entering full screen, because SDL uses the window's stored mode when it
    // switches.
    if (SDL_SetWindowDisplayMode(window->sdl, &closest) != 0) {
        DiagnoseOnce("display-mode-set", "SetDisplayMode: %s", SDL_GetError());
        return false;
    }
    return ApplyFullscreen(window, SDL_WINDOW_FULLSCREEN);
}

bool LeaveFullscreen(HWND hwnd) {
    const WindowPtr window = DisplayWindowOf(hwnd);
    return window != nullptr && ApplyFullscreen(window, 0);
}

int RefreshRate(HWND hwnd) {
    const WindowPtr window = DisplayWindowOf(hwnd);
    const int display = window != nullptr ? SDL_GetWindowDisplayIndex(window->sdl) : -1;
    SDL_DisplayMode mode{};
    // SDL gives a rate of 0 when it is unknown.
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0 || mode.refresh_rate <= 0) {
        return kUnknownRefreshHz;
    }
    return mode.refresh_rate;
}

} // namespace plat::detail

namespace plat::test {

FullScreen FullScreenOf(HWND hwnd) {
    const detail::WindowPtr window = detail::DisplayWindowOf(hwnd);
    const Uint32 flags = window != nullptr ? SDL_GetWindowFlags(window->sdl) : 0;
    // The desktop flag contains the plain full-screen bit, so it is compared whole and tested
    // first; otherwise desktop full screen would pass for a mode switch.
    if ((flags & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP) {
        return FullScreen::Desktop;
    }
    return (flags & SDL_WINDOW_FULLSCREEN) != 0 ? FullScreen::DisplayMode : FullScreen::Windowed;
}

} // namespace plat::test
