// The scroll bars of a window's frame: their range, page and position, and
// the bar shown while it can scroll.

#include "control_support.h"
#include "platform/focus.h"
#include "platform/queue.h"
#include "platform/timers.h"
#include "platform/windowstate.h"
#include "system/outcome.h"
#include "windows/geometry.h"
#include "windows/non_client.h"

#include <algorithm>
#include <vector>

namespace plat {
namespace {

using detail::ScrollBarState;
using detail::WindowPtr;

// Null for SB_BOTH and anything else outside SB_HORZ to SB_CTL, so callers must split SB_BOTH with
// BarsOf first. The pointer refers into the window's own record.
ScrollBarState* BarOf(detail::WindowRecord& window, int bar) {
    return bar >= SB_HORZ && bar <= SB_CTL ? &window.extras.scroll[bar] : nullptr;
}

// SB_CTL has no frame style and gives 0, which ShowBar takes as nothing to do.
DWORD StyleOfBar(int bar) { return bar == SB_HORZ ? WS_HSCROLL : bar == SB_VERT ? WS_VSCROLL : 0; }

// The bars `bar` names: one, or both of the window's for SB_BOTH.
std::vector<int> BarsOf(int bar) {
    return bar == SB_BOTH ? std::vector<int>{SB_HORZ, SB_VERT} : std::vector<int>{bar};
}

// The furthest the position goes: the page's last line shows the maximum.
int Furthest(const ScrollBarState& state) {
    return std::max(state.minimum, state.maximum - std::max(static_cast<int>(state.page) - 1, 0));
}

bool CanScroll(const ScrollBarState& state) { return Furthest(state) > state.minimum; }

// False when the client area the change leaves does not fit the memory
// bound; the bar stays as it was then.
bool ShowBar(const WindowPtr& window, int bar, bool show) {
    const DWORD style = StyleOfBar(bar);
    if (style == 0 || ((window->style & style) != 0) == show) {
        return true;
    }
    // Toggling the bit is right only because the test above has established that the style differs
    // from what is wanted.
    return detail::ChangeFrame(
        window, [&] { window->style ^= style; }, "showing a scroll bar");
}

void Redraw(const detail::WindowRecord& window, BOOL redraw) {
    if (redraw != FALSE) {
        detail::RedrawFrame(window);
    }
}

// A held arrow or page area scrolls again after this, then at this pace.
constexpr UINT kFirstRepeatMs = 400;
constexpr UINT kRepeatMs = 100;
// The timer of the scroll bar being held; no program uses the id.
constexpr uintptr_t kRepeatTimer = 0xFFF0;

// The thumb has no code here; callers handle it separately, so the default stands for the
// line-down arrow.
WORD CodeOfPart(int part) {
    switch (part) {
    case detail::kLineUp:
        return SB_LINEUP;
    case detail::kPageUp:
        return SB_PAGEUP;
    case detail::kPageDown:
        return SB_PAGEDOWN;
    default:
        return SB_LINEDOWN;
    }
}

// A point on screen in the window's drawn coordinates.
POINT Drawn(const detail::WindowRecord& window, POINT screen) {
    // The layout counts from the window's frame, not its client area, so the client area's offset
    // within the frame is added back.
    const POINT client = detail::ClientOriginOnScreen(window);
    const detail::FrameLayout layout = detail::LayoutOf(window);
    return {screen.x - client.x + layout.client.left, screen.y - client.y + layout.client.top};
}

POINT ScreenOf(const MSG& msg) {
    POINT point{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
    // Client mouse messages start at WM_MOUSEMOVE and carry client coordinates. The non-client
    // ones have lower numbers and are already in screen coordinates.
    if (msg.message >= WM_MOUSEMOVE) {
        ClientToScreen(msg.hwnd, &point);
    }
    return point;
}

// One press on a scroll bar, from button down to release. `part` stays what was first hit, while
// `over` follows whether the pointer is still on it.
struct Held {
    HWND hwnd;
    int bar;
    int part;
    UINT message; // WM_VSCROLL or WM_HSCROLL
    int grip;     // where on the thumb it was taken, along the bar
    bool over = true;
};

// MAKEWPARAM keeps only 16 bits of the position, so 70000 arrives as 4464. During SB_THUMBTRACK a
// handler can read the whole value from nTrackPos through GetScrollInfo.
void Send(const Held& held, WORD code, int position = 0) {
    SendMessageA(held.hwnd, held.message, MAKEWPARAM(code, position), 0);
}

// Redraws only on a change, as this runs for every mouse move and timer tick of a held part.
void ShowPressed(const WindowPtr& window, const Held& held, bool pressed) {
    ScrollBarState& state = window->extras.scroll[held.bar];
    const int part = pressed ? held.part : detail::kNoPart;
    if (state.pressedPart != part) {
        state.pressedPart = part;
        detail::RedrawFrame(*window);
    }
}

// The position the thumb stands for when its start is at `along`.
int PositionAt(const detail::ScrollLayout& layout, const ScrollBarState& state, int along) {
    // The distance the thumb's start can travel; it is zero or less when the thumb fills the
    // track, and the division below must then be skipped.
    const int room = layout.trackLength - layout.thumbLength;
    const int reach =
        std::max(state.maximum - std::max(static_cast<int>(state.page) - 1, 0) - state.minimum, 0);
    if (room <= 0) {
        return state.minimum;
    }
    const int offset = std::clamp(along - layout.trackStart, 0, room);
    // Scales with rounding to the nearest position, in 64 bits so that a wide range does not
    // overflow. With a room of 80, a reach of 91 and an offset of 40 it is (3640 + 40) / 80, so 46
    // above the minimum.
    return state.minimum + static_cast<int>((int64_t{offset} * reach + room / 2) / room);
}

void Drag(const WindowPtr& window, const Held& held, POINT screen) {
    const detail::ScrollLayout layout = detail::LayOutScrollBar(*window, held.bar);
    const POINT at = Drawn(*window, screen);
    const int along = (held.bar == SB_VERT ? at.y - layout.whole.top : at.x - layout.whole.left);
    ScrollBarState& state = window->extras.scroll[held.bar];
    // Taking off the grip gives the start of the thumb, so it does not jump to the pointer when it
    // is taken by its middle.
    const int position = PositionAt(layout, state, along - held.grip);
    if (position != state.trackPosition) {
        // Stored before the message goes out, so a handler that calls GetScrollInfo already sees
        // the new track position.
        state.trackPosition = position;
        detail::RedrawFrame(*window);
        Send(held, SB_THUMBTRACK, position);
    }
}

// Whether the pointer is still on the held part (a page area ends where
// the thumb has come to).
bool OnPart(const WindowPtr& window, const Held& held, POINT screen) {
    // Laid out afresh each time, because the program's answer to an earlier message may have moved
    // the thumb.
    const detail::ScrollLayout layout = detail::LayOutScrollBar(*window, held.bar);
    return detail::ScrollPartAt(layout, Drawn(*window, screen)) == held.part;
}

// Wheel messages lie just past the first range and are dispatched like other messages.
bool IsMouse(UINT msg) {
    return (msg >= WM_MOUSEMOVE && msg <= WM_MBUTTONDBLCLK) ||
           (msg >= WM_NCMOUSEMOVE && msg <= WM_NCMBUTTONUP);
}

bool IsButtonUp(UINT msg) { return msg == WM_LBUTTONUP || msg == WM_NCLBUTTONUP; }

// Reads the queue until the button goes up: the thumb follows the pointer,
// a held arrow or page area repeats on the timer.
void RunTracking(const WindowPtr& window, Held& held, POINT pointer) {
    // Capture brings moves and the release here even when the pointer has left the window.
    SetCapture(held.hwnd);
    if (held.part != detail::kThumb) {
        SetTimer(held.hwnd, kRepeatTimer, kFirstRepeatMs, nullptr);
    }
    for (;;) {
        MSG msg{};
        // A handler run by an earlier message may have destroyed the window, so this is asked on
        // every turn.
        if (!detail::NextMessage(msg) || !IsWindow(held.hwnd)) {
            break;
        }
        if (msg.message == WM_TIMER && msg.hwnd == held.hwnd && msg.wParam == kRepeatTimer) {
            // Setting the same timer id again replaces the first, longer delay with the repeat
            // pace.
            SetTimer(held.hwnd, kRepeatTimer, kRepeatMs, nullptr);
            // A timer message is judged by the last known pointer. Paging thus pauses once the
            // thumb has come under a resting pointer, and an arrow pauses while the pointer is off
            // it.
            held.over = OnPart(window, held, pointer);
            ShowPressed(window, held, held.over);
            if (held.over) {
                Send(held, CodeOfPart(held.part));
            }
            continue;
        }
        if (!IsMouse(msg.message)) {
            // Painting and the program's own timers go on while the button is held. Mouse messages
            // are consumed by this loop instead.
            DispatchMessageA(&msg);
            continue;
        }
        pointer = ScreenOf(msg);
        if (IsButtonUp(msg.message)) {
            break;
        }
        if (held.part == detail::kThumb) {
            Drag(window, held, pointer);
        } else {
            held.over = OnPart(window, held, pointer);
            ShowPressed(window, held, held.over);
        }
    }
    KillTimer(held.hwnd, kRepeatTimer);
    // A handler may have given the capture to another window, which must then keep it.
    if (GetCapture() == held.hwnd) {
        ReleaseCapture();
    }
}

} // namespace

namespace detail {

// Runs a whole press and returns only when it has ended. `bar` indexes the window's scroll state
// unchecked, so it must be a single bar, not SB_BOTH.
void TrackScrollBar(HWND hwnd, int bar, POINT screen) {
    const WindowPtr window = FindWindowRecord(hwnd);
    if (window == nullptr) {
        return;
    }
    const ScrollLayout layout = LayOutScrollBar(*window, bar);
    const POINT at = Drawn(*window, screen);
    const ScrollPart part = ScrollPartAt(layout, at);
    ScrollBarState& state = window->extras.scroll[bar];
    // The left and right bits equal the up and down ones, so one test serves both directions.
    const bool lineUpOff = (state.disabledArrows & ESB_DISABLE_LEFT) != 0;
    const bool lineDownOff = (state.disabledArrows & ESB_DISABLE_RIGHT) != 0;
    if (part == kNoPart || !layout.active || (part == kLineUp && lineUpOff) ||
        (part == kLineDown && lineDownOff)) {
        return;
    }
    Held held{hwnd, bar, part, bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL, 0};
    const RECT& thumb = layout.parts[kThumb];
    // Measured for any part, but used only when the thumb is dragged.
    held.grip = bar == SB_VERT ? at.y - thumb.top : at.x - thumb.left;
    ShowPressed(window, held, true);
    if (part == kThumb) {
        state.tracking = true;
        // Starting from the current position means that a press without a move reports that same
        // position at the end.
        state.trackPosition = state.position;
    } else {
        // The first step is sent at once; the timer only supplies the repeats.
        Send(held, CodeOfPart(part));
    }
    RunTracking(window, held, screen);
    // Looked up again because the messages sent meanwhile may have destroyed the window.
    if (const WindowPtr still = FindWindowRecord(hwnd)) {
        ScrollBarState& now = still->extras.scroll[bar];
        ShowPressed(still, held, false);
        if (part == kThumb) {
            now.tracking = false;
            // Nothing here changes `position` itself: the program has to set it in answer to the
            // message, or the bar keeps its old position. The redraw comes after, so it shows
            // whatever the program chose.
            Send(held, SB_THUMBPOSITION, now.trackPosition);
            RedrawFrame(*still);
        }
        Send(held, SB_ENDSCROLL);
    }
}

} // namespace detail

int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw) {
    const WindowPtr window = detail::FindWindowOrFail(hwnd);
    ScrollBarState* state = window != nullptr ? BarOf(*window, bar) : nullptr;
    if (state == nullptr || info == nullptr) {
        return detail::FailWith(ERROR_INVALID_PARAMETER, 0);
    }
    if ((info->fMask & SIF_RANGE) != 0) {
        state->minimum = info->nMin;
        // A maximum below the minimum is raised to it, which keeps the range valid for the clamp
        // below.
        state->maximum = std::max(info->nMin, info->nMax);
    }
    if ((info->fMask & SIF_PAGE) != 0) {
        // Counted in 64 bits, since the span of a full int range does not fit an int. The page is
        // cut to the span: 50 on a range of 0 to 9 becomes 10.
        const auto span = static_cast<int64_t>(state->maximum) - state->minimum + 1;
        state->page = static_cast<UINT>(std::min<int64_t>(info->nPage, span));
    }
    if ((info->fMask & SIF_POS) != 0) {
        state->position = info->nPos;
    }
    // Done after range and page, and even when no position was given, as either may have moved the
    // limit. With 0 to 100 and a position of 95, setting a page of 10 pulls it back to 91.
    state->position = std::clamp(state->position, state->minimum, Furthest(*state));
    // A new position cannot change whether the bar can scroll, so SIF_POS alone leaves its
    // visibility as it is.
    if ((info->fMask & (SIF_RANGE | SIF_PAGE)) != 0) {
        state->shownWhenOff = (info->fMask & SIF_DISABLENOSCROLL) != 0;
        ShowBar(window, bar, CanScroll(*state) || state->shownWhenOff);
    }
    Redraw(*window, redraw);
    return detail::Succeed(state->position);
}

// Fills only the fields named in fMask and leaves the others as the caller had them. A mask that
// names none of them is a failure.
BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info) {
    const WindowPtr window = detail::FindWindowOrFail(hwnd);
    const ScrollBarState* state = window != nullptr ? BarOf(*window, bar) : nullptr;
    if (state == nullptr || info == nullptr || (info->fMask & SIF_ALL) == 0) {
        return detail::FailWith(ERROR_INVALID_PARAMETER, FALSE);
    }
    if ((info->fMask & SIF_RANGE) != 0) {
        info->nMin = state->minimum;
        info->nMax = state->maximum;
    }
    if ((info->fMask & SIF_PAGE) != 0) {
        info->nPage = state->page;
    }
    if ((info->fMask & SIF_POS) != 0) {
        info->nPos = state->position;
    }
    if ((info->fMask & SIF_TRACKPOS) != 0) {
        // Outside a thumb drag there is no track position, so the plain position stands in.
        info->nTrackPos = state->tracking ? state->trackPosition : state->position;
    }
    return detail::Succeed(TRUE);
}

BOOL SetScrollRange(HWND hwnd, int bar, int minimum, int maximum, BOOL redraw) {
    if (minimum > maximum) {
        return detail::FailWith(ERROR_INVALID_PARAMETER, FALSE);
    }
    const SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE, minimum, maximum, 0, 0, 0};
    SetScrollInfo(hwnd, bar, &info, redraw);
    // The position SetScrollInfo returns may be 0 on success too, so only the last error tells a
    // failure apart.
    return GetLastError() == ERROR_SUCCESS ? TRUE : FALSE;
}

BOOL GetScrollRange(HWND hwnd, int bar, int* minimum, int* maximum) {
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE, 0, 0, 0, 0, 0};
    if (minimum == nullptr || maximum == nullptr || !GetScrollInfo(hwnd, bar, &info)) {
        return detail::FailWith(ERROR_INVALID_PARAMETER, FALSE);
    }
    *minimum = info.nMin;
    *maximum = info.nMax;
    return TRUE;
}

// Returns the position from before the call, whereas SetScrollInfo returns the new one after
// clamping, so the old value has to be read first.
int SetScrollPos(HWND hwnd, int bar, int position, BOOL redraw) {
    const WindowPtr window = detail::FindWindowOrFail(hwnd);
    const ScrollBarState* state = window != nullptr ? BarOf(*window, bar) : nullptr;
    if (state == nullptr) {
        return detail::FailWith(ERROR_INVALID_PARAMETER, 0);
    }
    const int old = state->position;
    const SCROLLINFO info{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, position, 0};
    SetScrollInfo(hwnd, bar, &info, redraw);
    return detail::Succeed(old);
}

// A result of 0 is either a real position or a failure.
int GetScrollPos(HWND hwnd, int bar) {
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, 0, 0};
    return GetScrollInfo(hwnd, bar, &info) ? info.nPos : 0;
}

BOOL EnableScrollBar(HWND hwnd, UINT bar, UINT arrows) {
    const WindowPtr window = detail::FindWindowOrFail(hwnd);
    // `bar` is unsigned here, so a negative value turns into a large one and is refused as well.
    if (window == nullptr || bar > SB_BOTH || arrows > ESB_DISABLE_BOTH) {
        return detail::FailWith(ERROR_INVALID_PARAMETER, FALSE);
    }
    bool changed = false;
    for (const int each : BarsOf(static_cast<int>(bar))) {
        ScrollBarState& state = *BarOf(*window, each);
        // Each bar named is updated, while the result tells whether at least one of them differed.
        // Setting the same arrows again returns FALSE without a redraw.
        changed = changed || state.disabledArrows != arrows;
        state.disabledArrows = arrows;
    }
    if (changed) {
        detail::RedrawFrame(*window);
    }
    return detail::Succeed(changed ? TRUE : FALSE);
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
    const WindowPtr window = detail::FindWindowOrFail(hwnd);
    if (window == nullptr || bar < SB_HORZ || bar > SB_BOTH) {
        return detail::FailWith(ERROR_INVALID_PARAMETER, FALSE);
    }
    // For SB_CTL the window is itself the scroll bar, so the whole window is shown or hidden.
    if (bar == SB_CTL) {
        ShowWindow(hwnd, show != FALSE ? SW_SHOW : SW_HIDE);
        return detail::Succeed(TRUE);
    }
    bool fitted = true;
    for (const int each : BarsOf(bar)) {
        // ShowBar stands first so that the second bar is still tried when the first did not fit.
        fitted = ShowBar(window, each, show != FALSE) && fitted;
    }
    return fitted ? detail::Succeed(TRUE) : detail::FailWith(ERROR_NOT_ENOUGH_MEMORY, FALSE);
}

} // namespace plat
