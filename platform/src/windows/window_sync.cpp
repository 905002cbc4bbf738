/*
 * Carries changes between a window record, its SDL window and the window's procedure. Geometry
 * flows both ways: SyncDisplayGeometry pushes the record's drawn rectangle out to SDL, while
 * AdoptDisplayGeometry writes a rectangle reported by the display into the record and leaves
 * AnnounceGeometry to compare old and new values and deliver the messages. Activation and the
 * invalid area are handled here too, the latter as one bounding rectangle that grows until
 * ClearInvalid empties it.
 */
#include "window_sync.h"

#include "geometry.h"
#include "input_owners.h"
#include "message_queue.h"
#include "platform/window.h"
#include "present_schedule.h"
#include "window_memory.h"

#include <algorithm>

namespace plat::detail {

void Deliver(Delivery delivery, const WindowPtr& window, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (delivery == Delivery::Send) {
        SendToWindow(window, msg, wParam, lParam);
    } else {
        PostToQueue({window->handle, msg, wParam, lParam});
    }
}

void SyncDisplayGeometry(WindowRecord& window) {
    if (window.sdl == nullptr) {
        return;
    }
    const RECT drawn = DrawnRect(window);
    const SIZE shown = ShownSize(drawn);
    SDL_SetWindowPosition(window.sdl, drawn.left, drawn.top);
    // SDL refuses a width or height below one, so an empty drawn area is still shown as one pixel.
    SDL_SetWindowSize(window.sdl, std::max<LONG>(shown.cx, 1), std::max<LONG>(shown.cy, 1));
}

void AnnounceGeometry(const WindowPtr& window, POINT oldOrigin, SIZE oldClient, Delivery delivery,
                      WPARAM sizeKind) {
    const bool moved = window->origin.x != oldOrigin.x || window->origin.y != oldOrigin.y;
    bool sized = window->client.cx != oldClient.cx || window->client.cy != oldClient.cy;
    // A size that does not fit is not taken: the client area and its
    // surface stay as they were, and so does the display window.
    if (sized && !FitWindow(*window, "resizing a window")) {
        // The old size goes back before the sync, because the display may already have the new
        // one. The new origin stays, so WM_MOVE can still follow.
        window->client = oldClient;
        SyncDisplayGeometry(*window);
        sized = false;
    }
    if (sized) {
        MarkInvalid(*window, nullptr, true);
    }
    // With Send the procedure runs inside this call. WM_SIZE below then packs the client size as
    // it stands after WM_MOVE was handled.
    if (moved) {
        Deliver(delivery, window, WM_MOVE, 0, MAKELPARAM(window->origin.x, window->origin.y));
    }
    if (sized) {
        Deliver(delivery, window, WM_SIZE, sizeKind,
                MAKELPARAM(window->client.cx, window->client.cy));
    }
}

void AdoptDisplayGeometry(const WindowPtr& window, POINT at, SIZE size, WPARAM sizeKind) {
    const RECT drawn = DrawnRect(*window);
    const SIZE shown = ShownSize(drawn);
    // SDL windows are at least one pixel wide and high, and at most as
    // large as the picture the layer keeps.
    if (std::max<LONG>(shown.cx, 1) == size.cx && std::max<LONG>(shown.cy, 1) == size.cy) {
        size = {drawn.right - drawn.left, drawn.bottom - drawn.top};
    }
    const FrameInsets insets = DrawnInsets(*window);
    const POINT oldOrigin = window->origin;
    const SIZE oldClient = window->client;
    PlaceClient(*window, int64_t{at.x} + insets.left, int64_t{at.y} + insets.top,
                int64_t{size.cx} - insets.left - insets.right,
                int64_t{size.cy} - insets.top - insets.bottom);
    AnnounceGeometry(window, oldOrigin, oldClient, Delivery::Post, sizeKind);
}

void Activate(HWND next, Delivery delivery) {
    const HWND previous = GetActive();
    if (previous == next) {
        return;
    }
    // Switched before either message goes out, so a procedure that activates `next` again returns
    // at the test above.
    SetActive(next);
    if (const WindowPtr old = FindWindowRecord(previous)) {
        Deliver(delivery, old, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(next));
    }
    if (const WindowPtr now = FindWindowRecord(next)) {
        Deliver(delivery, now, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(previous));
    }
    FocusFollowsActivation(next, delivery);
}

void MarkInvalid(WindowRecord& window, const RECT* rect, bool erase) {
    const RECT whole{0, 0, window.client.cx, window.client.cy};
    RECT area = rect != nullptr ? *rect : whole;
    // Clipped to the client area: in a 100 by 50 client, {-10, 40, 30, 80} becomes {0, 40, 30,
    // 50}.
    area = {std::max(area.left, whole.left), std::max(area.top, whole.top),
            std::min(area.right, whole.right), std::min(area.bottom, whole.bottom)};
    if (area.left >= area.right || area.top >= area.bottom) {
        return;
    }
    InvalidArea& invalid = window.invalid;
    if (invalid.any) {
        // {0, 0, 10, 10} joined with {50, 50, 60, 60} gives {0, 0, 60, 60}, gap included.
        invalid.rect = {
            std::min(invalid.rect.left, area.left), std::min(invalid.rect.top, area.top),
            std::max(invalid.rect.right, area.right), std::max(invalid.rect.bottom, area.bottom)};
    } else {
        invalid.rect = area;
        invalid.any = true;
    }
    invalid.erase = invalid.erase || erase;
    NotePaintState(window);
}

void ClearInvalid(WindowRecord& window) {
    window.invalid = {};
    NoteValidated(window);
    NotePaintState(window);
}

void UncoverInParent(const WindowRecord& child, const RECT& place) {
    // Call this while `visible` is still set; once the flag is cleared the parent is not marked.
    if (!child.IsChild() || !child.visible) {
        return;
    }
    if (const WindowPtr parent = FindWindowRecord(child.parent);
        parent != nullptr && !parent->destroying) {
        MarkInvalid(*parent, &place, true);
    }
}

} // namespace plat::detail
