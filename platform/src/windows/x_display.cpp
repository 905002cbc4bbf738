#include "x_display.h"

#include "system/diagnostics.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>

#include <poll.h>

// Xlib's macros (None, True, Bool...) stay inside this file.
#include <SDL2/SDL_syswm.h>

namespace plat::detail {
namespace {

// An error arrives within a round trip of the request that caused it, so
// the windows destroyed most recently are the ones it can be about.
constexpr size_t kGoneWindowsKept = 256;

struct XState {
    XErrorHandler replaced = nullptr;
    bool watching = false;
    std::deque<XID> gone;
    int refusals = 0;
};

XState& State() {
    static auto* state = new XState;
    return *state;
}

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

bool IsGone(XID id) {
    const std::deque<XID>& gone = State().gone;
    return std::find(gone.begin(), gone.end(), id) != gone.end();
}

// A request may still name a window after the layer destroyed it (one
// sent on another connection that the server takes later): that error is
// told and the program goes on. Every other error goes where it went.
int OnXError(Display* display, XErrorEvent* error) {
    if (!IsGone(error->resourceid)) {
        const XErrorHandler replaced = State().replaced;
        return replaced != nullptr ? replaced(display, error) : 0;
    }
    char text[80] = {};
    XGetErrorText(display, error->error_code, text, sizeof text);
    char cause[48];
    std::snprintf(cause, sizeof cause, "x-error-gone %d %d", error->request_code,
                  error->error_code);
    DiagnoseOnce(cause, "X error %s of request %d about window 0x%lx, which is gone; going on",
                 text, error->request_code, error->resourceid);
    return 0;
}

} // namespace

bool XDisplayNamed() {
    const char* display = std::getenv("DISPLAY");
    const char* driver = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return display != nullptr && display[0] != '\0' &&
           (driver == nullptr || driver[0] == '\0' || SDL_strcasecmp(driver, "x11") == 0);
}

bool NamedXDisplayOpens() {
    XState& state = State();
    if (state.refusals > 0) {
        --state.refusals;
        errno = EAGAIN;
        return false;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return false;
    }
    XCloseDisplay(display);
    return true;
}

void RefuseXDisplayOpening(int times) { State().refusals = std::max(times, 0); }

int XDisplayRefusalsLeft() { return State().refusals; }

void WatchXErrors() {
    XState& state = State();
    const char* driver = SDL_GetCurrentVideoDriver();
    if (state.watching || driver == nullptr || std::strcmp(driver, "x11") != 0) {
        return;
    }
    state.replaced = XSetErrorHandler(OnXError);
    state.watching = true;
}

void NoteDisplayWindowGone(SDL_Window* window) {
    XState& state = State();
    const XWindow x = state.watching ? XWindowOf(window) : XWindow{};
    if (x.window == 0) {
        return;
    }
    state.gone.push_back(x.window);
    if (state.gone.size() > kGoneWindowsKept) {
        state.gone.pop_front();
    }
}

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

bool WaitOnXConnection(SDL_Window* window, int ms) {
    Display* display = XWindowOf(window).display;
    if (display == nullptr) {
        return false;
    }
    // Events Xlib has read already are in its queue, not on the connection.
    if (XEventsQueued(display, QueuedAfterFlush) == 0) {
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        poll(&connection, 1, ms);
    }
    return true;
}

} // namespace plat::detail
