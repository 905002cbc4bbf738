/*
 * Redirects a mouse message from the window it arrived with to the window under the pointer.
 * RouteMouse turns the position into screen coordinates, asks the windows by WM_NCHITTEST from
 * that root downwards, and rewrites the message for the one that answers, as a client or a
 * non-client message; false means that window is disabled. Double clicks are made here too, by
 * comparing a press with the one remembered for the whole process, which ResetMouseTargets
 * forgets.
 */
#include "mouse_targets.h"

#include "geometry.h"
#include "platform/clock.h"
#include "platform/system.h"
#include "platform/window.h"
#include "platform/windowstate.h"
#include "window_class.h"

#include <cstdlib>

namespace plat::detail {
namespace {

// Two presses this close count as a double click.
constexpr int kDoubleClickDistance = 4;

// The press the next one is compared with; a null `hwnd` matches no window.
struct LastPress {
    HWND hwnd = nullptr;
    UINT msg = 0;
    POINT screen{};
    DWORD time = 0;
};

LastPress& Last() {
    static LastPress last;
    return last;
}

bool Contains(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

bool IsPress(UINT msg) {
    return msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN;
}

LRESULT HitTest(const WindowPtr& window, POINT screen) {
    return SendToWindow(window, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
}

// The child of `parent` under the point, with its code; none when only
// transparent ones or none are there.
MouseTarget ChildAt(const WindowRecord& parent, POINT screen) {
    for (const WindowPtr& child : ChildrenOf(parent.handle)) {
        if (!child->visible) {
            continue;
        }
        // A child's rectangle counts from the parent's client area: with that at x 200 on screen,
        // a child at 10 starts at 210.
        const RECT outer = OuterRect(*child);
        const POINT origin = ClientOriginOnScreen(parent);
        const RECT onScreen{outer.left + origin.x, outer.top + origin.y, outer.right + origin.x,
                            outer.bottom + origin.y};
        if (!Contains(onScreen, screen)) {
            continue;
        }
        const LRESULT hit = HitTest(child, screen);
        if (hit != HTTRANSPARENT) {
            return {child, hit};
        }
    }
    return {nullptr, HTNOWHERE};
}

bool HasDoubleClicks(const WindowRecord& window) {
    const std::optional<ClassRecord> cls = FindClass(window.className.c_str());
    return cls && (cls->style & CS_DBLCLKS) != 0;
}

// A second press of the same button soon after on the same spot.
UINT WithDoubleClick(const WindowRecord& window, UINT msg, POINT screen) {
    LastPress& last = Last();
    const DWORD now = GetTickCount();
    // The unsigned difference stays right when the tick count wraps. After a press at (100,100),
    // one at (104,97) is close enough and one at (105,100) is not.
    const bool again = last.hwnd == window.handle && last.msg == msg &&
                       now - last.time <= GetDoubleClickTime() &&
                       std::abs(screen.x - last.screen.x) <= kDoubleClickDistance &&
                       std::abs(screen.y - last.screen.y) <= kDoubleClickDistance;
    if (again && HasDoubleClicks(window)) {
        // Cleared, so a third quick press counts as a first one again.
        last = {};
        return msg + 2; // WM_LBUTTONDBLCLK and the others follow their button down
    }
    last = {window.handle, msg, screen, now};
    return msg;
}

} // namespace

MouseTarget TargetAt(const WindowPtr& root, POINT screen) {
    MouseTarget target{root, HitTest(root, screen)};
    // Goes down only through client areas: a hit on a caption or border ends the search at that
    // window, and 64 bounds the nesting.
    for (int depth = 0; target.hit == HTCLIENT && depth < 64; ++depth) {
        const MouseTarget child = ChildAt(*target.window, screen);
        if (child.window == nullptr) {
            break;
        }
        target = child;
    }
    return target;
}

bool RouteMouse(MSG& msg) {
    const WindowPtr root = FindWindowRecord(msg.hwnd);
    if (root == nullptr) {
        return true;
    }
    const POINT origin = DisplayOrigin(*root);
    const POINT screen{origin.x + GET_X_LPARAM(msg.lParam), origin.y + GET_Y_LPARAM(msg.lParam)};
    if (msg.message == WM_SETCURSOR) {
        const POINT client = ClientOriginOnScreen(*root);
        // WM_SETCURSOR carries no position, so the one kept in the root, in its client
        // coordinates, is used.
        const POINT pointer{client.x + root->mouse.x, client.y + root->mouse.y};
        const MouseTarget target = TargetAt(root, pointer);
        msg.hwnd = target.window->handle;
        msg.wParam = reinterpret_cast<WPARAM>(msg.hwnd);
        msg.lParam = MAKELPARAM(static_cast<int>(target.hit), HIWORD(msg.lParam));
        return (target.window->style & WS_DISABLED) == 0;
    }
    const RECT drawn = DrawnRect(*root);
    if (!Contains(drawn, screen)) {
        // Only a held button brings the pointer from outside: to the window
        // it was pressed in, in its client coordinates.
        const POINT client = ClientOriginOnScreen(*root);
        msg.lParam = MAKELPARAM(screen.x - client.x, screen.y - client.y);
        return true;
    }
    const MouseTarget target = TargetAt(root, screen);
    // Refused before WithDoubleClick runs, so a press on a disabled window is not remembered.
    if ((target.window->style & WS_DISABLED) != 0) {
        return false;
    }
    msg.hwnd = target.window->handle;
    UINT message = msg.message;
    if (IsPress(message)) {
        message = WithDoubleClick(*target.window, message, screen);
    }
    if (target.hit == HTCLIENT) {
        const POINT client = ClientOriginOnScreen(*target.window);
        msg.message = message;
        msg.lParam = MAKELPARAM(screen.x - client.x, screen.y - client.y);
    } else {
        // The non-client messages follow the same order as the client ones: WM_LBUTTONDOWN becomes
        // 0x201 - 0x200 + 0xA0 = 0xA1, WM_NCLBUTTONDOWN. Their position stays in screen
        // coordinates.
        msg.message = message - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
        msg.wParam = static_cast<WPARAM>(target.hit);
        msg.lParam = MAKELPARAM(screen.x, screen.y);
    }
    return true;
}

void ResetMouseTargets() { Last() = {}; }

} // namespace plat::detail
