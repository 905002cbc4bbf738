/*
 * Keeps the pointer's look, its confinement and its place for the program and passes them to SDL.
 * There is one cursor, the arrow, and a null cursor means hidden. A single state record remembers
 * what was asked, so a choice made before video runs can be applied by a later
 * ApplyCursorVisibility. Confinement is asked for in screen coordinates but set on one SDL window
 * in its client coordinates, so rectangles are converted on the way in and back again when read.
 */
#include "platform/cursor.h"

#include "cursor_state.h"
#include "geometry.h"
#include "platform/system.h"
#include "platform/window.h"
#include "system/object_handles.h"
#include "video.h"
#include "window_store.h"

#include <algorithm>

namespace plat {
namespace {

struct CursorState {
    HCURSOR arrow = detail::NewObjectHandle<HCURSOR>();
    // Members are initialised in the order they are declared, so `arrow` has to stay above this
    // one.
    HCURSOR current = arrow;
    SDL_Cursor* sdlArrow = nullptr;
    HWND pointerWindow = nullptr;
    bool clipped = false;
    RECT clip{};
};

// Made on first use, which may come while globals are still being built.
CursorState& State() {
    static auto* state = new CursorState;
    return *state;
}

RECT Intersect(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    // Rectangles that lie apart give all zeros. Ones that merely share an edge keep their place
    // with no width or height, as (5, 0, 5, 10), so callers test the size and not for zeros.
    if (r.right < r.left || r.bottom < r.top) {
        return {0, 0, 0, 0};
    }
    return r;
}

bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// The screen rectangle in the window's client coordinates, cut to its client area.
SDL_Rect LocalArea(const detail::WindowRecord& window, const RECT& screen) {
    const POINT origin = detail::ClientOriginOnScreen(window);
    // With the client area at (100, 50) and 200 by 100 in size, the screen rectangle (90, 60, 150,
    // 200) becomes (-10, 10, 50, 150) and is cut to x 0, y 10, width 50, height 90.
    const RECT local = Intersect({screen.left - origin.x, screen.top - origin.y,
                                  screen.right - origin.x, screen.bottom - origin.y},
                                 {0, 0, window.client.cx, window.client.cy});
    return {local.left, local.top, local.right - local.left, local.bottom - local.top};
}

// The window that confines the pointer: the active one when the rectangle
// touches it, else the first that it touches.
detail::WindowPtr ConfiningWindow(const RECT& screen) {
    detail::WindowPtr chosen;
    for (const auto& [key, window] : detail::TopLevelWindows()) {
        if (window->sdl == nullptr) {
            continue;
        }
        const SDL_Rect area = LocalArea(*window, screen);
        // The first window touched is taken, and later the active one may replace it. Once the
        // active one is chosen, no other passes the test.
        if (area.w > 0 && area.h > 0 &&
            (chosen == nullptr || window->handle == detail::GetActive())) {
            chosen = window;
        }
    }
    return chosen;
}

void ApplyClip() {
    CursorState& state = State();
    // Without a clip this stays empty, so no window matches below and every one is set free.
    const detail::WindowPtr confining =
        state.clipped ? ConfiningWindow(state.clip) : detail::WindowPtr{};
    for (const auto& [key, window] : detail::TopLevelWindows()) {
        if (window->sdl == nullptr) {
            continue;
        }
        if (window == confining) {
            const SDL_Rect area = LocalArea(*window, state.clip);
            SDL_SetWindowMouseRect(window->sdl, &area);
        } else {
            // Others are cleared each time, or a window confined earlier would go on holding the
            // pointer.
            SDL_SetWindowMouseRect(window->sdl, nullptr);
        }
    }
}

} // namespace

namespace detail {

void ApplyCursorVisibility() {
    CursorState& state = State();
    // Before video runs there is nothing to tell SDL; the choice stays in the state.
    if (!VideoRunning()) {
        return;
    }
    if (state.current == nullptr) {
        SDL_ShowCursor(SDL_DISABLE);
        return;
    }
    if (state.sdlArrow == nullptr) {
        state.sdlArrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    }
    // If SDL could not make the arrow, whatever cursor it has is shown instead, and the next call
    // tries again.
    if (state.sdlArrow != nullptr) {
        SDL_SetCursor(state.sdlArrow);
    }
    SDL_ShowCursor(SDL_ENABLE);
}

void ReleaseSdlCursors() {
    CursorState& state = State();
    if (state.sdlArrow != nullptr) {
        SDL_FreeCursor(state.sdlArrow);
        // Cleared so that a later start of video makes a new arrow and does not use the freed one.
        state.sdlArrow = nullptr;
    }
}

void NotePointer(HWND hwnd) { State().pointerWindow = hwnd; }

void ResetCursorState() {
    CursorState& state = State();
    state.pointerWindow = nullptr;
    // Dropped before ApplyClip runs, which then frees every window.
    state.clipped = false;
    SetCursor(state.arrow);
    ApplyClip();
}

} // namespace detail

HCURSOR LoadCursorA(HINSTANCE, const char* name) {
    // Compares pointers, not text: the standard cursors are named by resource numbers cast to
    // pointers, which must not be read as strings.
    if (name != static_cast<const char*>(IDC_ARROW)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    return State().arrow;
}

HCURSOR SetCursor(HCURSOR cursor) {
    CursorState& state = State();
    // A null result can mean a refusal or that the cursor was hidden before; the last error is set
    // for the refusal alone.
    if (cursor != nullptr && cursor != state.arrow) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const HCURSOR previous = state.current;
    state.current = cursor;
    detail::ApplyCursorVisibility();
    return previous;
}

BOOL ClipCursor(const RECT* rect) {
    CursorState& state = State();
    // An empty rectangle frees the pointer just as null does.
    state.clipped = rect != nullptr && !IsEmpty(*rect);
    if (state.clipped) {
        state.clip = *rect;
    }
    ApplyClip();
    return TRUE;
}

BOOL GetClipCursor(RECT* rect) {
    if (rect == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    for (const auto& [key, window] : detail::TopLevelWindows()) {
        const SDL_Rect* area = window->sdl ? SDL_GetWindowMouseRect(window->sdl) : nullptr;
        // Reports the confinement in force, which may be smaller than the one asked for: the
        // rectangle (90, 60, 150, 200) on a client area at (100, 50), 200 by 100, comes back as
        // (100, 60, 150, 150).
        if (area != nullptr) {
            const POINT origin = detail::ClientOriginOnScreen(*window);
            *rect = {origin.x + area->x, origin.y + area->y, origin.x + area->x + area->w,
                     origin.y + area->y + area->h};
            return TRUE;
        }
    }
    const CursorState& state = State();
    *rect = state.clipped
                ? state.clip
                : RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return TRUE;
}

BOOL GetCursorPos(POINT* point) {
    if (point == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *point = {0, 0};
    // The window is looked up afresh, so after it is destroyed the answer is (0, 0). Its `mouse`
    // is in client coordinates, and adding the client origin makes it a screen point.
    if (const detail::WindowPtr window = detail::FindWindowRecord(State().pointerWindow)) {
        const POINT origin = detail::ClientOriginOnScreen(*window);
        *point = {origin.x + window->mouse.x, origin.y + window->mouse.y};
    }
    return TRUE;
}

} // namespace plat
