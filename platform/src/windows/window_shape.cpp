/*
 * Carries the region kept in a window's record over to its X11 window as a bounding shape. The
 * rectangles are shifted to the display window's origin, narrowed to Xlib's 16-bit fields and sent
 * through the Shape extension, replacing the shape set before. Without X11 or the extension, a
 * diagnostic is the sole effect.
 */
#include "window_shape.h"

#include "geometry.h"
#include "system/diagnostics.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// Xlib's macros (None, True, Bool...) stay inside this file.
#include <SDL2/SDL_syswm.h>
#include <X11/extensions/shape.h>

namespace plat::detail {
namespace {

// Clamps because a bare cast would wrap: 40000 would turn into -25536.
short ToShort(int64_t value) {
    return static_cast<short>(std::clamp<int64_t>(value, -32768, 32767));
}

// Widened before subtracting so that far-apart edges cannot overflow; reversed edges give 0.
unsigned short Extent(LONG from, LONG to) {
    return static_cast<unsigned short>(std::clamp<int64_t>(int64_t{to} - from, 0, 65535));
}

// The region is in window coordinates, from the frame's top-left corner;
// the display window begins where the part of the frame the layer draws
// does.
std::vector<XRectangle> ClientRectangles(const WindowRecord& window) {
    const RECT outer = OuterRect(window);
    const RECT drawn = DrawnRect(window);
    // If the drawn part starts 4 to the right of the frame, a region edge at 10 becomes 6.
    const LONG left = drawn.left - outer.left;
    const LONG top = drawn.top - outer.top;
    std::vector<XRectangle> rects;
    for (const RECT& r : window.extras.region) {
        rects.push_back({ToShort(int64_t{r.left} - left), ToShort(int64_t{r.top} - top),
                         Extent(r.left, r.right), Extent(r.top, r.bottom)});
    }
    return rects;
}

void CannotShape() {
    DiagnoseOnce("window-shape",
                 "SetWindowRgn: the display cannot shape windows; the region is only kept");
}

} // namespace

void ShapeDisplayWindow(const WindowRecord& window) {
    if (window.sdl == nullptr) {
        return;
    }
    SDL_SysWMinfo info;
    // SDL reads this version before it fills the structure, so it must be set first.
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window.sdl, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        CannotShape();
        return;
    }
    Display* display = info.info.x11.display;
    const Window xwindow = info.info.x11.window;
    int eventBase = 0;
    int errorBase = 0;
    if (XShapeQueryExtension(display, &eventBase, &errorBase) == False) {
        CannotShape();
        return;
    }
    if (window.extras.hasRegion) {
        // A region with no rectangles still comes here and leaves an empty shape, unlike having no
        // region.
        std::vector<XRectangle> rects = ClientRectangles(window);
        XShapeCombineRectangles(display, xwindow, ShapeBounding, 0, 0, rects.data(),
                                static_cast<int>(rects.size()), ShapeSet, Unsorted);
    } else {
        XShapeCombineMask(display, xwindow, ShapeBounding, 0, 0, None, ShapeSet);
    }
    XFlush(display);
}

} // namespace plat::detail
