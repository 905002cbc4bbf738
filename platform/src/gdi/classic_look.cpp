/*
 * Paints the parts of classic controls onto a Surface, looking up system colours at each call.
 * Painter's shapes are built from Fill and Pixel, which add the offset and apply the clip; Invert
 * and Text do both for themselves. Coordinates therefore stay unmoved until that last step, and
 * adding the offset earlier would apply it twice. Methods that take a rectangle by reference can
 * shrink it to the inside, which the next drawing step then uses. Text and TextWidth both go
 * through ShownText, so measured and drawn widths agree.
 */
#include "classic_look.h"

#include "platform/font8x13.h"
#include "platform/systemcolors.h"

#include <algorithm>

namespace plat::detail {
namespace {

uint32_t Ink(COLORREF color) { return PixelFromColor(color); }

COLORREF Sys(int index) { return GetSysColor(index); }

// The check mark, 7 x 7.
constexpr const char* kCheck[] = {
    "......#", ".....##", "#...###", "##.###.", "#####..", ".###...", "..#....",
};

// The radio button, 12 x 12: o the outer ring, i the inner one, blank the
// inside. The upper left half of each ring is in shadow.
constexpr const char* kRadio[] = {
    "....oooo....", "..ooiiiioo..", ".oii    iio.", ".oi      io.", "oi        io", "oi        io",
    "oi        io", "oi        io", ".oi      io.", ".oii    iio.", "..ooiiiioo..", "....oooo....",
};
constexpr const char* kRadioDot[] = {".##.", "####", "####", ".##."};
// Must match the rows and columns of kRadio, which RadioButton indexes up to this size.
constexpr int kRadioSize = 12;
// Two edge layers take 2 pixels from each side, leaving 9, so the 7-pixel mark has a margin of 1.
constexpr int kCheckBoxSize = 13;

// One layer of an edge: the colours of its top left and bottom right sides.
struct Layer {
    // Names the position, top and left, not the brightness: a sunken layer puts its shadow colour
    // here.
    COLORREF light;
    COLORREF dark;
};

// Mono wins over flat, and flat over the raised or sunken kind. Edge calls this only when an outer
// bit is set, so anything not raised is sunken.
Layer OuterLayer(UINT edge, UINT flags) {
    if ((flags & kEdgeMono) != 0) {
        return {Sys(COLOR_WINDOWFRAME), Sys(COLOR_WINDOWFRAME)};
    }
    if ((flags & kEdgeFlat) != 0) {
        return {Sys(COLOR_BTNSHADOW), Sys(COLOR_BTNSHADOW)};
    }
    return (edge & kRaisedOuter) != 0 ? Layer{Sys(COLOR_3DLIGHT), Sys(COLOR_3DDKSHADOW)}
                                      : Layer{Sys(COLOR_BTNSHADOW), Sys(COLOR_BTNHIGHLIGHT)};
}

// Uses the same precedence as OuterLayer. In the mono and flat styles the inner ring has the same
// colour that kEdgeMiddle fills with, so it merges into the inside.
Layer InnerLayer(UINT edge, UINT flags) {
    if ((flags & kEdgeMono) != 0) {
        return {Sys(COLOR_WINDOW), Sys(COLOR_WINDOW)};
    }
    if ((flags & kEdgeFlat) != 0) {
        return {Sys(COLOR_BTNFACE), Sys(COLOR_BTNFACE)};
    }
    return (edge & kRaisedInner) != 0 ? Layer{Sys(COLOR_BTNHIGHLIGHT), Sys(COLOR_BTNSHADOW)}
                                      : Layer{Sys(COLOR_3DDKSHADOW), Sys(COLOR_3DLIGHT)};
}

} // namespace

// The clip is in surface pixels and is not moved by the offset. The painter keeps a reference to
// the surface, which must outlive it.
Painter::Painter(Surface& surface, RECT clip, POINT offset)
    : m_Surface(surface), m_Clip(surface.Clip(clip)), m_Offset(offset) {}

// Expects coordinates with the offset already added; the right and bottom limits are exclusive.
bool Painter::Inside(int x, int y) const {
    return x >= m_Clip.left && x < m_Clip.right && y >= m_Clip.top && y < m_Clip.bottom;
}

void Painter::Fill(RECT rect, COLORREF color) {
    RECT moved{rect.left + m_Offset.x, rect.top + m_Offset.y, rect.right + m_Offset.x,
               rect.bottom + m_Offset.y};
    // Intersects the moved rectangle with the clip: columns 0 to 5 with an offset of 10 become 10
    // to 15, and a clip starting at 12 leaves 12 to 15. If the two do not meet, left reaches or
    // passes right, or top bottom, and nothing is drawn.
    moved = {std::max(moved.left, m_Clip.left), std::max(moved.top, m_Clip.top),
             std::min(moved.right, m_Clip.right), std::min(moved.bottom, m_Clip.bottom)};
    if (moved.left < moved.right && moved.top < moved.bottom) {
        m_Surface.Fill(moved, Ink(color));
    }
}

void Painter::Frame(RECT rect, COLORREF color) {
    // Without this test an empty rectangle would still paint, since each strip below is given a
    // thickness of 1 by itself.
    if (rect.right <= rect.left || rect.bottom <= rect.top) {
        return;
    }
    Fill({rect.left, rect.top, rect.right, rect.top + 1}, color);
    Fill({rect.left, rect.bottom - 1, rect.right, rect.bottom}, color);
    Fill({rect.left, rect.top, rect.left + 1, rect.bottom}, color);
    Fill({rect.right - 1, rect.top, rect.right, rect.bottom}, color);
}

void Painter::Line(int x0, int y0, int x1, int y1, COLORREF color) {
    // The ends may come in either order, and the + 1 makes the last pixel part of the line. Ends
    // that differ in both x and y would fill the whole box between them.
    Fill({std::min(x0, x1), std::min(y0, y1), std::max(x0, x1) + 1, std::max(y0, y1) + 1}, color);
}

void Painter::Pixel(int x, int y, COLORREF color) {
    x += m_Offset.x;
    y += m_Offset.y;
    if (Inside(x, y)) {
        m_Surface.Put(x, y, Ink(color));
    }
}

void Painter::Invert(RECT rect) {
    for (LONG y = rect.top; y < rect.bottom; ++y) {
        for (LONG x = rect.left; x < rect.right; ++x) {
            const int px = x + m_Offset.x;
            const int py = y + m_Offset.y;
            if (Inside(px, py)) {
                // The exclusive or leaves the alpha byte alone, and inverting the same pixel again
                // restores it.
                m_Surface.Put(px, py, m_Surface.At(px, py) ^ 0x00FFFFFFu);
            }
        }
    }
}

void Painter::Edge(RECT& rect, UINT edge, UINT flags) {
    const UINT sides = flags & kSideAll;
    const bool inner = (edge & (kRaisedInner | kSunkenInner)) != 0;
    const bool outer = (edge & (kRaisedOuter | kSunkenOuter)) != 0;
    // Working on a copy lets each layer start inside the one before, while the caller's rectangle
    // changes only with kEdgeAdjust. Both layers on all sides turn 20 x 20 into 16 x 16.
    RECT at = rect;
    const auto layer = [&](Layer colors) {
        // A small rectangle can be used up by the outer layer: one 2 pixels wide has no width left
        // for the inner.
        if (at.right - at.left < 1 || at.bottom - at.top < 1) {
            return;
        }
        if ((sides & kSideTop) != 0) {
            // The top and left strips stop one pixel short, which leaves the top right and bottom
            // left corners to the dark strips.
            Fill({at.left, at.top, at.right - 1, at.top + 1}, colors.light);
        }
        if ((sides & kSideLeft) != 0) {
            Fill({at.left, at.top, at.left + 1, at.bottom - 1}, colors.light);
        }
        if ((sides & kSideBottom) != 0) {
            Fill({at.left, at.bottom - 1, at.right, at.bottom}, colors.dark);
        }
        if ((sides & kSideRight) != 0) {
            Fill({at.right - 1, at.top, at.right, at.bottom}, colors.dark);
        }
        // Only the sides asked for move inwards, so an open side stays flush with the rectangle.
        at = {at.left + ((sides & kSideLeft) != 0 ? 1 : 0),
              at.top + ((sides & kSideTop) != 0 ? 1 : 0),
              at.right - ((sides & kSideRight) != 0 ? 1 : 0),
              at.bottom - ((sides & kSideBottom) != 0 ? 1 : 0)};
    };
    if (outer) {
        layer(OuterLayer(edge, flags));
    }
    if (inner) {
        layer(InnerLayer(edge, flags));
    }
    if ((flags & kEdgeMiddle) != 0) {
        // Runs after the layers, when `at` is what they left, so the fill does not cover the edge.
        Fill(at, (flags & kEdgeMono) != 0 ? Sys(COLOR_WINDOW) : Sys(COLOR_BTNFACE));
    }
    if ((flags & kEdgeAdjust) != 0) {
        rect = at;
    }
}

void Painter::FocusFrame(RECT rect) {
    const auto dot = [&](int x, int y) {
        // The pattern depends on the coordinates themselves, not on the distance from the corner.
        // As the dots are inverted, drawing the same frame a second time removes it.
        if (((x + y) & 1) == 0) {
            Invert({x, y, x + 1, y + 1});
        }
    };
    for (LONG x = rect.left; x < rect.right; ++x) {
        dot(x, rect.top);
        // In a rectangle one row high, top and bottom are the same row, and inverting it twice
        // would erase the dots. The test on the right column below does the same for a single
        // column.
        if (rect.bottom - 1 > rect.top) {
            dot(x, rect.bottom - 1);
        }
    }
    // The corners belong to the rows already drawn, so the columns skip them; inverting them again
    // would undo them.
    for (LONG y = rect.top + 1; y < rect.bottom - 1; ++y) {
        dot(rect.left, y);
        if (rect.right - 1 > rect.left) {
            dot(rect.right - 1, y);
        }
    }
}

void Painter::CheckMark(RECT box, COLORREF color) {
    const int left = box.left + (box.right - box.left - 7) / 2;
    const int top = box.top + (box.bottom - box.top - 7) / 2;
    for (int y = 0; y < 7; ++y) {
        for (int x = 0; x < 7; ++x) {
            if (kCheck[y][x] == '#') {
                Pixel(left + x, top + y, color);
            }
        }
    }
}

void Painter::CheckBox(RECT box, bool checked, bool pushed, bool inactive) {
    // The square sits at the left of the box and is centred in its height: a box 20 high leaves 3
    // rows above and 4 below. The box's width is not used.
    RECT square{box.left, box.top + (box.bottom - box.top - kCheckBoxSize) / 2, 0, 0};
    square.right = square.left + kCheckBoxSize;
    square.bottom = square.top + kCheckBoxSize;
    // The adjust flag shrinks the square to the area within the edge, which both the fill and the
    // centring of the mark rely on.
    Edge(square, kSunkenOuter | kSunkenInner, kSideAll | kEdgeAdjust);
    Fill(square, pushed || inactive ? Sys(COLOR_BTNFACE) : Sys(COLOR_WINDOW));
    if (checked) {
        CheckMark(square, inactive ? Sys(COLOR_GRAYTEXT) : Sys(COLOR_WINDOWTEXT));
    }
}

void Painter::RadioButton(RECT box, bool checked, bool pushed, bool inactive) {
    const int left = box.left;
    const int top = box.top + (box.bottom - box.top - kRadioSize) / 2;
    for (int y = 0; y < kRadioSize; ++y) {
        for (int x = 0; x < kRadioSize; ++x) {
            // True above the diagonal from bottom left to top right. Pixels with x + y equal to 11
            // lie on it and take the light colours.
            const bool shadowed = x + y < kRadioSize - 1;
            switch (kRadio[y][x]) {
            case 'o':
                Pixel(left + x, top + y, Sys(shadowed ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT));
                break;
            case 'i':
                Pixel(left + x, top + y, Sys(shadowed ? COLOR_3DDKSHADOW : COLOR_3DLIGHT));
                break;
            case ' ':
                Pixel(left + x, top + y, Sys(pushed || inactive ? COLOR_BTNFACE : COLOR_WINDOW));
                break;
            // Dots in the pattern are outside the circle and keep the background.
            default:
                break;
            }
        }
    }
    if (!checked) {
        return;
    }
    const COLORREF dot = Sys(inactive ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            if (kRadioDot[y][x] == '#') {
                // The 4 x 4 dot starts 4 pixels in, which centres it in the 12 x 12 ring.
                Pixel(left + 4 + x, top + 4 + y, dot);
            }
        }
    }
}

void Painter::ArrowGlyph(RECT box, Arrow arrow, COLORREF color) {
    // A triangle 7 wide and 4 deep, pointing the arrow's way.
    const bool vertical = arrow == Arrow::Up || arrow == Arrow::Down;
    const int cx = box.left + (box.right - box.left) / 2;
    const int cy = box.top + (box.bottom - box.top) / 2;
    // Step 0 draws the base, 7 pixels long, and step 3 the tip. For Up the lines lie at cy + 1,
    // cy, cy - 1 and cy - 2; for Down they run from cy - 2 to cy + 1. Left and Right do the same
    // along x.
    for (int step = 0; step < 4; ++step) {
        const int half = 3 - step; // the tip is one pixel wide
        // The tip is toward the arrow's way.
        const int along = arrow == Arrow::Up || arrow == Arrow::Left ? 1 - step : step - 2;
        if (vertical) {
            Line(cx - half, cy + along, cx + half, cy + along, color);
        } else {
            Line(cx + along, cy - half, cx + along, cy + half, color);
        }
    }
}

void Painter::ButtonFace(RECT& rect, bool pushed, bool flat) {
    // The pushed look has one frame line where the raised one has two layers, so a rectangle 20
    // wide comes back as 18 when pushed and 16 when raised. `flat` has no effect here.
    if (pushed) {
        Frame(rect, Sys(COLOR_BTNSHADOW));
        rect = {rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
        Fill(rect, Sys(COLOR_BTNFACE));
        return;
    }
    Edge(rect, kRaisedOuter | kRaisedInner,
         kSideAll | kEdgeMiddle | kEdgeAdjust | (flat ? kEdgeFlat : 0));
}

void Painter::ScrollArrow(RECT rect, Arrow arrow, bool pushed, bool inactive) {
    ButtonFace(rect, pushed);
    if (pushed) {
        // Both button looks leave an inside with the same centre, so this shift is what moves the
        // arrow one pixel right and down when pressed.
        rect = {rect.left + 1, rect.top + 1, rect.right + 1, rect.bottom + 1};
    }
    if (inactive) {
        // The highlight copy goes first, one pixel right and down, so that the shadow copy covers
        // it where they overlap.
        ArrowGlyph({rect.left + 1, rect.top + 1, rect.right + 1, rect.bottom + 1}, arrow,
                   Sys(COLOR_BTNHIGHLIGHT));
        ArrowGlyph(rect, arrow, Sys(COLOR_BTNSHADOW));
        return;
    }
    ArrowGlyph(rect, arrow, Sys(COLOR_BTNTEXT));
}

std::string ShownText(std::string_view text, Prefix prefix, size_t& mnemonic) {
    mnemonic = std::string::npos;
    if (prefix == Prefix::Plain) {
        return std::string(text);
    }
    std::string shown;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) {
            // Steps past the "&" so that the character after it is the one appended below; for
            // "&&" that is the second "&".
            ++i;
            if (text[i] != '&' && mnemonic == std::string::npos) {
                // The position counts shown characters, not source ones: "A && &B" shows "A & B"
                // with the mnemonic at 4. Only the first marked letter counts, though later
                // markers are hidden too.
                mnemonic = shown.size();
            }
        } else if (text[i] == '&') {
            continue; // a lone "&" at the end shows nothing
        }
        shown += text[i];
    }
    return shown;
}

int TextWidth(std::string_view text, Prefix prefix) {
    size_t mnemonic = 0;
    // One cell per shown byte, so "&Save" measures four cells, not five.
    return static_cast<int>(ShownText(text, prefix, mnemonic).size()) * kFontCellWidth;
}

int Painter::Text(int x, int y, std::string_view text, COLORREF color, Prefix prefix) {
    size_t mnemonic = 0;
    const std::string shown = ShownText(text, prefix, mnemonic);
    const uint32_t ink = Ink(color);
    for (size_t i = 0; i < shown.size(); ++i) {
        // DrawGlyph knows nothing of the painter's offset, so it is added here. The cast keeps
        // codes above 127 from turning negative.
        DrawGlyph(m_Surface, m_Clip, x + m_Offset.x + static_cast<int>(i) * kFontCellWidth,
                  y + m_Offset.y, static_cast<unsigned char>(shown[i]), ink);
    }
    if (mnemonic != std::string::npos) {
        // Left without the offset, because Line adds it through Fill.
        const int left = x + static_cast<int>(mnemonic) * kFontCellWidth;
        // The end is inclusive, so the underline is one pixel narrower than the cell, in the
        // second row from its bottom.
        Line(left, y + kFontCellHeight - 2, left + kFontCellWidth - 2, y + kFontCellHeight - 2,
             color);
    }
    return static_cast<int>(shown.size()) * kFontCellWidth;
}

void Painter::GrayText(int x, int y, std::string_view text, Prefix prefix) {
    // Must come first, so that the shadow text lies over the highlight.
    Text(x + 1, y + 1, text, Sys(COLOR_BTNHIGHLIGHT), prefix);
    Text(x, y, text, Sys(COLOR_BTNSHADOW), prefix);
}

void DrawGlyph(Surface& surface, const RECT& clip, int x, int y, unsigned char code,
               uint32_t pixel) {
    const uint8_t* rows = FontGlyph(code);
    for (int row = 0; row < kFontCellHeight; ++row) {
        for (int column = 0; column < kFontCellWidth; ++column) {
            const int px = x + column;
            const int py = y + row;
            // The highest bit of a row is its leftmost column. Clear bits draw nothing, so the
            // background shows through, and each pixel is clipped separately, so a glyph can be
            // cut at an edge.
            if ((rows[row] & (0x80 >> column)) != 0 && px >= clip.left && px < clip.right &&
                py >= clip.top && py < clip.bottom) {
                surface.Put(px, py, pixel);
            }
        }
    }
}

} // namespace plat::detail
