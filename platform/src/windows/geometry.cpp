/*
 * Converts between a window's client area, which its record stores as an origin and a size, and
 * the larger rectangles around it. Those rectangles are worked out on demand by adding insets
 * taken from style, menu and scroll bars, so they follow a change of these while the client area
 * stays put. Placing a window runs the other way: the insets come off an outer rectangle and the
 * clamped result goes into the record. Screen positions are found by climbing the chain of
 * parents. SetWindowPos joins these steps and restores the record when the new size can't be
 * fitted.
 */
#include "geometry.h"

#include "platform/gdi.h"
#include "platform/system.h"
#include "platform/windowstate.h"
#include "window_memory.h"
#include "window_sync.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace plat {
namespace detail {

int FrameMetric(int index) {
    switch (index) {
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
        return kScrollBarSize;
    case SM_CYCAPTION:
        return kCaptionHeight;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return kThinBorder;
    case SM_CYMENU:
        return kMenuHeight;
    case SM_CXFRAME:
    case SM_CYFRAME:
        return kThickBorder;
    case SM_CXEDGE:
    case SM_CYEDGE:
        return kClientEdge;
    default:
        return 0;
    }
}

FrameInsets InsetsFor(DWORD style, bool menu) {
    // The thick border wins when both bits are set, so the two widths never add up.
    const LONG border = (style & WS_THICKFRAME) != 0 ? kThickBorder
                        : (style & WS_BORDER) != 0   ? kThinBorder
                                                     : 0;
    // WS_CAPTION is two bits, one of them WS_BORDER. Testing for any overlap would give a caption
    // to a window that has only a border.
    const LONG caption = (style & WS_CAPTION) == WS_CAPTION ? kCaptionHeight : 0;
    // Caption and menu bar both count at the top: a thick frame with both gives 4 on three sides
    // and 4 + 20 + 20 = 44 above.
    return {border, border + caption + (menu ? kMenuHeight : 0), border, border};
}

namespace {

// What lies between the client area and the border: the client edge and
// the scroll bars.
FrameInsets InnerInsets(const WindowRecord& window) {
    const LONG edge = (window.exStyle & WS_EX_CLIENTEDGE) != 0 ? kClientEdge : 0;
    // The vertical bar takes its room on the right, the horizontal one at the bottom. With a
    // client edge and a vertical bar only, the insets are 2, 2, 18, 2.
    return {edge, edge, edge + ((window.style & WS_VSCROLL) != 0 ? kScrollBarSize : 0),
            edge + ((window.style & WS_HSCROLL) != 0 ? kScrollBarSize : 0)};
}

FrameInsets Sum(FrameInsets a, FrameInsets b) {
    return {a.left + b.left, a.top + b.top, a.right + b.right, a.bottom + b.bottom};
}

// The result is in the coordinates of `origin`: the parent's client area for a child, the screen
// for a top-level window.
RECT Grown(const WindowRecord& window, FrameInsets insets) {
    return {window.origin.x - insets.left, window.origin.y - insets.top,
            window.origin.x + window.client.cx + insets.right,
            window.origin.y + window.client.cy + insets.bottom};
}

} // namespace

FrameInsets WindowInsets(const WindowRecord& window) {
    // A menu adds height only on a top-level window; a child with one set gets no bar.
    const bool bar = window.IsTopLevel() && window.menu != nullptr;
    return Sum(InsetsFor(window.style, bar), InnerInsets(window));
}

FrameInsets DrawnInsets(const WindowRecord& window) {
    if (window.IsChild()) {
        return WindowInsets(window);
    }
    const LONG bar = window.menu != nullptr ? kMenuHeight : 0;
    return Sum({0, bar, 0, 0}, InnerInsets(window));
}

RECT OuterRect(const WindowRecord& window) { return Grown(window, WindowInsets(window)); }

RECT DrawnRect(const WindowRecord& window) { return Grown(window, DrawnInsets(window)); }

LONG MaxShownSide() {
    // One limit serves both directions: a 1920 by 1080 desktop gives 4096, and one 5120 wide gives
    // 5120 for heights too.
    return std::max(
        {kLargestModeSide, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});
}

SIZE ShownSize(const RECT& drawn) {
    const LONG most = MaxShownSide();
    return {std::clamp<LONG>(drawn.right - drawn.left, 0, most),
            std::clamp<LONG>(drawn.bottom - drawn.top, 0, most)};
}

namespace {

// Positions pass -kFarthestPlace as `least`, sizes pass 0. The sum arrives in 64 bits, so it can't
// wrap before it is clamped.
LONG Kept(int64_t value, int64_t least) {
    return static_cast<LONG>(std::clamp<int64_t>(value, least, kFarthestPlace));
}

} // namespace

LONG Saturated(int64_t value) {
    return static_cast<LONG>(std::clamp<int64_t>(value, std::numeric_limits<LONG>::min(),
                                                 std::numeric_limits<LONG>::max()));
}

POINT ClientOriginOnScreen(const WindowRecord& window) {
    POINT origin = window.origin;
    if (window.IsChild()) {
        if (const WindowPtr parent = FindWindowRecord(window.parent)) {
            const POINT parentOrigin = ClientOriginOnScreen(*parent);
            // Clamped at each level, so deep nesting can't build up an overflow. A child at (10,
            // 20) in a parent whose client area is at (100, 200) on screen lands at (110, 220).
            origin = {Kept(int64_t{origin.x} + parentOrigin.x, -kFarthestPlace),
                      Kept(int64_t{origin.y} + parentOrigin.y, -kFarthestPlace)};
        }
    }
    return origin;
}

POINT DisplayOrigin(const WindowRecord& window) {
    if (window.IsChild()) {
        if (const WindowPtr parent = FindWindowRecord(window.parent)) {
            return DisplayOrigin(*parent);
        }
    }
    // Reached for a top-level window, or for a child whose parent has no record. With a menu bar
    // and no client edge, a client origin of (100, 100) gives (100, 80).
    const RECT drawn = DrawnRect(window);
    return {drawn.left, drawn.top};
}

void PlaceClient(WindowRecord& window, int64_t x, int64_t y, int64_t width, int64_t height) {
    window.origin = {Kept(x, -kFarthestPlace), Kept(y, -kFarthestPlace)};
    window.client = {Kept(width, 0), Kept(height, 0)};
}

void PlaceFromOuter(WindowRecord& window, int x, int y, int width, int height) {
    // The insets come from the record as it stands, so style and menu must be set before this
    // call. An outer 300 by 200 at (0, 0) with thick border and caption gives a client area of 292
    // by 172 at (4, 24). A width below the insets gives a client width of 0, and the outer
    // rectangle is then wider than asked.
    const FrameInsets insets = WindowInsets(window);
    PlaceClient(window, int64_t{x} + insets.left, int64_t{y} + insets.top,
                int64_t{width} - insets.left - insets.right,
                int64_t{height} - insets.top - insets.bottom);
}

} // namespace detail

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD) {
    if (rect == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // With a thick border, a caption and no menu, {0, 0, 640, 480} becomes {-4, -24, 644, 484}.
    const detail::FrameInsets insets = detail::InsetsFor(style, menu != FALSE);
    *rect = {detail::Saturated(int64_t{rect->left} - insets.left),
             detail::Saturated(int64_t{rect->top} - insets.top),
             detail::Saturated(int64_t{rect->right} + insets.right),
             detail::Saturated(int64_t{rect->bottom} + insets.bottom)};
    return TRUE;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
    const detail::WindowPtr window = detail::FindWindowOrFail(hwnd);
    if (window == nullptr || rect == nullptr) {
        return FALSE;
    }
    const RECT outer = detail::OuterRect(*window);
    const POINT screen = detail::ClientOriginOnScreen(*window);
    // The shift from the parent's client coordinates to the screen; zero for a top-level window,
    // whose origin is already on screen.
    const LONG dx = screen.x - window->origin.x;
    const LONG dy = screen.y - window->origin.y;
    *rect = {outer.left + dx, outer.top + dy, outer.right + dx, outer.bottom + dy};
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
    const detail::WindowPtr window = detail::FindWindowOrFail(hwnd);
    if (window == nullptr || rect == nullptr) {
        return FALSE;
    }
    *rect = {0, 0, window->client.cx, window->client.cy};
    return TRUE;
}

namespace {

// `sign` is 1 towards the screen and -1 back. The caller's point may hold any value, so the sum is
// made in 64 bits and saturated.
BOOL ShiftPoint(HWND hwnd, POINT* point, LONG sign) {
    const detail::WindowPtr window = detail::FindWindowOrFail(hwnd);
    if (window == nullptr || point == nullptr) {
        return FALSE;
    }
    const POINT origin = detail::ClientOriginOnScreen(*window);
    *point = {detail::Saturated(int64_t{point->x} + int64_t{sign} * origin.x),
              detail::Saturated(int64_t{point->y} + int64_t{sign} * origin.y)};
    return TRUE;
}

} // namespace

BOOL ClientToScreen(HWND hwnd, POINT* point) { return ShiftPoint(hwnd, point, 1); }

BOOL ScreenToClient(HWND hwnd, POINT* point) { return ShiftPoint(hwnd, point, -1); }

BOOL SetWindowPos(HWND hwnd, HWND, int x, int y, int width, int height, UINT flags) {
    const detail::WindowPtr window = detail::FindWindowOrFail(hwnd);
    if (window == nullptr) {
        return FALSE;
    }
    // Fills in whatever the flags leave alone, in the same coordinates the caller's x and y use.
    const RECT outer = detail::OuterRect(*window);
    if ((flags & SWP_NOMOVE) != 0) {
        x = outer.left;
        y = outer.top;
    }
    if ((flags & SWP_NOSIZE) != 0) {
        width = outer.right - outer.left;
        height = outer.bottom - outer.top;
    }
    // Kept from before the placement overwrites the record: origin and size for the rollback and
    // the announcement, the drawn rectangle for the parent.
    const POINT oldOrigin = window->origin;
    const SIZE oldClient = window->client;
    const RECT oldPlace = detail::DrawnRect(*window);
    detail::PlaceFromOuter(*window, x, y, width, height);
    // The record already holds the new geometry here. On failure it is put back before parent or
    // display hears of the change.
    if (!detail::FitWindow(*window, "SetWindowPos")) {
        window->origin = oldOrigin;
        window->client = oldClient;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    const RECT place = detail::DrawnRect(*window);
    if (place.left != oldPlace.left || place.top != oldPlace.top || place.right != oldPlace.right ||
        place.bottom != oldPlace.bottom) {
        detail::UncoverInParent(*window, oldPlace);
    }
    detail::SyncDisplayGeometry(*window);
    detail::AnnounceGeometry(window, oldOrigin, oldClient);
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    if (!SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE)) {
        return FALSE;
    }
    // Comes after the move, so the whole client area is invalidated at its new size, background
    // included.
    if (repaint) {
        InvalidateRect(hwnd, nullptr, TRUE);
    }
    return TRUE;
}

} // namespace plat
