/*
 * Reads and writes single pixels in packed rows of 1 to 32 bits, with 0x00RRGGBB as the common
 * form between depths. Bitmap::Make checks the size, allocates the rows and sets up a grey table,
 * and Rows() then hands out a view that joins the rows to the current table. CopyScaled, ToSurface
 * and FromSurface move pixels one at a time through Rgb and SetRgb on such views. The two
 * accessors do no range checks, so the callers' loops must keep x and y inside the view.
 */
#include "bitmap_pixels.h"

#include "surface.h"

#include <limits>
#include <new>

namespace plat::detail {
namespace {

constexpr size_t kMaxBitmapBytes = size_t{256} << 20;

uint32_t RgbOf(const RGBQUAD& c) {
    return uint32_t{c.rgbRed} << 16 | uint32_t{c.rgbGreen} << 8 | c.rgbBlue;
}

// Signed arithmetic is needed because a channel difference can be negative. The top byte is
// ignored, and the largest sum is 3 x 255 x 255 = 195075.
int64_t DistanceSquared(uint32_t a, uint32_t b) {
    int64_t sum = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int64_t d = int64_t{(a >> shift) & 0xFF} - int64_t{(b >> shift) & 0xFF};
        sum += d * d;
    }
    return sum;
}

size_t NearestEntry(const RGBQUAD* colours, size_t count, uint32_t rgb) {
    size_t best = 0;
    int64_t bestDistance = std::numeric_limits<int64_t>::max();
    for (size_t i = 0; i < count; ++i) {
        const int64_t distance = DistanceSquared(RgbOf(colours[i]), rgb);
        // The strict comparison keeps the lowest index among equally near entries. With an empty
        // table the loop never runs and the result is 0.
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

// A 5-bit field (the low bits of `value`) as 8 bits, and back to nearest.
uint32_t Widen5(uint32_t value) { return (value & 31) * 255 / 31; }
// Adding 127, half the divisor, rounds to nearest: 131 gives (131 x 31 + 127) / 255 = 16, and
// Widen5(16) is 131 again, so a stored 5-bit value survives a read and a write.
uint32_t Narrow5(uint32_t value) { return ((value & 0xFF) * 31 + 127) / 255; }

} // namespace

std::vector<RGBQUAD> GreyRamp(int bits) {
    std::vector<RGBQUAD> ramp;
    // This bound also keeps the shift small and the divisor below at 1 or more.
    if (bits < 1 || bits > 8) {
        return ramp;
    }
    const unsigned count = 1u << bits;
    for (unsigned i = 0; i < count; ++i) {
        // The ends land exactly on 0 and 255; at 4 bits the step is 17, so entry 5 is 85.
        const auto level = static_cast<BYTE>(i * 255 / (count - 1));
        ramp.push_back({level, level, level, 0});
    }
    return ramp;
}

bool KnownDepth(int bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

size_t RowBytes(int width, int bits) {
    // Rounds up to whole 32-bit units: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3 units,
    // 12 bytes.
    return (static_cast<size_t>(bits) * static_cast<size_t>(width) + 31) / 32 * 4;
}

uint32_t PixelRows::Rgb(int x, int y) const {
    // Callers count y from the top, so bottom-up rows are mirrored: with height 4, y = 0 is stored
    // row 3.
    const uint8_t* row = data + Stride() * static_cast<size_t>(topDown ? y : height - 1 - y);
    switch (bits) {
    case 16: {
        const uint8_t* p = row + static_cast<size_t>(x) * 2;
        const uint32_t v = uint32_t{p[0]} | uint32_t{p[1]} << 8;
        // Widen5 masks its argument to 5 bits, so the higher fields and the unused top bit need no
        // clearing here.
        return Widen5(v >> 10) << 16 | Widen5(v >> 5) << 8 | Widen5(v);
    }
    case 24:
    case 32: {
        const uint8_t* p = row + static_cast<size_t>(x) * static_cast<size_t>(bits / 8);
        return uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
    }
    default: {
        const size_t bit = static_cast<size_t>(x) * static_cast<size_t>(bits);
        // The leftmost pixel sits in the highest bits of a byte. At 4 bits, x = 3 starts at bit
        // 12, which is byte 1 with shift 8 - 4 - 4 = 0.
        const unsigned shift = 8 - static_cast<unsigned>(bits) - static_cast<unsigned>(bit % 8);
        const size_t index = (row[bit / 8] >> shift) & ((1u << bits) - 1);
        // The table may be shorter than the depth allows, since Colours() lets callers resize it;
        // an index past its end reads as black.
        return index < colourCount ? RgbOf(colours[index]) : 0;
    }
    }
}

void PixelRows::SetRgb(int x, int y, uint32_t rgb) {
    uint8_t* row = data + Stride() * static_cast<size_t>(topDown ? y : height - 1 - y);
    switch (bits) {
    case 16: {
        const uint32_t v = Narrow5(rgb >> 16) << 10 | Narrow5(rgb >> 8) << 5 | Narrow5(rgb);
        uint8_t* p = row + static_cast<size_t>(x) * 2;
        p[0] = static_cast<uint8_t>(v);
        p[1] = static_cast<uint8_t>(v >> 8);
        return;
    }
    case 24:
    case 32: {
        uint8_t* p = row + static_cast<size_t>(x) * static_cast<size_t>(bits / 8);
        // Blue is stored first. At 32 bits the fourth byte keeps its old value.
        p[0] = static_cast<uint8_t>(rgb);
        p[1] = static_cast<uint8_t>(rgb >> 8);
        p[2] = static_cast<uint8_t>(rgb >> 16);
        return;
    }
    default: {
        const size_t bit = static_cast<size_t>(x) * static_cast<size_t>(bits);
        const unsigned shift = 8 - static_cast<unsigned>(bits) - static_cast<unsigned>(bit % 8);
        const unsigned mask = ((1u << bits) - 1) << shift;
        const auto index = static_cast<unsigned>(NearestEntry(colours, colourCount, rgb));
        // Only this pixel's bits change. At 4 bits, writing index 10 at x = 0 over 0x37 gives 0x07
        // | 0xA0 = 0xA7. The final mask keeps an index too large for the depth out of the
        // neighbouring pixels.
        row[bit / 8] = static_cast<uint8_t>((row[bit / 8] & ~mask) | (index << shift & mask));
        return;
    }
    }
}

std::shared_ptr<Bitmap> Bitmap::Make(int width, int height, int bits, bool topDown) {
    // The sides are tested first, so the division never sees a height of 0. Dividing the limit
    // instead of multiplying the size avoids overflow: at 4096 bytes a row, 65536 rows pass and
    // 65537 do not.
    if (!KnownDepth(bits) || width < 1 || height < 1 ||
        RowBytes(width, bits) > kMaxBitmapBytes / static_cast<size_t>(height)) {
        return nullptr;
    }
    std::shared_ptr<Bitmap> made(new (std::nothrow) Bitmap);
    const size_t bytes = RowBytes(width, bits) * static_cast<size_t>(height);
    if (made == nullptr) {
        return nullptr;
    }
    // The trailing parentheses zero the rows, so a new bitmap is black at every depth, index 0 of
    // the grey ramp being black too.
    made->m_Bytes.reset(new (std::nothrow) uint8_t[bytes]());
    if (made->m_Bytes == nullptr) {
        return nullptr;
    }
    // The colour fields stay empty here; Rows() fills them on each call because the table's
    // storage can move when it is resized.
    made->m_Rows = {width, height, bits, topDown, made->m_Bytes.get(), nullptr, 0};
    made->m_Colours = GreyRamp(bits);
    return made;
}

PixelRows Bitmap::Rows() {
    PixelRows rows = m_Rows;
    rows.colours = m_Colours.data();
    rows.colourCount = m_Colours.size();
    return rows;
}

PixelRows Bitmap::Rows() const { return const_cast<Bitmap*>(this)->Rows(); }

void CopyScaled(const PixelRows& from, PixelRows& to) {
    for (int y = 0; y < to.height; ++y) {
        // Rounds down, so the source index stays below from.height: 4 rows onto 8 use 0, 0, 1, 1,
        // 2, 2, 3, 3. The 64-bit product cannot overflow.
        const auto sy = static_cast<int>(int64_t{y} * from.height / to.height);
        for (int x = 0; x < to.width; ++x) {
            const auto sx = static_cast<int>(int64_t{x} * from.width / to.width);
            to.SetRgb(x, y, from.Rgb(sx, sy));
        }
    }
}

void ToSurface(const Bitmap& bitmap, Surface& out) {
    const PixelRows rows = bitmap.Rows();
    out.Resize(rows.width, rows.height);
    for (int y = 0; y < rows.height; ++y) {
        for (int x = 0; x < rows.width; ++x) {
            // Rgb leaves the top byte 0, so the opaque alpha is added here.
            out.Put(x, y, 0xFF000000u | rows.Rgb(x, y));
        }
    }
}

void FromSurface(const Surface& surface, Bitmap& bitmap) {
    PixelRows rows = bitmap.Rows();
    // Only the area both share is written. The bitmap keeps its size, and its pixels outside the
    // surface stay as they were.
    for (int y = 0; y < rows.height && y < surface.Height(); ++y) {
        for (int x = 0; x < rows.width && x < surface.Width(); ++x) {
            rows.SetRgb(x, y,
                        surface.Pixels()[static_cast<size_t>(y) * surface.Width() + x] & 0xFFFFFFu);
        }
    }
}

} // namespace plat::detail
