#include "platform/focus.h"

#include "geometry.h"
#include "input_owners.h"
#include "mouse_targets.h"
#include "platform/windowstate.h"
#include "system/diagnostics.h"
#include "system/outcome.h"
#include "video.h"
#include "window_store.h"

#include <SDL2/SDL.h>

#include <map>

namespace plat {
namespace {

using detail::Delivery;
using detail::WindowPtr;

struct Owners {
    // By thread id.
    std::map<DWORD, HWND> focus;
    std::map<DWORD, HWND> capture;
    // By top-level window: the window inside it that had the focus when the
    // focus last left it.
    std::map<HWND, HWND> leftBehind;
    // SetFocus activates a window itself; the activation leaves the focus alone.
    bool activatingForFocus = false;
};

Owners& TheOwners() {
    static auto* owners = new Owners;
    return *owners;
}

// The window a thread's entry names, while it lives; a dead one is forgotten.
HWND LiveEntry(std::map<DWORD, HWND>& entries, DWORD thread) {
    const auto found = entries.find(thread);
    if (found == entries.end()) {
        return nullptr;
    }
    if (detail::FindWindowRecord(found->second) == nullptr) {
        entries.erase(found);
        return nullptr;
    }
    return found->second;
}

void SetEntry(std::map<DWORD, HWND>& entries, DWORD thread, HWND hwnd) {
    if (hwnd == nullptr) {
        entries.erase(thread);
    } else {
        entries[thread] = hwnd;
    }
}

bool IsSelfOrDescendant(HWND hwnd, HWND ancestor) {
    for (WindowPtr at = detail::FindWindowRecord(hwnd); at != nullptr;
         at = at->IsChild() ? detail::FindWindowRecord(at->parent) : nullptr) {
        if (at->handle == ancestor) {
            return true;
        }
    }
    return false;
}

// The thread a window's input belongs to; the caller's for no window.
DWORD ThreadOf(HWND hwnd) {
    const WindowPtr window = detail::FindWindowRecord(hwnd);
    return window != nullptr ? window->thread : GetCurrentThreadId();
}

void Deliver(Delivery delivery, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (const WindowPtr window = detail::FindWindowRecord(hwnd)) {
        detail::Deliver(delivery, window, msg, wParam, lParam);
    }
}

HWND TopLevelOf(HWND hwnd) {
    WindowPtr at = detail::FindWindowRecord(hwnd);
    while (at != nullptr && at->IsChild()) {
        at = detail::FindWindowRecord(at->parent);
    }
    return at != nullptr ? at->handle : nullptr;
}

// Noted as the focus moves, so that what a window had is known however
// the messages that tell of it are delivered later.
void NoteFocusLeaving(HWND previous, HWND next) {
    const HWND top = TopLevelOf(previous);
    if (top != nullptr && (next == nullptr || !IsSelfOrDescendant(next, top))) {
        TheOwners().leftBehind[top] = previous;
    }
}

// The focus is set before WM_KILLFOCUS goes out, as on the original
// platform; the old window may move it on, and then WM_SETFOCUS is not sent.
HWND ChangeFocus(DWORD thread, HWND next, Delivery delivery) {
    Owners& owners = TheOwners();
    const HWND previous = LiveEntry(owners.focus, thread);
    if (previous == next) {
        return previous;
    }
    NoteFocusLeaving(previous, next);
    SetEntry(owners.focus, thread, next);
    if (previous != nullptr) {
        Deliver(delivery, previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(next), 0);
        if (LiveEntry(owners.focus, thread) != next) {
            return previous;
        }
    }
    if (next != nullptr) {
        Deliver(delivery, next, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    }
    return previous;
}

void CaptureOnDisplay(bool on) {
    if (!detail::VideoRunning()) {
        return;
    }
    if (SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE) != 0 && on) {
        detail::DiagnoseOnce("capture-display", "SetCapture: the display keeps the pointer: %s",
                             SDL_GetError());
    }
}

HWND ChangeCapture(DWORD thread, HWND next) {
    Owners& owners = TheOwners();
    const HWND previous = LiveEntry(owners.capture, thread);
    if (previous == next) {
        return previous;
    }
    SetEntry(owners.capture, thread, next);
    CaptureOnDisplay(next != nullptr);
    Deliver(Delivery::Send, previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(next));
    return previous;
}

// The window, when the calling thread may give it the focus or the capture.
WindowPtr OwnWindowOrFail(HWND hwnd) {
    WindowPtr window = detail::FindWindowOrFail(hwnd);
    if (window != nullptr && window->thread != GetCurrentThreadId()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    return window;
}

// The top-level window above `window`; null when it or a window on the way
// is disabled or minimised, which cannot take the focus.
WindowPtr FocusableTop(WindowPtr window) {
    while (window != nullptr) {
        if ((window->style & WS_DISABLED) != 0 || window->minimized) {
            return nullptr;
        }
        if (window->IsTopLevel()) {
            return window;
        }
        window = detail::FindWindowRecord(window->parent);
    }
    return nullptr;
}

UINT SystemKeyMessage(UINT msg) {
    switch (msg) {
    case WM_KEYDOWN:
        return WM_SYSKEYDOWN;
    case WM_KEYUP:
        return WM_SYSKEYUP;
    case WM_CHAR:
        return WM_SYSCHAR;
    default:
        return msg;
    }
}

bool AddressKeyboard(MSG& msg) {
    const DWORD thread = ThreadOf(msg.hwnd);
    if (const HWND focus = LiveEntry(TheOwners().focus, thread)) {
        msg.hwnd = focus;
        return true;
    }
    msg.hwnd = detail::GetActive();
    msg.message = SystemKeyMessage(msg.message);
    return msg.hwnd != nullptr;
}

// The message's point, in what the display window of `from` shows, in the
// client coordinates of `to`.
LPARAM MovePoint(LPARAM point, const detail::WindowRecord& from, const detail::WindowRecord& to) {
    const POINT a = detail::DisplayOrigin(from);
    const POINT b = detail::ClientOriginOnScreen(to);
    return MAKELPARAM(GET_X_LPARAM(point) + a.x - b.x, GET_Y_LPARAM(point) + a.y - b.y);
}

// Without a capture the window under the pointer takes it.
bool AddressMouse(MSG& msg) {
    const WindowPtr source = detail::FindWindowRecord(msg.hwnd);
    if (source == nullptr) {
        return false;
    }
    const HWND capture = LiveEntry(TheOwners().capture, source->thread);
    if (capture == nullptr) {
        return detail::RouteMouse(msg);
    }
    // The capture window keeps its own cursor.
    if (msg.message == WM_SETCURSOR) {
        return false;
    }
    msg.lParam = MovePoint(msg.lParam, *source, *detail::FindWindowRecord(capture));
    msg.hwnd = capture;
    return true;
}

bool AddressWheel(MSG& msg) {
    if (const HWND focus = LiveEntry(TheOwners().focus, ThreadOf(msg.hwnd))) {
        msg.hwnd = focus;
    }
    return detail::FindWindowRecord(msg.hwnd) != nullptr;
}

} // namespace

namespace detail {

bool AddressInput(MSG& msg, InputRoute route) {
    switch (route) {
    case InputRoute::Keyboard:
        return AddressKeyboard(msg);
    case InputRoute::Mouse:
        return AddressMouse(msg);
    case InputRoute::Wheel:
        return AddressWheel(msg);
    case InputRoute::None:
        break;
    }
    return true;
}

void FocusFollowsActivation(HWND active, Delivery delivery) {
    Owners& owners = TheOwners();
    if (owners.activatingForFocus) {
        return;
    }
    const DWORD thread = ThreadOf(active);
    if (active == nullptr) {
        ChangeFocus(thread, nullptr, delivery);
        return;
    }
    const WindowPtr window = FindWindowRecord(active);
    const HWND focus = LiveEntry(owners.focus, thread);
    if (window == nullptr || GetActive() != active ||
        (focus != nullptr && IsSelfOrDescendant(focus, active))) {
        return;
    }
    ChangeFocus(thread, window->minimized ? nullptr : active, delivery);
}

HWND FocusLeftIn(HWND top) {
    const auto found = TheOwners().leftBehind.find(top);
    if (found == TheOwners().leftBehind.end() || !IsSelfOrDescendant(found->second, top)) {
        return nullptr;
    }
    return found->second;
}

void MoveInputAway(const WindowRecord& window, bool destroyed) {
    Owners& owners = TheOwners();
    const HWND focus = LiveEntry(owners.focus, window.thread);
    if (focus != nullptr && IsSelfOrDescendant(focus, window.handle)) {
        const HWND parent = window.IsChild() && FindWindowRecord(window.parent) != nullptr
                                ? window.parent
                                : nullptr;
        ChangeFocus(window.thread, parent, Delivery::Send);
    }
    if (destroyed && LiveEntry(owners.capture, window.thread) == window.handle) {
        ChangeCapture(window.thread, nullptr);
    }
    // Last: the focus leaving the window on its way out was noted too.
    if (destroyed) {
        owners.leftBehind.erase(window.handle);
    }
}

void ResetInputOwners() {
    Owners& owners = TheOwners();
    if (!owners.capture.empty()) {
        CaptureOnDisplay(false);
    }
    owners.focus.clear();
    owners.capture.clear();
    owners.leftBehind.clear();
    owners.activatingForFocus = false;
}

} // namespace detail

HWND SetFocus(HWND hwnd) {
    const DWORD thread = GetCurrentThreadId();
    if (hwnd == nullptr) {
        return detail::Succeed(ChangeFocus(thread, nullptr, Delivery::Send));
    }
    const WindowPtr window = OwnWindowOrFail(hwnd);
    if (window == nullptr) {
        return nullptr;
    }
    const HWND previous = LiveEntry(TheOwners().focus, thread);
    if (previous == hwnd) {
        return detail::Succeed(previous);
    }
    const WindowPtr top = FocusableTop(window);
    if (top == nullptr) {
        return detail::FailWith(ERROR_ACCESS_DENIED, HWND{nullptr});
    }
    if (detail::GetActive() != top->handle) {
        Owners& owners = TheOwners();
        owners.activatingForFocus = true;
        detail::Activate(top->handle, Delivery::Send);
        owners.activatingForFocus = false;
        // The activation's messages may have destroyed the window or
        // activated another.
        if (detail::FindWindowRecord(hwnd) == nullptr || detail::GetActive() != top->handle) {
            return detail::FailWith(ERROR_ACCESS_DENIED, HWND{nullptr});
        }
    }
    return detail::Succeed(ChangeFocus(thread, hwnd, Delivery::Send));
}

HWND GetFocus() { return LiveEntry(TheOwners().focus, GetCurrentThreadId()); }

HWND SetCapture(HWND hwnd) {
    if (hwnd == nullptr) {
        return detail::Succeed(ChangeCapture(GetCurrentThreadId(), nullptr));
    }
    const WindowPtr window = OwnWindowOrFail(hwnd);
    return window != nullptr ? detail::Succeed(ChangeCapture(window->thread, hwnd)) : nullptr;
}

HWND GetCapture() { return LiveEntry(TheOwners().capture, GetCurrentThreadId()); }

BOOL ReleaseCapture() {
    ChangeCapture(GetCurrentThreadId(), nullptr);
    return detail::Succeed(TRUE);
}

} // namespace plat
