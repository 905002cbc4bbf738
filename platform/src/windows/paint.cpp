#include "caret.h"
#include "gdi/device_context.h"
#include "platform/window.h"
#include "present_schedule.h"
#include "update_lock.h"
#include "window_store.h"
#include "window_sync.h"

#include <vector>

namespace plat {
namespace {

bool Covers(const RECT& outer, const RECT& inner) {
    return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
           outer.bottom >= inner.bottom;
}

// Ends drawing through a context. Only a top-level window has a picture on
// the display, composed of its own surface and its children's, so a child's
// drawing shows through its top-level window's next present.
BOOL FinishDrawing(HWND hwnd, HDC hdc, detail::Soon when) {
    if (detail::WindowOfDC(hdc) != hwnd || !detail::CloseDC(hdc)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (const detail::WindowPtr window = detail::FindWindowRecord(hwnd)) {
        if (detail::PaintingLocked(*window)) {
            detail::NoteDrawnWhileLocked(hwnd);
        } else {
            detail::MarkPictureStale(*window, when);
        }
    }
    return TRUE;
}

// The window and its visible children, theirs after them, while shown.
void AddShown(const detail::WindowPtr& window, std::vector<detail::WindowPtr>& shown, int depth) {
    // Deeper than any dialog; a loop of parents cannot be made, this only
    // keeps the stack safe.
    if (!window->visible || depth > 64) {
        return;
    }
    shown.push_back(window);
    for (const auto& [key, dependent] : detail::DependentsOf(window->handle)) {
        if (dependent->IsChild()) {
            AddShown(dependent, shown, depth + 1);
        }
    }
}

} // namespace

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    const detail::WindowPtr window = detail::FindWindowOrFail(hwnd);
    if (window == nullptr) {
        return FALSE;
    }
    detail::MarkInvalid(*window, rect, erase != FALSE);
    return TRUE;
}

// The invalid area is kept as one box: a part can only be validated when it
// covers all of it.
BOOL ValidateRect(HWND hwnd, const RECT* rect) {
    const detail::WindowPtr window = detail::FindWindowOrFail(hwnd);
    if (window == nullptr) {
        return FALSE;
    }
    if (rect == nullptr || Covers(*rect, window->invalid.rect)) {
        detail::ClearInvalid(*window);
    }
    return TRUE;
}

// What a paint now delivers to: the window and its visible children, so
// that the picture shown afterwards has none of them unpainted.
BOOL UpdateWindow(HWND hwnd) {
    const detail::WindowPtr window = detail::FindWindowOrFail(hwnd);
    if (window == nullptr) {
        return FALSE;
    }
    // A copy: a procedure may make and destroy windows while it paints.
    std::vector<detail::WindowPtr> shown;
    AddShown(window, shown, 0);
    for (const detail::WindowPtr& at : shown) {
        if (at->visible && at->invalid.any && !at->dead && !detail::PaintingLocked(*at)) {
            detail::SendToWindow(at, WM_PAINT, 0, 0);
        }
    }
    // A program that draws and then works without fetching has its drawing
    // on the display.
    detail::PresentNow(*window);
    return TRUE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
    const detail::WindowPtr window = detail::FindWindowOrFail(hwnd);
    if (window == nullptr || paint == nullptr) {
        return nullptr;
    }
    const detail::InvalidArea invalid = window->invalid;
    detail::ClearInvalid(*window);
    detail::HideCaretForPaint(hwnd);
    const HDC hdc = detail::OpenWindowDC(hwnd);
    *paint = {hdc, FALSE, invalid.any ? invalid.rect : RECT{0, 0, 0, 0}};
    if (invalid.erase) {
        paint->fErase =
            detail::SendToWindow(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0) == 0;
    }
    return hdc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint) {
    detail::ShowCaretAfterPaint(hwnd);
    return paint != nullptr && FinishDrawing(hwnd, paint->hdc, detail::Soon::AtNextFetch);
}

HDC GetDC(HWND hwnd) {
    return hwnd != nullptr ? detail::OpenWindowDC(hwnd) : detail::OpenScreenDC();
}

// A program may draw through GetDC and then work without asking for a
// message: what it drew is on the display when ReleaseDC returns. Drawn
// while a paint is handled, it is presented with the paint.
int ReleaseDC(HWND hwnd, HDC hdc) {
    const detail::Soon when =
        detail::HandlingPaint() ? detail::Soon::AtNextFetch : detail::Soon::Now;
    return FinishDrawing(hwnd, hdc, when) ? 1 : 0;
}

} // namespace plat
