#pragma once

// The one set of frame metrics every geometry call uses.

#include "platform/window.h"
#include "window_store.h"

namespace plat::detail {

inline constexpr LONG kThickBorder = 4;
inline constexpr LONG kThinBorder = 1;
inline constexpr LONG kCaptionHeight = 20;
inline constexpr LONG kMenuHeight = 20;

// What the frame adds on each side of the client area.
struct FrameInsets {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
FrameInsets InsetsFor(DWORD style, bool menu);

// In the parent's client coordinates (on screen for a top-level window).
RECT OuterRect(const WindowRecord& window);
POINT ClientOriginOnScreen(const WindowRecord& window);
// Sets origin and client size from an outer rectangle.
void PlaceFromOuter(WindowRecord& window, int x, int y, int width, int height);

} // namespace plat::detail
