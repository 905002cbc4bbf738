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
#include <sys/mman.h>
#include <unistd.h>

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
    int openings = 0;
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

// What the process writes to stderr while it lives, caught in a file of
// memory, and passed on to stderr by PassOn. Where no such file can be
// made nothing is caught and the text goes out at once.
class StderrCatch {
public:
    StderrCatch() {
        std::fflush(stderr);
        m_Caught = memfd_create("x-opening", MFD_CLOEXEC);
        m_Saved = m_Caught >= 0 ? dup(STDERR_FILENO) : -1;
        if (m_Saved < 0 || dup2(m_Caught, STDERR_FILENO) < 0) {
            Close();
        }
    }
    ~StderrCatch() { PassOn(); }
    StderrCatch(const StderrCatch&) = delete;
    StderrCatch& operator=(const StderrCatch&) = delete;

    // Whether anything was written.
    bool PassOn() {
        if (m_Saved < 0) {
            return false;
        }
        std::fflush(stderr);
        dup2(m_Saved, STDERR_FILENO);
        bool written = false;
        char text[512];
        ssize_t got = 0;
        lseek(m_Caught, 0, SEEK_SET);
        while ((got = read(m_Caught, text, sizeof text)) > 0) {
            written = true;
            if (write(STDERR_FILENO, text, static_cast<size_t>(got)) < 0) {
                break;
            }
        }
        Close();
        return written;
    }

private:
    void Close() {
        for (int* fd : {&m_Caught, &m_Saved}) {
            if (*fd >= 0) {
                close(*fd);
            }
            *fd = -1;
        }
    }

    int m_Caught = -1;
    int m_Saved = -1;
};

} // namespace

bool XDisplayNamed() {
    const char* display = std::getenv("DISPLAY");
    const char* driver = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return display != nullptr && display[0] != '\0' &&
           (driver == nullptr || driver[0] == '\0' || SDL_strcasecmp(driver, "x11") == 0);
}

XOpening OpenNamedXDisplay() {
    XState& state = State();
    ++state.openings;
    if (state.refusals > 0) {
        --state.refusals;
        return XOpening::Busy;
    }
    // The reason a server gives for a refusal is written to stderr by Xlib
    // itself, which reports no more than the failure; a busy server drops
    // the connection and gives none.
    StderrCatch caught;
    errno = 0;
    Display* display = XOpenDisplay(nullptr);
    const int error = errno;
    const bool reasonGiven = caught.PassOn();
    if (display != nullptr) {
        XCloseDisplay(display);
        return XOpening::Opened;
    }
    return !reasonGiven && (error == EAGAIN || error == ECONNRESET) ? XOpening::Busy
                                                                    : XOpening::Refused;
}

void RefuseXDisplayOpening(int times) { State().refusals = std::max(times, 0); }

int XDisplayRefusalsLeft() { return State().refusals; }

int XDisplayOpenings() { return State().openings; }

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
