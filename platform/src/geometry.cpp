/*
 * Translates between the client area that a window record stores and the outer frame that callers
 * pass and receive. A record's origin is the top left of its client area, relative to the parent's
 * client area for a child. InsetsFor gives the frame's thickness, which OuterRect adds and
 * PlaceFromOuter takes off, while ClientOriginOnScreen climbs the parents to reach screen
 * coordinates. SetWindowPos updates the record before it syncs the display and announces the
 * change.
 */
#include "geometry.h"

#include "platform/gdi.h"
#include "window_sync.h"

#include <algorithm>

namespace plat {
namespace detail {

FrameInsets InsetsFor(DWORD style, bool menu) {
    // The thick frame wins when both border styles are set.
    const LONG border = (style & WS_THICKFRAME) != 0 ? kThickBorder
                        : (style & WS_BORDER) != 0   ? kThinBorder
                                                     : 0;
    // WS_CAPTION is two bits, one of them WS_BORDER, so both must be present; a plain border would
    // otherwise gain a caption.
    const LONG caption = (style & WS_CAPTION) == WS_CAPTION ? kCaptionHeight : 0;
    return {border, border + caption + (menu ? kMenuHeight : 0), border, border};
}

RECT OuterRect(const WindowRecord& window) {
    // The menu is left out here and in PlaceFromOuter alike. The two must agree, or SetWindowPos
    // with SWP_NOMOVE and SWP_NOSIZE would still alter the window.
    const FrameInsets insets = InsetsFor(window.style, false);
    return {window.origin.x - insets.left, window.origin.y - insets.top,
            window.origin.x + window.client.cx + insets.right,
            window.origin.y + window.client.cy + insets.bottom};
}

POINT ClientOriginOnScreen(const WindowRecord& window) {
    POINT origin = window.origin;
    if (window.IsChild()) {
        // Each level adds its parent's screen origin: a child at (10, 20) in a parent at (100, 50)
        // gives (110, 70). If the parent is not found, the climb ends with the origin reached so
        // far.
        if (const WindowPtr parent = FindWindowRecord(window.parent)) {
            const POINT parentOrigin = ClientOriginOnScreen(*parent);
            origin.x += parentOrigin.x;
            origin.y += parentOrigin.y;
        }
    }
    return origin;
}

void PlaceFromOuter(WindowRecord& window, int x, int y, int width, int height) {
    const FrameInsets insets = InsetsFor(window.style, false);
    window.origin = {x + insets.left, y + insets.top};
    // A size smaller than the frame gives an empty client area instead of a negative one, so the
    // outer size may end up larger than requested.
    window.client = {std::max<LONG>(width - insets.left - insets.right, 0),
                     std::max<LONG>(height - insets.top - insets.bottom, 0)};
}

} // namespace detail

// `rect` comes in as the wanted client area and leaves as the frame around it. The extended style
// is ignored.
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD) {
    if (rect == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const detail::FrameInsets insets = detail::InsetsFor(style, menu != FALSE);
    rect->left -= insets.left;
    rect->top -= insets.top;
    rect->right += insets.right;
    rect->bottom += insets.bottom;
    return TRUE;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
    const detail::WindowPtr window = detail::FindWindowOrFail(hwnd);
    if (window == nullptr || rect == nullptr) {
        return FALSE;
    }
    const RECT outer = detail::OuterRect(*window);
    const POINT screen = detail::ClientOriginOnScreen(*window);
    // The shift from parent to screen coordinates; it is zero for a window that is not a child.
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

// `sign` is 1 for client to screen and -1 for the way back. With the client origin at (110, 70),
// client point (5, 5) becomes (115, 75).
BOOL ShiftPoint(HWND hwnd, POINT* point, LONG sign) {
    const detail::WindowPtr window = detail::FindWindowOrFail(hwnd);
    if (window == nullptr || point == nullptr) {
        return FALSE;
    }
    const POINT origin = detail::ClientOriginOnScreen(*window);
    point->x += sign * origin.x;
    point->y += sign * origin.y;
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
    // Taken before anything changes, so that either flag can fill in the current position or size
    // in outer terms, as PlaceFromOuter expects.
    const RECT outer = detail::OuterRect(*window);
    if ((flags & SWP_NOMOVE) != 0) {
        x = outer.left;
        y = outer.top;
    }
    if ((flags & SWP_NOSIZE) != 0) {
        width = outer.right - outer.left;
        height = outer.bottom - outer.top;
    }
    // PlaceFromOuter overwrites both values, and AnnounceGeometry needs the old ones.
    const POINT oldOrigin = window->origin;
    const SIZE oldClient = window->client;
    detail::PlaceFromOuter(*window, x, y, width, height);
    detail::SyncDisplayGeometry(*window);
    detail::AnnounceGeometry(window, oldOrigin, oldClient);
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    // SetWindowPos here acts only on SWP_NOMOVE and SWP_NOSIZE, so with these flags both the
    // position and the size are applied.
    if (!SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE)) {
        return FALSE;
    }
    if (repaint) {
        // A null rectangle stands for the whole client area, and TRUE asks for its background to
        // be erased.
        InvalidateRect(hwnd, nullptr, TRUE);
    }
    return TRUE;
}

} // namespace plat
