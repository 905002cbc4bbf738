#include "x_display.h"

#include "system/diagnostics.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <thread>

#include <poll.h>
#include <sched.h>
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

// What one opening of the display met, and what Xlib wrote to stderr
// meanwhile: the server's reason for a refusal, which Xlib reports no
// other way than there.
struct XAttempt {
    bool opened = false;
    int error = 0;
    std::string written;
};

// Points this thread's stderr at a file of memory, on a table of open
// files of the thread's own, so that what other threads write meanwhile
// goes where it went; -1 where that cannot be, and nothing is caught.
int CatchThisThreadsStderr() {
    if (unshare(CLONE_FILES) != 0) {
        return -1;
    }
    const int caught = memfd_create("x-opening", MFD_CLOEXEC);
    if (caught >= 0 && dup2(caught, STDERR_FILENO) < 0) {
        close(caught);
        return -1;
    }
    return caught;
}

std::string ReadFromStart(int fd) {
    std::string text;
    char chunk[512];
    ssize_t got = 0;
    lseek(fd, 0, SEEK_SET);
    while ((got = read(fd, chunk, sizeof chunk)) > 0) {
        text.append(chunk, static_cast<size_t>(got));
    }
    return text;
}

// Opens the display and closes it again on a thread of its own, whose
// files (the connection, the caught stderr) end with it.
XAttempt AttemptOpening() {
    XAttempt attempt;
    std::thread([&attempt] {
        const int caught = CatchThisThreadsStderr();
        errno = 0;
        Display* display = XOpenDisplay(nullptr);
        attempt.error = errno;
        attempt.opened = display != nullptr;
        if (display != nullptr) {
            XCloseDisplay(display);
        }
        if (caught >= 0) {
            attempt.written = ReadFromStart(caught);
        }
    }).join();
    return attempt;
}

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
    // A busy server drops the connection and gives no reason.
    const XAttempt attempt = AttemptOpening();
    if (!attempt.written.empty()) {
        std::fwrite(attempt.written.data(), 1, attempt.written.size(), stderr);
    }
    if (attempt.opened) {
        return XOpening::Opened;
    }
    return attempt.written.empty() && (attempt.error == EAGAIN || attempt.error == ECONNRESET)
               ? XOpening::Busy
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
