#include "video.h"

#include "cursor_state.h"
#include "desktop.h"
#include "system/diagnostics.h"
#include "window_store.h"
#include "x_display.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdlib>
#include <string_view>
#include <thread>

#ifdef QUARNEL_SANITIZERS
#include <dlfcn.h>
#include <link.h>
#endif

namespace plat::detail {
namespace {

#ifdef QUARNEL_SANITIZERS
int Pin(dl_phdr_info* info, size_t, void*) {
    if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0') {
        dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
    return 0;
}
#endif

// A busy X server drops new connections for a moment, and neither Xlib
// nor SDL tries again: a display that DISPLAY names is given about a second
// to take one.
constexpr auto kDisplayPatience = std::chrono::seconds(1);
constexpr auto kDisplayRetryPause = std::chrono::milliseconds(20);

enum class VideoState { NotStarted, Running, Failed, ShutDown };

struct Video {
    VideoState state = VideoState::NotStarted;
    uint32_t wakeType = 0;
    bool glLoaded = false;
};

Video& TheVideo() {
    static Video video;
    return video;
}

void SetContextAttributes() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
}

void ShutDownAtExit() {
    Video& video = TheVideo();
    if (video.state != VideoState::Running) {
        return;
    }
    DiscardAllWindows();
    ReleasePresentingContext();
    ReleaseSdlCursors();
    SDL_StopTextInput();
    if (video.glLoaded) {
        SDL_GL_UnloadLibrary();
    }
    SDL_Quit();
    video.state = VideoState::ShutDown;
}

// Each try on a named X display opens it first, so that SDL's own opening
// meets a server that takes connections; after the patience SDL decides.
// A display that refuses for another reason than being busy is not tried
// again, nor by SDL, which would only be refused (and told why) once more.
bool InitVideoSubsystem() {
    const auto giveUp = std::chrono::steady_clock::now() + kDisplayPatience;
    while (XDisplayNamed() && std::chrono::steady_clock::now() < giveUp) {
        const XOpening opening = OpenNamedXDisplay();
        if (opening == XOpening::Refused) {
            SDL_SetError("the X display %s refuses the connection", std::getenv("DISPLAY"));
            return false;
        }
        if (opening == XOpening::Opened && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            return true;
        }
        std::this_thread::sleep_for(kDisplayRetryPause);
    }
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

bool DriverAsked() {
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return asked != nullptr && asked[0] != '\0';
}

// Without a driver asked for, SDL falls back on one that shows nothing
// when no display is named or the one named does not open; the program
// would then run unseen instead of saying it cannot start. Programs meant
// to run without a display ask for that driver by name.
bool FellBackFromTheDesktop() {
    const char* current = SDL_GetCurrentVideoDriver();
    const std::string_view driver = current != nullptr ? current : "";
    return !DriverAsked() && (driver == "offscreen" || driver == "dummy");
}

bool Start(Video& video) {
    // Termination signals keep their default meaning; closing the window is
    // the way to ask the program to quit.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A closed window gets WM_CLOSE of its own; no second request from SDL.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // A click that gives a window the keyboard is still a click, as on the
    // original platform: the first click into a popup menu or a dialog
    // counts.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (!DriverAsked() && !DesktopNamed()) {
        DiagnoseOnce("video-start", "cannot start SDL video: no display is named (DISPLAY and "
                                    "WAYLAND_DISPLAY are unset)");
        return false;
    }
    if (!InitVideoSubsystem()) {
        DiagnoseOnce("video-start", "cannot start SDL video: %s", SDL_GetError());
        return false;
    }
    if (FellBackFromTheDesktop()) {
        const char* display = std::getenv("DISPLAY");
        DiagnoseOnce("video-start", "cannot start SDL video: the display %s does not open",
                     display != nullptr && display[0] != '\0' ? display : "of WAYLAND_DISPLAY");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    WatchXErrors();
    SetContextAttributes();
    // Loaded once for the process; otherwise SDL loads and unloads the
    // OpenGL driver with every window.
    video.glLoaded = SDL_GL_LoadLibrary(nullptr) == 0;
    if (video.glLoaded) {
        KeepDriverLoaded();
    } else {
        DiagnoseOnce("gl-library", "no OpenGL: %s", SDL_GetError());
    }
    video.wakeType = SDL_RegisterEvents(1);
    SDL_StartTextInput();
    std::atexit(ShutDownAtExit);
    return true;
}

} // namespace

bool EnsureVideo() {
    Video& video = TheVideo();
    if (video.state == VideoState::NotStarted) {
        video.state = Start(video) ? VideoState::Running : VideoState::Failed;
        if (video.state == VideoState::Running) {
            ApplyCursorVisibility();
        }
    }
    return video.state == VideoState::Running;
}

bool VideoRunning() { return TheVideo().state == VideoState::Running; }

bool VideoShutDown() { return TheVideo().state == VideoState::ShutDown; }

uint32_t WakeEventType() { return TheVideo().wakeType; }

void KeepDriverLoaded() {
#ifdef QUARNEL_SANITIZERS
    dl_iterate_phdr(Pin, nullptr);
#endif
}

} // namespace plat::detail
