// The classic look through device contexts: edges, frame controls, focus
// frames and single pixels.

#include "classic_look.h"
#include "device_context.h"
#include "platform/font8x13.h"
#include "platform/gdi.h"
#include "platform/systemcolors.h"
#include "system/outcome.h"

#include <cstring>

namespace plat {
namespace {

// A painter over the context's window, kept alive while it draws.
struct Canvas {
    detail::WindowPtr window;
    // The painter gets the whole surface as its area, right and bottom exclusive. It draws on the
    // window's own surface, so the Canvas has to outlive it.
    detail::Painter Paint() const {
        const RECT all{0, 0, window->surface.Width(), window->surface.Height()};
        return detail::Painter(window->surface, all);
    }
};

// Resolves the window behind a context for the drawing calls below. `rect` is tested for null but
// not read, and on failure the last error is already set, so most callers simply return FALSE.
bool CanvasOf(HDC hdc, const void* rect, Canvas& out) {
    out.window = detail::WindowTargetOf(hdc);
    if (out.window == nullptr || rect == nullptr) {
        return detail::FailWith(ERROR_INVALID_HANDLE, false);
    }
    return true;
}

} // namespace

BOOL DrawEdge(HDC hdc, RECT* rect, UINT edge, UINT flags) {
    Canvas canvas;
    if (!CanvasOf(hdc, rect, canvas)) {
        return FALSE;
    }
    detail::Painter painter = canvas.Paint();
    painter.Edge(*rect, edge, flags);
    return detail::Succeed(TRUE);
}

// `type` picks the family of control and `state` holds both the shape within it and the flags for
// how it looks.
BOOL DrawFrameControl(HDC hdc, RECT* rect, UINT type, UINT state) {
    Canvas canvas;
    if (!CanvasOf(hdc, rect, canvas)) {
        return FALSE;
    }
    detail::Painter painter = canvas.Paint();
    const bool pushed = (state & DFCS_PUSHED) != 0;
    const bool checked = (state & DFCS_CHECKED) != 0;
    const bool inactive = (state & DFCS_INACTIVE) != 0;
    switch (type) {
    case DFC_BUTTON:
        // The push and radio bits are tested first and everything else becomes a check box,
        // because DFCS_BUTTONCHECK is 0 and has no bit to test.
        if ((state & DFCS_BUTTONPUSH) != 0) {
            painter.ButtonFace(*rect, pushed, (state & DFCS_FLAT) != 0);
        } else if ((state & DFCS_BUTTONRADIO) != 0) {
            painter.RadioButton(*rect, checked, pushed, inactive);
        } else {
            painter.CheckBox(*rect, checked, pushed, inactive);
        }
        return detail::Succeed(TRUE);
    case DFC_SCROLL: {
        static constexpr detail::Arrow kArrows[] = {detail::Arrow::Up, detail::Arrow::Down,
                                                    detail::Arrow::Left, detail::Arrow::Right};
        // The mask keeps the index inside the four-entry table, whose order must follow
        // DFCS_SCROLLUP 0, DOWN 1, LEFT 2 and RIGHT 3. DFCS_SCROLLCOMBOBOX is 5, and 5 & 3 = 1
        // gives the down arrow.
        painter.ScrollArrow(*rect, kArrows[state & 3], pushed, inactive);
        return detail::Succeed(TRUE);
    }
    case DFC_MENU: {
        detail::TextSettings settings{};
        detail::TextSettingsOf(hdc, settings);
        // The low byte is compared as a whole, so flags above it, such as DFCS_PUSHED (0x200), do
        // not change which glyph is chosen.
        if ((state & 0xFF) == DFCS_MENUCHECK) {
            painter.CheckMark(*rect, settings.text);
        } else {
            painter.ArrowGlyph(*rect, detail::Arrow::Right, settings.text);
        }
        return detail::Succeed(TRUE);
    }
    default:
        return detail::FailWith(ERROR_INVALID_PARAMETER, FALSE);
    }
}

BOOL DrawFocusRect(HDC hdc, const RECT* rect) {
    Canvas canvas;
    if (!CanvasOf(hdc, rect, canvas)) {
        return FALSE;
    }
    // The temporary painter lasts until the end of this statement, and `canvas` holds the window
    // for longer than that.
    canvas.Paint().FocusFrame(*rect);
    return detail::Succeed(TRUE);
}

BOOL InvertRect(HDC hdc, const RECT* rect) {
    Canvas canvas;
    if (!CanvasOf(hdc, rect, canvas)) {
        return FALSE;
    }
    canvas.Paint().Invert(*rect);
    return detail::Succeed(TRUE);
}

int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    Canvas canvas;
    COLORREF color = 0;
    // The brush is looked up only once the canvas is good. Either failure ends in the same error
    // and a return of 0.
    if (!CanvasOf(hdc, rect, canvas) || !detail::BrushColorOf(brush, color)) {
        return detail::FailWith(ERROR_INVALID_HANDLE, 0);
    }
    canvas.Paint().Frame(*rect, color);
    return detail::Succeed(1);
}

// Put would silently drop a point off the surface, so the bounds are tested here to let the caller
// see CLR_INVALID.
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
    const detail::WindowPtr window = detail::WindowTargetOf(hdc);
    if (window == nullptr || x < 0 || y < 0 || x >= window->surface.Width() ||
        y >= window->surface.Height()) {
        return CLR_INVALID;
    }
    window->surface.Put(x, y, detail::PixelFromColor(color));
    // The top byte is cleared, so a success can never equal CLR_INVALID, which is 0xFFFFFFFF.
    return color & 0xFFFFFF;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
    const detail::WindowPtr window = detail::WindowTargetOf(hdc);
    // At does not check its coordinates, so this test is what keeps the read inside the pixel
    // buffer.
    if (window == nullptr || x < 0 || y < 0 || x >= window->surface.Width() ||
        y >= window->surface.Height()) {
        return CLR_INVALID;
    }
    const uint32_t pixel = window->surface.At(x, y);
    // The surface keeps red in the high colour byte and COLORREF keeps it in the low one: pixel
    // 0xFF123456 comes back as 0x563412.
    return RGB(static_cast<BYTE>(pixel >> 16), static_cast<BYTE>(pixel >> 8),
               static_cast<BYTE>(pixel));
}

BOOL GetTextExtentPoint32A(HDC hdc, const char* text, int count, SIZE* size) {
    detail::TextSettings settings{};
    if (!detail::TextSettingsOf(hdc, settings) || text == nullptr || size == nullptr) {
        return detail::FailWith(ERROR_INVALID_PARAMETER, FALSE);
    }
    // A negative count means the text ends at its terminator. Every character takes one fixed
    // cell, so the width is the length times the cell width and the height is one cell.
    const size_t length = count < 0 ? std::strlen(text) : static_cast<size_t>(count);
    *size = {static_cast<LONG>(length) * kFontCellWidth, kFontCellHeight};
    return detail::Succeed(TRUE);
}

HBRUSH GetSysColorBrush(int index) {
    // The handle is the index plus one and not a real object, so COLOR_SCROLLBAR, index 0, does
    // not turn into a null handle. COLOR_WINDOW, index 5, gives 6.
    return index >= COLOR_SCROLLBAR && index <= COLOR_MENUBAR
               ? reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(index + 1))
               : nullptr;
}

} // namespace plat
