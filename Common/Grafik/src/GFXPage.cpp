/*
 * Draws pixels, lines, boxes and ellipses into a memory buffer of 1 to 32 bits per pixel and packs
 * colours for its depth. Shape methods add the origin in 64 bits, then pass through Plot or Span,
 * which cut everything to an inclusive clip rectangle before bytes are written. Setup fixes size,
 * depth and pitch and must precede drawing; while the pixel pointer is null, drawing does nothing.
 * The page also owns the GDI handles given to it and frees them in Destroy.
 */
#include "grafik/GFXPage.h"

#include "ImageBody.h"
#include "PixelBytes.h"
#include "SubBytePixels.h"
#include "Walkers.h"
#include "WideMath.h"
#include "foundation/AppPath.h"
#include "foundation/DebugLog.h"
#include "platform/gdi.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <utility>

namespace VQ::Graphic {

namespace {

// One 5-bit or 6-bit colour field of a 15- or 16-bit pixel.
struct Field {
    int shift;
    // Being all ones, this is both the field's upper limit and its mask.
    int32_t max;
};
constexpr Field kFields555[] = {{10, 31}, {5, 31}, {0, 31}};
constexpr Field kFields565[] = {{11, 31}, {5, 63}, {0, 31}};

} // namespace

// The page keeps ownership: Destroy, or SetDC with another handle, deletes this DC.
plat::HDC GFXPage::GetDC() { return m_DC; }

void GFXPage::Placeholder() {}

plat::HWND GFXPage::GetWindow() { return m_Window; }

void GFXPage::SetPalette(Palette&) {}

void GFXPage::GetPalette(Palette&) {}

// A destructor runs this class's own Destroy even for a derived page, so a derived class must
// release its resources in its own destructor, as DirectXPage does.
GFXPage::~GFXPage() { Destroy(); }

bool GFXPage::Destroy() {
    if (m_Bitmap != nullptr) {
        if (m_DC != nullptr && m_PreviousBitmap != nullptr) {
            // GDI does not delete a bitmap that is still selected into a DC, so the earlier one is
            // put back first.
            plat::SelectObject(m_DC, m_PreviousBitmap);
        }
        plat::DeleteObject(m_Bitmap);
    }
    if (m_DC != nullptr) {
        plat::DeleteDC(m_DC);
    }
    if (m_PaletteHandle != nullptr) {
        plat::DeleteObject(m_PaletteHandle);
    }
    m_Flags = 0;
    m_Depth = 0;
    m_Width = m_Height = 0;
    m_Pitch = 0;
    m_ClipLeft = m_ClipTop = m_ClipRight = m_ClipBottom = 0;
    m_Pixels = nullptr;
    m_Window = nullptr;
    m_DC = nullptr;
    m_Bitmap = m_PreviousBitmap = nullptr;
    m_PaletteHandle = nullptr;
    return true;
}

bool GFXPage::Setup(plat::HWND window, uint32_t width, uint32_t height, uint8_t depth) {
    m_Depth = depth;
    m_Window = window;
    m_Width = static_cast<int32_t>(width);
    m_Height = static_cast<int32_t>(height);
    // Rows are padded to a multiple of 4 bytes, as Windows bitmaps need: 10 pixels at 24 bits take
    // 30 bytes and get a pitch of 32. The clip reset follows because it reads the new size.
    m_Pitch = (LineBytesOf(width, depth) + 3) & ~3u;
    SetClipRect(-1, -1, -1, -1);
    return true;
}

void GFXPage::SetFlags(uint32_t flags) {
    m_Flags = flags;
    // Only this exact value sets the depth; with further bits added, the depth stays as Setup left
    // it.
    if (flags == PF_RGB555) {
        m_Depth = 15;
    }
}

void GFXPage::SetOrigin(int32_t x, int32_t y) {
    m_OriginX = x;
    m_OriginY = y;
}

// Takes ownership and deletes the DC held before. Passing the same handle again keeps it alive;
// SetPaletteHandle and SetBitmap follow the same rule.
void GFXPage::SetDC(plat::HDC dc) {
    if (m_DC != nullptr && m_DC != dc) {
        plat::DeleteDC(m_DC);
    }
    m_DC = dc;
}

void GFXPage::SetPaletteHandle(plat::HPALETTE palette) {
    if (m_PaletteHandle != nullptr && m_PaletteHandle != palette) {
        plat::DeleteObject(m_PaletteHandle);
    }
    m_PaletteHandle = palette;
}

void GFXPage::SetBitmap(plat::HBITMAP bitmap) {
    if (m_Bitmap != nullptr && m_Bitmap != bitmap) {
        plat::DeleteObject(m_Bitmap);
    }
    m_Bitmap = bitmap;
}

// Four values of -1 select the whole page. Otherwise corners may come in any order and are held
// inside the page: on a width of 640, x from 700 to -5 becomes 0 to 639. The edges are inclusive,
// so the rectangle is never empty, and on a page of size 0 it is the single position (0, 0).
void GFXPage::SetClipRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (x1 == -1 && y1 == -1 && x2 == -1 && y2 == -1) {
        x1 = y1 = 0;
        x2 = m_Width - 1;
        y2 = m_Height - 1;
    }
    if (x2 < x1) {
        std::swap(x1, x2);
    }
    if (y2 < y1) {
        std::swap(y1, y2);
    }
    const auto hold = [](int32_t value, int32_t size) {
        return std::max(0, std::min(value, size - 1));
    };
    m_ClipLeft = hold(x1, m_Width);
    m_ClipRight = hold(x2, m_Width);
    m_ClipTop = hold(y1, m_Height);
    m_ClipBottom = hold(y2, m_Height);
}

// Valid only for depths of whole bytes; at 1 and 4 bits a pixel can start inside a byte, so those
// cases work from the row start and the column.
uint8_t* GFXPage::Address(int32_t x, int32_t y) const {
    const std::ptrdiff_t column = std::ptrdiff_t{x} * LineBytesOf(1, m_Depth);
    return m_Pixels + std::ptrdiff_t{y} * m_Pitch + column;
}

// Checks no bounds. Plot and Span call it only after clipping and after testing the pixel pointer.
void GFXPage::Write(int32_t x, int32_t y, uint32_t colour) {
    uint8_t* row = m_Pixels + std::ptrdiff_t{y} * m_Pitch;
    switch (m_Depth) {
    case 1:
        SetBit(row, x, colour != 0);
        break;
    case 4:
        SetNibble(row, x, colour);
        break;
    case 8:
        row[x] = static_cast<uint8_t>(colour);
        break;
    case 15:
    case 16:
        Store16(Address(x, y), colour);
        break;
    case 24:
        Store24(Address(x, y), colour);
        break;
    case 32:
        Store32(Address(x, y), colour);
        break;
    default:
        LogToViewer("GFXPage::PutPixel unsupported depth %d\n", m_Depth);
        break;
    }
}

// Coordinates stay 64 bits wide until they pass the clip test, so a sum with the origin can't wrap
// round into the page. After the test they fit 32 bits.
void GFXPage::Plot(int64_t x, int64_t y, uint32_t colour) {
    if (m_Pixels == nullptr || x < m_ClipLeft || y < m_ClipTop || x > m_ClipRight ||
        y > m_ClipBottom) {
        return;
    }
    Write(static_cast<int32_t>(x), static_cast<int32_t>(y), colour);
}

void GFXPage::PutPixel(int32_t x, int32_t y, uint32_t colour, bool absolute) {
    Plot(absolute ? x : int64_t{x} + m_OriginX, absolute ? y : int64_t{y} + m_OriginY, colour);
}

// Tests against the page, not the clip rectangle, so pixels that drawing can't reach are still
// readable. Outside the page it returns 0, which a caller can't tell from a pixel of value 0.
uint32_t GFXPage::GetPixel(int32_t x, int32_t y) const {
    const int64_t px = int64_t{x} + m_OriginX;
    const int64_t py = int64_t{y} + m_OriginY;
    if (m_Pixels == nullptr || px < 0 || py < 0 || px >= m_Width || py >= m_Height) {
        return 0;
    }
    const auto ix = static_cast<int32_t>(px);
    const auto iy = static_cast<int32_t>(py);
    const uint8_t* row = m_Pixels + std::ptrdiff_t{iy} * m_Pitch;
    switch (m_Depth) {
    case 1:
        return GetBit(row, ix);
    case 4:
        return GetNibble(row, ix);
    case 8:
        return row[ix];
    case 15:
    case 16:
        return Load16(Address(ix, iy));
    case 24:
        return Load24(Address(ix, iy));
    case 32:
        return Load32(Address(ix, iy));
    default:
        LogToViewer("GFXPage::GetPixel unsupported depth %d\n", m_Depth);
        return 0;
    }
}

void GFXPage::HLine(int32_t x1, int32_t x2, int32_t y, uint32_t colour, bool absolute) {
    const int64_t ox = absolute ? 0 : m_OriginX;
    const int64_t oy = absolute ? 0 : m_OriginY;
    Span(x1 + ox, x2 + ox, y + oy, colour);
}

// Fills a row with both ends included, in either order. With a clip of 0 to 639, x from -5 to 10
// becomes 0 to 10: 11 pixels, or 22 bytes at 16 bits.
void GFXPage::Span(int64_t x1, int64_t x2, int64_t y, uint32_t colour) {
    if (x2 < x1) {
        std::swap(x1, x2);
    }
    if (m_Pixels == nullptr || x2 < m_ClipLeft || y < m_ClipTop || x1 > m_ClipRight ||
        y > m_ClipBottom) {
        return;
    }
    const auto left = static_cast<int32_t>(std::max<int64_t>(x1, m_ClipLeft));
    const auto right = static_cast<int32_t>(std::min<int64_t>(x2, m_ClipRight));
    const auto row = static_cast<int32_t>(y);
    if (left == right) {
        Write(left, row, colour);
        return;
    }
    const uint32_t bytes = LineBytesOf(static_cast<uint32_t>(right - left + 1), m_Depth);
    uint8_t* rowStart = m_Pixels + std::ptrdiff_t{row} * m_Pitch;
    switch (m_Depth) {
    case 1:
        FillSubBytes<1>(rowStart, left, right, colour);
        break;
    case 4:
        FillSubBytes<4>(rowStart, left, right, colour);
        break;
    case 8:
        Fill8(Address(left, row), bytes, colour);
        break;
    case 15:
    case 16:
        Fill16(Address(left, row), bytes, static_cast<uint16_t>(colour));
        break;
    case 24:
        Fill24(Address(left, row), bytes, colour);
        break;
    case 32:
        Fill32(Address(left, row), bytes, colour);
        break;
    default:
        LogToViewer("GFXPage::HLine unsupported depth %d\n", m_Depth);
        break;
    }
}

uint8_t GFXPage::OutCode(int32_t x, int32_t y) const { return OutCode(int64_t{x}, int64_t{y}); }

// One bit per side: 1 below, 2 above, 4 left, 8 right, and 0 inside. With a clip of 640 by 480 at
// the origin, (700, -3) gives 2 + 8 = 10. A bit shared by both ends of a line means that it lies
// wholly beyond that side.
uint8_t GFXPage::OutCode(int64_t x, int64_t y) const {
    uint8_t code = 0;
    if (y > m_ClipBottom) {
        code = 1;
    } else if (y < m_ClipTop) {
        code = 2;
    }
    if (x > m_ClipRight) {
        code |= 8;
    } else if (x < m_ClipLeft) {
        code |= 4;
    }
    return code;
}

void GFXPage::Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour, bool absolute) {
    const int64_t ox = absolute ? 0 : m_OriginX;
    const int64_t oy = absolute ? 0 : m_OriginY;
    Bresenham(x1 + ox, y1 + oy, x2 + ox, y2 + oy, colour);
}

void GFXPage::Bresenham(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint32_t colour) {
    WalkLine(x1, y1, x2, y2, [&](int64_t x, int64_t y) { Plot(x, y, colour); });
}

// Trims the line before walking it, where Line walks its full length and lets Plot drop pixels.
// From (-10, 0) to (10, 20) with a left edge of 0, the codes are 4 and 0, and the first end moves
// to x = 0, y = 0 + 20 * 10 / 20 = 10. Codes are recomputed after each move, as an end brought to
// a horizontal edge may still lie left or right.
void GFXPage::ClippedLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour,
                          bool absolute) {
    const int64_t ox = absolute ? 0 : m_OriginX;
    const int64_t oy = absolute ? 0 : m_OriginY;
    int64_t ends[2][2] = {{x1 + ox, y1 + oy}, {x2 + ox, y2 + oy}};
    uint8_t codes[2] = {OutCode(ends[0][0], ends[0][1]), OutCode(ends[1][0], ends[1][1])};
    while ((codes[0] | codes[1]) != 0) {
        if ((codes[0] & codes[1]) != 0) {
            return;
        }
        // An end is moved only onto an edge the other end lies beyond or
        // on, so no division below is by 0.
        const int end = codes[0] != 0 ? 0 : 1;
        const uint8_t code = codes[end];
        const int64_t ax = ends[0][0];
        const int64_t ay = ends[0][1];
        const int64_t dx = ends[1][0] - ax;
        const int64_t dy = ends[1][1] - ay;
        int64_t nx = 0;
        int64_t ny = 0;
        if ((code & 1) != 0) {
            ny = m_ClipBottom;
            nx = ax + MulDiv(dx, ny - ay, dy);
        } else if ((code & 2) != 0) {
            ny = m_ClipTop;
            nx = ax + MulDiv(dx, ny - ay, dy);
        } else if ((code & 8) != 0) {
            nx = m_ClipRight;
            ny = ay + MulDiv(dy, nx - ax, dx);
        } else {
            nx = m_ClipLeft;
            ny = ay + MulDiv(dy, nx - ax, dx);
        }
        ends[end][0] = nx;
        ends[end][1] = ny;
        codes[end] = OutCode(nx, ny);
    }
    Bresenham(ends[0][0], ends[0][1], ends[1][0], ends[1][1], colour);
}

void GFXPage::FillBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour,
                      bool absolute) {
    const int64_t ox = absolute ? 0 : m_OriginX;
    const int64_t oy = absolute ? 0 : m_OriginY;
    // Rows are clipped before the loop, so a box a million rows high costs no more than the clip
    // height. A box wholly above or below leaves top greater than bottom and draws nothing.
    const int64_t top = std::max<int64_t>(std::min(y1, y2) + oy, m_ClipTop);
    const int64_t bottom = std::min<int64_t>(std::max(y1, y2) + oy, m_ClipBottom);
    for (int64_t row = top; row <= bottom; ++row) {
        Span(std::min(x1, x2) + ox, std::max(x1, x2) + ox, row, colour);
    }
}

void GFXPage::Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour) {
    const int64_t left = std::min(x1, x2) + int64_t{m_OriginX};
    const int64_t right = std::max(x1, x2) + int64_t{m_OriginX};
    const int64_t top = std::min(y1, y2) + int64_t{m_OriginY};
    const int64_t bottom = std::max(y1, y2) + int64_t{m_OriginY};
    Span(left, right, top, colour);
    Span(left, right, bottom, colour);
    Bresenham(left, top, left, bottom, colour);
    Bresenham(right, top, right, bottom, colour);
}

void GFXPage::Ellipse(int32_t cx, int32_t cy, int32_t rx, int32_t ry, uint32_t colour) {
    Oval(cx, cy, rx, ry, colour, false);
}

void GFXPage::EllipseLarge(int32_t cx, int32_t cy, int32_t rx, int32_t ry, uint32_t colour) {
    Oval(cx, cy, rx, ry, colour, false);
}

void GFXPage::FillEllipse(int32_t cx, int32_t cy, int32_t rx, int32_t ry, uint32_t colour) {
    Oval(cx, cy, rx, ry, colour, true);
}

// WalkEllipse supplies the geometry and these two callbacks choose the drawing: an outline plots
// only the end points of each row, a fill joins them. The step callback handles two rows at once,
// one on each side of the centre.
void GFXPage::Oval(int32_t cx, int32_t cy, int32_t rx, int32_t ry, uint32_t colour, bool fill) {
    const auto middle = [&](int64_t left, int64_t right, int64_t y) {
        if (fill) {
            Bresenham(left, y, right, y, colour);
        } else {
            Plot(right, y, colour);
            Plot(left, y, colour);
        }
    };
    const auto step = [&](int64_t left, int64_t right, int64_t lower, int64_t upper) {
        if (fill) {
            Bresenham(left, lower, right, lower, colour);
            Bresenham(left, upper, right, upper, colour);
        } else {
            Plot(left, lower, colour);
            Plot(left, upper, colour);
            Plot(right, lower, colour);
            Plot(right, upper, colour);
        }
    };
    WalkEllipse(int64_t{cx} + m_OriginX, int64_t{cy} + m_OriginY, rx, ry, middle, step);
}

// Adds units to each colour field on its own and clamps it, so no carry or borrow reaches its
// neighbour. At 16 bits, 0x0841 holds fields 1, 2 and 1; adding 2 gives 3, 4 and 3, or 0x1883, and
// subtracting 2 gives 0.
void GFXPage::StepFields(int32_t x, int32_t y, int32_t units) {
    if (m_Depth != 15 && m_Depth != 16) {
        return;
    }
    const uint32_t pixel = GetPixel(x, y);
    uint32_t result = 0;
    for (const Field& field : m_Depth == 15 ? kFields555 : kFields565) {
        const auto value = static_cast<int32_t>(pixel >> field.shift) & field.max;
        result |= static_cast<uint32_t>(std::clamp(value + units, 0, field.max)) << field.shift;
    }
    Plot(int64_t{x} + m_OriginX, int64_t{y} + m_OriginY, result);
}

void GFXPage::Darken(int32_t x, int32_t y, uint32_t steps) {
    // 64 exceeds the largest field, 63, so the cap changes no result, and it keeps the cast and
    // the negation in range.
    StepFields(x, y, -static_cast<int32_t>(std::min(steps, 64u)));
}

void GFXPage::Brighten(int32_t x, int32_t y, uint32_t steps) {
    StepFields(x, y, static_cast<int32_t>(std::min(steps, 64u)));
}

void GFXPage::Halve(int32_t x, int32_t y) {
    if (m_Depth != 15 && m_Depth != 16) {
        return;
    }
    // The mask clears the lowest bit of each field, which the shift would otherwise push into the
    // field below. At 15 bits, 0x7FFF becomes 0x3DEF, so each 31 turns into 15.
    const uint32_t mask = m_Depth == 15 ? 0x7BDE : 0xF79E;
    Plot(int64_t{x} + m_OriginX, int64_t{y} + m_OriginY, (GetPixel(x, y) & mask) >> 1);
}

// Expects components already scaled to the depth's field widths. Extra high bits are cut off, not
// clamped, so a red of 32 becomes 0 at 15 bits. Depths of 8 bits and less return 0.
uint32_t GFXPage::PackColor(uint32_t r, uint32_t g, uint32_t b, uint32_t a) const {
    switch (m_Depth) {
    case 15:
        return ((r << 10) & 0x7FFF) | ((g << 5) & 0x3FF) | (b & 0x1F);
    case 16:
        return ((r << 11) | ((g << 5) & 0x7FF) | (b & 0x1F)) & 0xFFFF;
    case 24:
        return Rgb(r & 0xFF, g & 0xFF, b & 0xFF);
    case 32:
        return a << 24 | Rgb(r & 0xFF, g & 0xFF, b & 0xFF);
    default:
        return 0;
    }
}

// Takes components of 0 to 255 and drops their low bits. At 15 and 16 bits nothing masks them, so
// a larger value would spill into the next field. At 16 bits, (255, 128, 64) gives 31, 32 and 8,
// or 0xFC08.
uint32_t GFXPage::PackColor8(uint32_t r, uint32_t g, uint32_t b, uint32_t a) const {
    switch (m_Depth) {
    case 15:
        return (r >> 3) << 10 | (g >> 3) << 5 | b >> 3;
    case 16:
        return (r >> 3) << 11 | (g >> 2) << 5 | b >> 3;
    default:
        return PackColor(r, g, b, a);
    }
}

// Reads red from bits 16 to 23, green from 8 to 15 and blue from 0 to 7. At 15 bits, 0xFF8040
// gives 31, 16 and 8, or 0x7E08; the masks remove the red bits left above green.
uint32_t GFXPage::ColorFromRGB(uint32_t c) const {
    switch (m_Depth) {
    case 15:
        return ((c >> 19) << 10 & 0x7FFF) | ((c >> 11) << 5 & 0x3FF) | ((c >> 3) & 0x1F);
    case 16:
        return (((c >> 19) << 11) | ((c >> 10) << 5 & 0x7FF) | ((c >> 3) & 0x1F)) & 0xFFFF;
    case 24:
    case 32:
        return c;
    default:
        return 0;
    }
}

// A COLORREF holds red in its lowest byte, so red and blue trade places first: 0x0000FF is pure
// red and becomes 0xF800 at 16 bits.
uint32_t GFXPage::ColorFromCOLORREF(uint32_t c) const {
    return ColorFromRGB(Rgb(c & 0xFF, c >> 8 & 0xFF, c >> 16 & 0xFF));
}

} // namespace VQ::Graphic
