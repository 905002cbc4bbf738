#pragma once

// The one set of frame metrics every geometry call uses.

#include "platform/window.h"
#include "window_store.h"

namespace plat::detail {

inline constexpr LONG kThickBorder = 4;
inline constexpr LONG kThinBorder = 1;
inline constexpr LONG kCaptionHeight = 20;
inline constexpr LONG kMenuHeight = 20;
// A vertical bar's width and a horizontal one's height, and their arrows.
inline constexpr LONG kScrollBarSize = 16;
// The sunken edge of WS_EX_CLIENTEDGE.
inline constexpr LONG kClientEdge = 2;

// GetSystemMetrics of the frame's parts; 0 for any other index.
int FrameMetric(int index);

// What the frame adds on each side of the client area.
struct FrameInsets {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
// The border, the caption and the menu bar, as AdjustWindowRectEx counts.
FrameInsets InsetsFor(DWORD style, bool menu);
// All of the frame: the above, the client edge and the scroll bars shown.
FrameInsets WindowInsets(const WindowRecord& window);
// The part of the frame the layer draws: all of it for a child window; for
// a top-level window the menu bar, client edge and scroll bars, since the
// display draws its border and caption.
FrameInsets DrawnInsets(const WindowRecord& window);

// In the parent's client coordinates (on screen for a top-level window).
RECT OuterRect(const WindowRecord& window);
// The drawn part; for a top-level window where its display window lies.
RECT DrawnRect(const WindowRecord& window);
// The largest side of a display mode the layer switches to.
inline constexpr int kLargestModeSide = 4096;
// The most pixels each way of a picture the layer keeps for a window, the
// surfaces, the display window and its OpenGL drawable: what the display
// can show, its desktop or the largest mode, whichever is larger. A larger
// window is drawn and shown cut to it.
LONG MaxShownSide();
// The size of the picture kept of a rectangle: cut to MaxShownSide each way.
SIZE ShownSize(const RECT& drawn);
POINT ClientOriginOnScreen(const WindowRecord& window);
// The top left corner of what the window's display window shows, on screen.
POINT DisplayOrigin(const WindowRecord& window);
// How far from the screen's corner, or its parent's client area, a
// window's client area lies at most each way, and how large it is at most:
// far beyond any display, and near enough that no sum over a window's
// rectangles, its frame and its parents' places overflows.
inline constexpr LONG kFarthestPlace = LONG{1} << 29;
// A sum kept within what a LONG holds.
LONG Saturated(int64_t value);
// Sets origin and client size, each kept within kFarthestPlace.
void PlaceClient(WindowRecord& window, int64_t x, int64_t y, int64_t width, int64_t height);
// Sets origin and client size from an outer rectangle.
void PlaceFromOuter(WindowRecord& window, int x, int y, int width, int height);

} // namespace plat::detail
