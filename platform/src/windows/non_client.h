#pragma once

// The non-client area the layer draws: a child window's border and caption,
// a top-level window's menu bar, the client edge and the scroll bars. Its
// parts are measured in drawn coordinates, from the top left corner of the
// window's drawn rectangle (geometry.h).

#include "gdi/surface.h"
#include "window_store.h"

#include <functional>
#include <vector>

namespace plat::detail {

// The parts of the frame, in drawn coordinates; empty where a window has
// none.
struct FrameLayout {
    RECT client;
    RECT caption;  // a child window's
    RECT menuBar;  // a top-level window's
    RECT edge;     // the client edge lies just inside it
    RECT vertical; // the scroll bars
    RECT horizontal;
    RECT corner; // between both bars
};
FrameLayout LayoutOf(const WindowRecord& window);

// The frame changes (the menu bar, the scroll bars shown or hidden): the
// window keeps its outer rectangle, the client area takes what is left and
// hears of it (WM_SIZE). False, with `caller`'s line, and the window as it
// was, when the client area that is left does not fit the memory bound.
bool ChangeFrame(const WindowPtr& window, const std::function<void()>& change, const char* caller);
// Shows the frame again after what it shows changed.
void RedrawFrame(const WindowRecord& window);

// DefWindowProcA's WM_NCHITTEST for a point on screen.
LRESULT HitTestFrame(const WindowRecord& window, POINT screen);

// Paints the frame with the drawn rectangle's corner at `at`, within
// `clip` of the target; the client area is left alone.
void PaintFrame(const WindowRecord& window, Surface& target, POINT at, const RECT& clip);

// The menu bar's items, in drawn coordinates.
struct BarItem {
    RECT rect;
    size_t index;
};
std::vector<BarItem> LayOutBar(const WindowRecord& window);
// While the bar is tracked: the item shown selected, and whether its popup
// is open; npos for none.
void HighlightBarItem(const WindowRecord& window, size_t index, bool open);

// The parts of a scroll bar of a window (SB_HORZ, SB_VERT), in drawn
// coordinates, as the mouse finds them and the frame draws them.
enum ScrollPart { kNoPart, kLineUp, kPageUp, kThumb, kPageDown, kLineDown };
struct ScrollLayout {
    RECT whole;
    RECT parts[6]; // by ScrollPart; kNoPart stays empty
    bool active;   // it can scroll and is not disabled
    int trackStart;
    int trackLength;
    int thumbLength;
};
ScrollLayout LayOutScrollBar(const WindowRecord& window, int bar);
// The part at a point in drawn coordinates.
ScrollPart ScrollPartAt(const ScrollLayout& layout, POINT point);

// DefWindowProcA's part for the frame: a press on the bar or a scroll bar,
// the keys that open the menu, and the system commands they send. False
// for any other message.
bool FrameDefault(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);

// Tracks a press on the window's scroll bar `bar` at `screen` until the
// button goes up (scroll_bars.cpp).
void TrackScrollBar(HWND hwnd, int bar, POINT screen);

// Forgets the bar highlights (between tests).
void ResetFrameState();

} // namespace plat::detail
