/*
 * Brings a window's size on the X server in line with the size SDL has on record.
 * MatchDisplayWindow reads both, sends its own move and resize through Xlib when they differ, and
 * asks the server again before it answers. A window that still keeps another size is reported
 * once.
 */
#include "display_window.h"

#include "system/diagnostics.h"

// Xlib's macros (None, True, Bool...) stay inside this file.
#include <SDL2/SDL_syswm.h>

namespace plat::detail {
namespace {

struct DisplaySize {
    int width;
    int height;
    bool operator==(const DisplaySize&) const = default;
};

// Asks the server, after every request sent so far has reached it.
bool SizeOnServer(Display* display, Window xwindow, DisplaySize& size) {
    XSync(display, False);
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, xwindow, &attributes) == 0) {
        return false;
    }
    size = {attributes.width, attributes.height};
    return true;
}

} // namespace

bool MatchDisplayWindow(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL fills the info only for a caller that states the version it was compiled against.
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return true;
    }
    Display* display = info.info.x11.display;
    const Window xwindow = info.info.x11.window;
    DisplaySize wanted{};
    SDL_GetWindowSize(window, &wanted.width, &wanted.height);
    DisplaySize real{};
    if (!SizeOnServer(display, xwindow, real)) {
        return false;
    }
    if (real == wanted) {
        return true;
    }
    int x = 0;
    int y = 0;
    SDL_GetWindowPosition(window, &x, &y);
    // This goes past SDL straight to the server, so SDL's record, the source of these values,
    // stays unchanged.
    XMoveResizeWindow(display, xwindow, x, y, static_cast<unsigned>(wanted.width),
                      static_cast<unsigned>(wanted.height));
    // A server that cannot be asked counts as a mismatch too.
    if (SizeOnServer(display, xwindow, real) && real == wanted) {
        return true;
    }
    DiagnoseOnce("display-size", "the display keeps the window at %d x %d, not %d x %d", real.width,
                 real.height, wanted.width, wanted.height);
    return false;
}

} // namespace plat::detail
