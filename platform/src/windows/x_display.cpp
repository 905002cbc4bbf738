#include "x_display.h"

#include <SDL2/SDL.h>

// Xlib's macros (None, True, Bool...) stay inside this file.
#include <SDL2/SDL_syswm.h>

namespace plat::detail {
namespace {

struct XWindow {
    Display* display = nullptr;
    Window window = 0;
};

XWindow XWindowOf(SDL_Window* window) {
    if (window == nullptr) {
        return {};
    }
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return {};
    }
    return {info.info.x11.display, info.info.x11.window};
}

} // namespace

bool SetMappedOnX(SDL_Window* window, bool mapped) {
    const XWindow x = XWindowOf(window);
    if (x.display == nullptr) {
        return false;
    }
    if (mapped) {
        XMapRaised(x.display, x.window);
    } else {
        XUnmapWindow(x.display, x.window);
    }
    XFlush(x.display);
    return true;
}

} // namespace plat::detail
