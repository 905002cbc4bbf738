/*
 * Drives the windows layer from tests and lets them look at its state. Apart from InjectQuit, the
 * Inject functions find the SDL window that shows a handle, fill in an SDL event with that
 * window's id and push it onto SDL's queue; a true result means the event was queued, not that it
 * was handled. The remaining functions copy out pixels and counters or set overrides, and Reset
 * clears windows, queues and overrides so that one test does not affect the next.
 */
#include "platform/windowtest.h"

#include "caret.h"
#include "controls/control_support.h"
#include "cursor_state.h"
#include "display_events.h"
#include "gdi/device_context.h"
#include "geometry.h"
#include "hooks.h"
#include "input_owners.h"
#include "key_state.h"
#include "menu_store.h"
#include "message_queue.h"
#include "mouse_targets.h"
#include "non_client.h"
#include "platform/test.h"
#include "present_schedule.h"
#include "system/diagnostics.h"
#include "system_state.h"
#include "timer_queue.h"
#include "update_lock.h"
#include "video.h"
#include "window_class.h"
#include "window_icon.h"
#include "window_image.h"
#include "window_store.h"
#include "window_sync.h"
#include "x_display.h"

#include <cstring>

namespace plat::test {
namespace {

// The SDL window that shows a window (a child's top-level window's), with
// video running; null (and a diagnostic) for a window that has none.
detail::WindowPtr DisplayWindow(HWND hwnd) {
    const detail::WindowPtr found = detail::FindWindowRecord(hwnd);
    detail::WindowPtr window = found != nullptr ? detail::RootOf(*found) : nullptr;
    if (window == nullptr || window->sdl == nullptr || !detail::VideoRunning()) {
        detail::DiagnoseOnce("inject-target", "test: events go only to windows on the display");
        return nullptr;
    }
    return window;
}

// A point of the window's client area in its display window's coordinates.
POINT OnDisplay(HWND hwnd, const detail::WindowRecord& root, int x, int y) {
    POINT point{x, y};
    // Goes through screen coordinates, since the handle may be a child: its client point (5, 5) at
    // screen (125, 95), with a display origin of (100, 60), becomes (25, 35).
    ClientToScreen(hwnd, &point);
    const POINT origin = detail::DisplayOrigin(root);
    return {point.x - origin.x, point.y - origin.y};
}

bool Push(SDL_Event& event) {
    event.common.timestamp = SDL_GetTicks();
    // SDL returns 0 for an event its filter dropped and a negative value on failure; both count as
    // not pushed.
    return SDL_PushEvent(&event) == 1;
}

Uint16 KeyMods(Modifiers mods) {
    return static_cast<Uint16>((mods.shift ? KMOD_LSHIFT : 0) | (mods.ctrl ? KMOD_LCTRL : 0) |
                               (mods.alt ? KMOD_LALT : 0));
}

Uint8 SdlButton(MouseButton button) {
    switch (button) {
    case MouseButton::Left:
        return SDL_BUTTON_LEFT;
    case MouseButton::Middle:
        return SDL_BUTTON_MIDDLE;
    case MouseButton::Right:
        return SDL_BUTTON_RIGHT;
    }
    // Reached only by a value that no case above names.
    return SDL_BUTTON_LEFT;
}

Uint8 SdlWindowEvent(WindowEvent event) {
    switch (event) {
    case WindowEvent::FocusGained:
        return SDL_WINDOWEVENT_FOCUS_GAINED;
    case WindowEvent::FocusLost:
        return SDL_WINDOWEVENT_FOCUS_LOST;
    case WindowEvent::Minimized:
        return SDL_WINDOWEVENT_MINIMIZED;
    case WindowEvent::Maximized:
        return SDL_WINDOWEVENT_MAXIMIZED;
    case WindowEvent::Restored:
        return SDL_WINDOWEVENT_RESTORED;
    case WindowEvent::Exposed:
        return SDL_WINDOWEVENT_EXPOSED;
    case WindowEvent::Close:
        return SDL_WINDOWEVENT_CLOSE;
    }
    return SDL_WINDOWEVENT_NONE;
}

bool PushWindowEvent(HWND hwnd, Uint8 kind, int data1, int data2) {
    const detail::WindowPtr window = DisplayWindow(hwnd);
    if (window == nullptr) {
        return false;
    }
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = window->sdlId;
    event.window.event = kind;
    event.window.data1 = data1;
    event.window.data2 = data2;
    return Push(event);
}

} // namespace

bool InjectKey(HWND hwnd, int scancode, bool down, bool repeat, Modifiers mods) {
    const detail::WindowPtr window = DisplayWindow(hwnd);
    if (window == nullptr) {
        return false;
    }
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = window->sdlId;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
    // The key symbol follows SDL's current keyboard layout, so the same scancode may give another
    // symbol on another machine.
    event.key.keysym.sym = SDL_GetKeyFromScancode(event.key.keysym.scancode);
    // The modifiers travel in this event alone; pushing an event does not change the keyboard
    // state SDL keeps.
    event.key.keysym.mod = KeyMods(mods);
    return Push(event);
}

bool InjectText(HWND hwnd, const char* utf8) {
    const detail::WindowPtr window = DisplayWindow(hwnd);
    SDL_Event event{};
    // The limit counts bytes and includes the terminator: SDL2's buffer has 32, so 31 bytes of
    // UTF-8 pass and 32 are refused. The strcpy below relies on this test.
    if (window == nullptr || utf8 == nullptr || std::strlen(utf8) >= sizeof event.text.text) {
        return false;
    }
    event.type = SDL_TEXTINPUT;
    event.text.windowID = window->sdlId;
    std::strcpy(event.text.text, utf8);
    return Push(event);
}

bool InjectMotion(HWND hwnd, int x, int y) {
    const detail::WindowPtr window = DisplayWindow(hwnd);
    if (window == nullptr) {
        return false;
    }
    const POINT at = OnDisplay(hwnd, *window, x, y);
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = window->sdlId;
    event.motion.x = at.x;
    event.motion.y = at.y;
    event.motion.xrel = x - window->mouse.x;
    event.motion.yrel = y - window->mouse.y;
    return Push(event);
}

bool InjectButton(HWND hwnd, MouseButton button, bool down, int x, int y) {
    const detail::WindowPtr window = DisplayWindow(hwnd);
    if (window == nullptr) {
        return false;
    }
    const POINT at = OnDisplay(hwnd, *window, x, y);
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = window->sdlId;
    event.button.button = SdlButton(button);
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    // Each press is reported as a single click, so two quick ones do not reach the layer as an SDL
    // double click.
    event.button.clicks = 1;
    event.button.x = at.x;
    event.button.y = at.y;
    return Push(event);
}

bool InjectWheel(HWND hwnd, int steps) {
    const detail::WindowPtr window = DisplayWindow(hwnd);
    if (window == nullptr) {
        return false;
    }
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.windowID = window->sdlId;
    // Positive steps turn the wheel away from the user, negative ones towards the user.
    event.wheel.y = steps;
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    return Push(event);
}

bool InjectWindowEvent(HWND hwnd, WindowEvent event) {
    return PushWindowEvent(hwnd, SdlWindowEvent(event), 0, 0);
}

// A drag of the frame changes the display window first and tells of it
// afterwards.
bool InjectResize(HWND hwnd, int width, int height) {
    const detail::WindowPtr window = DisplayWindow(hwnd);
    if (window == nullptr) {
        return false;
    }
    // The size asked for is that of the client area, while SDL's window also holds the drawn
    // frame: a width of 200 with insets of 4 on both sides makes 208. Since DisplayWindow gives
    // the root, a child's handle resizes its top-level window.
    const detail::FrameInsets insets = detail::DrawnInsets(*window);
    const int drawnWidth = width + insets.left + insets.right;
    const int drawnHeight = height + insets.top + insets.bottom;
    SDL_SetWindowSize(window->sdl, drawnWidth, drawnHeight);
    return PushWindowEvent(hwnd, SDL_WINDOWEVENT_SIZE_CHANGED, drawnWidth, drawnHeight);
}

bool InjectDrop(HWND hwnd, const std::vector<const char*>& files) {
    const detail::WindowPtr window = DisplayWindow(hwnd);
    if (window == nullptr) {
        return false;
    }
    bool pushed = true;
    SDL_Event event{};
    event.drop.windowID = window->sdlId;
    for (const char* file : files) {
        event.type = SDL_DROPFILE;
        // Whoever takes a drop event from SDL frees its file name with SDL_free, so each event
        // needs its own copy from SDL's allocator.
        event.drop.file = SDL_strdup(file);
        // The push stands before `&& pushed`, so the files after a failed one are still pushed
        // while the failure is remembered.
        pushed = SDL_PushEvent(&event) == 1 && pushed;
    }
    event.type = SDL_DROPCOMPLETE;
    // The last name belongs to the event already queued and must not travel a second time with
    // this one. The completion is pushed even for an empty list or after a failure, which ends the
    // drop.
    event.drop.file = nullptr;
    return SDL_PushEvent(&event) == 1 && pushed;
}

bool InjectQuit() {
    // A quit event names no window, so this asks for video itself instead of going through
    // DisplayWindow.
    if (!detail::EnsureVideo()) {
        return false;
    }
    SDL_Event event{};
    event.type = SDL_QUIT;
    return Push(event);
}

void SetScreenSize(int width, int height) { detail::SetScreenOverride(width, height); }

void NeverBlock(bool on) { detail::SetNeverBlock(on); }

// Video that ran and was shut down still counts as started.
bool VideoStarted() { return detail::VideoRunning() || detail::VideoShutDown(); }

// Each later opening of the X display uses up one refusal and reports a busy server without
// contacting it; a negative count is taken as zero.
void RefuseDisplayOpening(int times) { detail::RefuseXDisplayOpening(times); }

int DisplayRefusalsLeft() { return detail::XDisplayRefusalsLeft(); }

// Includes the openings that were refused on request. Reset does not set this count back, so a
// test should compare values from before and after.
int DisplayOpenings() { return detail::XDisplayOpenings(); }

int GlContextsMade() { return detail::ContextsMade(); }

namespace {

SurfacePixels CopyOf(const detail::Surface& surface) {
    const std::span<const uint32_t> pixels = surface.Pixels();
    // The pixels are copied, so the result stays valid when the window draws again or is
    // destroyed.
    return {surface.Width(), surface.Height(), {pixels.begin(), pixels.end()}};
}

} // namespace

SurfacePixels Surface(HWND hwnd) {
    const detail::WindowPtr window = detail::FindWindowRecord(hwnd);
    return window != nullptr ? CopyOf(window->surface) : SurfacePixels{};
}

SurfacePixels WindowImage(HWND hwnd) {
    const detail::WindowPtr window = detail::FindWindowRecord(hwnd);
    const detail::WindowPtr root = window != nullptr ? detail::RootOf(*window) : nullptr;
    if (root == nullptr) {
        return {};
    }
    // Composed from the root, so a child's handle gives the picture of its whole top-level window,
    // whereas Surface gives the pixels of the one window asked for.
    return CopyOf(detail::ComposeImage(*root));
}

uint64_t WindowsVisited() { return detail::WindowsVisitedSoFar(); }

void Reset() {
    detail::DiscardAllWindows();
    detail::UnregisterAllClasses();
    detail::RemoveAllHooks();
    // Cleared after the windows are discarded, so messages queued by their removal go as well.
    detail::ClearQueue();
    detail::SetNeverBlock(false);
    detail::SetScreenOverride(0, 0);
    detail::ResetGdi();
    detail::ResetWindowState();
    detail::ResetCaret();
    detail::ResetMenus();
    detail::ResetDialogs();
    detail::ResetFrameState();
    detail::ResetCursorState();
    detail::ResetInputState();
    detail::ResetInputOwners();
    detail::ResetTimers();
    detail::ResetUpdateLock();
    detail::ResetPresentSchedule();
    SetWindowMemoryBound(0);
    detail::ResetWindowIcons();
    detail::ResetKeyState();
    detail::ResetMouseTargets();
    ResetDirectDraw();
    ForgetMessageBox();
    ObservePresents(nullptr);
    RefuseDisplayOpening(0);
    // Events a test injected but never handled would otherwise reach the next test's windows.
    // Without video there is no SDL queue to empty.
    if (detail::VideoRunning()) {
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
}

} // namespace plat::test
