/*
 * Draws points, lines, rectangles and ellipses and blends colours, clipping here and leaving the
 * pixel access to the routine table of the current depth. Outlines come down to Plot and solid
 * areas to Row, both of which clip in 64 bits before narrowing, so shapes may reach far outside
 * the image. A table entry may be null, in which case the drawing calls that test it do nothing.
 * Most colours are RGB, but PutDirectPixel and GetDirectPixel work on native pixel values.
 */
#include "ContextRoutines.h"
#include "Walkers.h"
#include "WideMath.h"
#include "foundation/DebugLog.h"
#include "grafik/ContextDescriptor.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace VQ::Graphic {

// The clip test must come before the casts: a 64-bit coordinate outside the 32-bit range could
// otherwise wrap round to a visible pixel.
void ContextDescriptor::Plot(int64_t x, int64_t y, uint32_t colour) {
    if (!Drawable() || !InClip(x, y) || m_Routines->PutNative == nullptr) {
        return;
    }
    m_Routines->PutNative(*this, static_cast<int32_t>(x), static_cast<int32_t>(y),
                          ToNativeColor(colour));
}

void ContextDescriptor::PutPixel(int32_t x, int32_t y, uint32_t colour) { Plot(x, y, colour); }

// Does no range test at all, so the caller must already know that the point lies inside the
// pixels, as BlendPixel does after its own clip test.
void ContextDescriptor::PutPixelUnclipped(int32_t x, int32_t y, uint32_t colour) {
    if (pixels != nullptr && m_Routines->PutNative != nullptr) {
        m_Routines->PutNative(*this, x, y, ToNativeColor(colour));
    }
}

// A point outside the clip rectangle reads as 0, which the caller cannot tell from black.
uint32_t ContextDescriptor::GetPixel(int32_t x, int32_t y) const {
    if (!Drawable() || !InClip(x, y) || m_Routines->GetRGB == nullptr) {
        return 0;
    }
    return m_Routines->GetRGB(*this, x, y);
}

// Bounded by the image and not by the clip rectangle, and the value is stored without
// ToNativeColor. PutNative is called untested, so a depth with a native layout has to supply it.
void ContextDescriptor::PutDirectPixel(int32_t x, int32_t y, uint32_t native) {
    if (pixels == nullptr || x < 0 || y < 0 || x >= width || y >= height) {
        return;
    }
    if (!HasNativeLayout(m_Depth)) {
        LogToViewer("ContextDescriptor::PutDirectPixel unsupported depth %d\n",
                    static_cast<int>(m_Depth));
        return;
    }
    m_Routines->PutNative(*this, x, y, native);
}

uint32_t ContextDescriptor::GetDirectPixel(int32_t x, int32_t y) const {
    if (pixels == nullptr || x < 0 || y < 0 || x >= width || y >= height) {
        return 0;
    }
    if (!HasNativeLayout(m_Depth)) {
        LogToViewer("ContextDescriptor::GetDirectPixel unsupported depth %d\n",
                    static_cast<int>(m_Depth));
        return 0;
    }
    return LoadNative(*this, x, y);
}

void ContextDescriptor::BlendPixel(int32_t x, int32_t y, uint32_t colour, int32_t alpha) {
    if (!Drawable() || !InClip(x, y)) {
        return;
    }
    // Full weight is written directly because the shift by 8 divides by 256: going from 0 to 255
    // with alpha 255 would give 255 * 255 >> 8 = 254.
    if (alpha > 254) {
        PutPixelUnclipped(x, y, colour);
        return;
    }
    if (alpha <= 0) {
        return;
    }
    const uint32_t old = GetPixel(x, y);
    uint32_t result = 0;
    // Blends blue, green and red in turn. From 100 to 50 at alpha 128 the step is -6400 >> 8 =
    // -25, giving 75. At alpha 1, going from 10 to 9 already gives 9, while going from 10 to 11
    // stays at 10. The result lies between the two colours, so no channel spills into the next.
    for (int shift = 0; shift <= 16; shift += 8) {
        const auto o = static_cast<int32_t>(old >> shift & 0xFF);
        const auto c = static_cast<int32_t>(colour >> shift & 0xFF);
        // An arithmetic shift: a darker colour rounds toward minus infinity.
        result |= static_cast<uint32_t>(o + ((c - o) * alpha >> 8)) << shift;
    }
    PutPixel(x, y, result);
}

bool ContextDescriptor::ReplaceColor(uint32_t oldColour, uint32_t newColour) {
    if (!Drawable()) {
        return false;
    }
    // A range test on the format values, so it depends on their order in the enumeration.
    if (format < IF_PALETTED_8 || format > IF_A4R4G4B4) {
        LogToViewer("ContextDescriptor::ReplaceColor unsupported format %d",
                    static_cast<int>(format));
        return false;
    }
    bool matched = false;
    // The whole image is searched, but the writes go through PutPixel and so stay inside the clip
    // rectangle.
    for (int32_t x = 0; x < width; ++x) {
        for (int32_t y = 0; y < height; ++y) {
            // The read carries alpha in the top byte; the colour does not.
            if (((GetPixelRGB(x, y) ^ oldColour) & 0x00FFFFFF) == 0) {
                PutPixel(x, y, newColour);
                matched = true;
            }
        }
    }
    return matched;
}

// Draws from x1 to x2 with both ends included, in either order. The swap comes first because the
// clip test needs the smaller end in x1: with a clip of 0 to 99, the ends 150 and -20 become 0 and
// 99. HLineRow gets the RGB colour, unlike PutNative, which gets the native one.
void ContextDescriptor::Row(int64_t x1, int64_t x2, int64_t y, uint32_t colour) {
    if (x2 < x1) {
        std::swap(x1, x2);
    }
    if (!Drawable() || y < m_ClipTop || y > m_ClipBottom || x2 < m_ClipLeft || x1 > m_ClipRight ||
        m_Routines->HLineRow == nullptr) {
        return;
    }
    m_Routines->HLineRow(*this, static_cast<int32_t>(std::max<int64_t>(x1, m_ClipLeft)),
                         static_cast<int32_t>(std::min<int64_t>(x2, m_ClipRight)),
                         static_cast<int32_t>(y), colour);
}

void ContextDescriptor::HLine(int32_t x1, int32_t x2, int32_t y, uint32_t colour) {
    Row(x1, x2, y, colour);
}

// The points are clipped one at a time in Plot, so either end may lie outside the image.
void ContextDescriptor::Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour) {
    WalkLine(x1, y1, x2, y2, [&](int64_t x, int64_t y) { Plot(x, y, colour); });
}

void ContextDescriptor::LineAA(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour) {
    // Lines along an axis need no blending. Sending them off here also means that the ends differ
    // on both axes, so the division for the gradient below cannot be by zero.
    if (x1 == x2 || y1 == y2) {
        Line(x1, y1, x2, y2, colour);
        return;
    }
    PutPixel(x1, y1, colour);
    PutPixel(x2, y2, colour);
    if (!Drawable()) {
        return;
    }
    // The line is walked along its longer axis, so the minor position moves by at most one pixel
    // per step. An exact diagonal is walked along y.
    const bool alongX = std::abs(int64_t{y2} - y1) < std::abs(int64_t{x2} - x1);
    // Walk from the smaller end of the major axis; u is major, v minor.
    int64_t us = alongX ? x1 : y1;
    int64_t vs = alongX ? y1 : x1;
    int64_t ue = alongX ? x2 : y2;
    int64_t ve = alongX ? y2 : x2;
    if (ue < us) {
        std::swap(us, ue);
        std::swap(vs, ve);
    }
    // The minor step per major pixel, in 1/65536 of a pixel. From (0, 0) to (10, 5) it is 5 *
    // 65536 / 10 = 32768, half a pixel.
    const int64_t gradient = (ve - vs) * 65536 / (ue - us);
    // Only the steps inside the clip rectangle can draw; the minor position
    // of step u is the sum of the gradients before it.
    const int64_t first = std::max<int64_t>(us + 1, alongX ? m_ClipLeft : m_ClipTop);
    const int64_t last = std::min<int64_t>(ue - 1, alongX ? m_ClipRight : m_ClipBottom);
    for (int64_t u = first; u <= last; ++u) {
        // Worked out from u directly, so the walk can begin at the clip edge. In the example
        // above, u = 3 gives f = 98304, so v = 1 and weight = 128: pixel 1 is blended with 127 and
        // pixel 2 with 128.
        const int64_t f = vs * 65536 + (u - us) * gradient;
        const auto weight = static_cast<int32_t>((f >> 8) & 255);
        const int64_t v = f >> 16;
        const auto blend = [&](int64_t minor, int32_t alpha) {
            const int32_t major = Clamp32(u);
            alongX ? BlendPixel(major, Clamp32(minor), colour, alpha)
                   : BlendPixel(Clamp32(minor), major, colour, alpha);
        };
        // The two weights add up to 255. When the line passes exactly through a pixel, that one
        // gets 255 and is written outright, while its neighbour gets 0 and is left alone.
        blend(v, 255 - weight);
        blend(v + 1, weight);
    }
}

void ContextDescriptor::FillRect(int32_t x, int32_t y, int32_t rectWidth, int32_t rectHeight,
                                 uint32_t colour) {
    if (rectWidth <= 0 || rectHeight <= 0) {
        return;
    }
    const int64_t right = int64_t{x} + rectWidth - 1;
    // The rows are limited before the loop, so a rectangle starting a million rows above a clip of
    // 0 to 99 costs at most 100 steps. The columns are clipped in Row.
    const int64_t top = std::max<int64_t>(y, m_ClipTop);
    const int64_t bottom = std::min<int64_t>(int64_t{y} + rectHeight - 1, m_ClipBottom);
    for (int64_t row = top; row <= bottom; ++row) {
        Row(x, right, row, colour);
    }
}

void ContextDescriptor::Rectangle(int32_t x, int32_t y, int32_t rectWidth, int32_t rectHeight,
                                  uint32_t colour) {
    if (rectWidth <= 0 || rectHeight <= 0) {
        return;
    }
    // The last column is included: x = 10 with a width of 5 ends at 14. The corners are written
    // more than once, which does not show because the colour is stored and not blended.
    const int64_t right = int64_t{x} + rectWidth - 1;
    const int64_t bottom = int64_t{y} + rectHeight - 1;
    const auto plot = [&](int64_t px, int64_t py) { Plot(px, py, colour); };
    Row(x, right, y, colour);
    Row(x, right, bottom, colour);
    WalkLine(x, y, x, bottom, plot);
    WalkLine(right, y, right, bottom, plot);
}

// One walk serves both the outline and the solid shape. For a solid shape the two lambdas join
// left and right with a row; for an outline they plot just the end points.
void ContextDescriptor::Oval(int32_t cx, int32_t cy, int32_t rx, int32_t ry, uint32_t colour,
                             bool fill) {
    const auto middle = [&](int64_t left, int64_t right, int64_t y) {
        if (fill) {
            Row(left, right, y, colour);
        } else {
            Plot(right, y, colour);
            Plot(left, y, colour);
        }
    };
    const auto step = [&](int64_t left, int64_t right, int64_t lower, int64_t upper) {
        if (fill) {
            Row(left, right, lower, colour);
            Row(left, right, upper, colour);
        } else {
            Plot(left, lower, colour);
            Plot(left, upper, colour);
            Plot(right, lower, colour);
            Plot(right, upper, colour);
        }
    };
    // Negative radii count as positive. Widening before abs matters for the smallest 32-bit value,
    // whose positive counterpart does not fit in 32 bits.
    WalkEllipse(cx, cy, std::abs(int64_t{rx}), std::abs(int64_t{ry}), middle, step);
}

void ContextDescriptor::Ellipse(int32_t cx, int32_t cy, int32_t rx, int32_t ry, uint32_t colour) {
    Oval(cx, cy, rx, ry, colour, false);
}

void ContextDescriptor::FillEllipse(int32_t cx, int32_t cy, int32_t rx, int32_t ry,
                                    uint32_t colour) {
    Oval(cx, cy, rx, ry, colour, true);
}

void ContextDescriptor::Circle(int32_t cx, int32_t cy, int32_t r, uint32_t colour) {
    Ellipse(cx, cy, r, r, colour);
}

void ContextDescriptor::FillCircle(int32_t cx, int32_t cy, int32_t r, uint32_t colour) {
    FillEllipse(cx, cy, r, r, colour);
}

// Clips the rectangle once and hands it over whole, since FillAlphaRows gets only position and
// size.
void ContextDescriptor::FillRectAlpha(int32_t x, int32_t y, int32_t rectWidth, int32_t rectHeight,
                                      uint32_t colour, int32_t alpha) {
    if (!Drawable() || m_Routines->FillAlphaRows == nullptr) {
        return;
    }
    int64_t left = x;
    int64_t top = y;
    int64_t w = rectWidth;
    int64_t h = rectHeight;
    if (left > m_ClipRight || top > m_ClipBottom || left + w <= m_ClipLeft ||
        top + h <= m_ClipTop) {
        return;
    }
    // Moving the left edge must take the same amount off the width, or the right edge would move
    // too: with a clip from 0, left = -10 and a width of 30 become 0 and 20.
    if (left < m_ClipLeft) {
        w -= m_ClipLeft - left;
        left = m_ClipLeft;
    }
    if (top < m_ClipTop) {
        h -= m_ClipTop - top;
        top = m_ClipTop;
    }
    // Counted from the edge already moved: with left = 90 and a clip ending at 99, at most 99 - 90
    // + 1 = 10 columns remain.
    w = std::min<int64_t>(w, m_ClipRight - left + 1);
    h = std::min<int64_t>(h, m_ClipBottom - top + 1);
    m_Routines->FillAlphaRows(*this, static_cast<int32_t>(left), static_cast<int32_t>(top),
                              static_cast<int32_t>(w), static_cast<int32_t>(h), colour,
                              static_cast<uint32_t>(std::clamp(alpha, 0, 255)));
}

// Works on raw addresses with no clip or range test. Both must point at pixels in the layout of
// this descriptor's depth, and with no routine for that depth the destination stays as it was.
void ContextDescriptor::CopyPixelAt(uint8_t* destination, const uint8_t* source) const {
    if (m_Routines->CopyPixel != nullptr) {
        m_Routines->CopyPixel(destination, source);
    }
}

// Alpha is pinned to 0 to 255 before the cast, since a negative value would become a huge unsigned
// one.
void ContextDescriptor::BlendPixelAt(uint8_t* destination, const uint8_t* source,
                                     int32_t alpha) const {
    if (m_Routines->BlendPixelRoutine != nullptr) {
        m_Routines->BlendPixelRoutine(destination, source,
                                      static_cast<uint32_t>(std::clamp(alpha, 0, 255)));
    }
}

void ContextDescriptor::CopyPixelMaskedAt(uint8_t* destination, const uint8_t* source,
                                          const uint8_t* mask) const {
    if (m_Routines->CopyPixelMasked != nullptr) {
        m_Routines->CopyPixelMasked(destination, source, mask);
    }
}

} // namespace VQ::Graphic
