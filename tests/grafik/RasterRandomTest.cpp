// Seeded random copies and lines against plain per-pixel references: the
// results agree, nothing outside the target's clip rectangle changes, and
// every call returns.

#include "RasterTestSupport.h"
#include "grafik/ContextDescriptor.h"
#include "grafik/GFXPage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

namespace VQ::Graphic {
namespace {

using test::AllBytes;
using test::Bytes;
using test::MakeContext;
using test::MemoryPage;

// The copy test runs this many cases for each of its four kinds, 12000 in all; the two line tests
// run it once.
constexpr int kCases = 3000;
// ColourFor has a case for each of these except 6, which takes its default branch. A format added
// here needs a case there unless its stored pixel is the whole colour.
const uint32_t kFormats[] = {12, 11, 1, 3, 4, 5, 6};

int BitsOf(uint32_t format) { return ImageData::BitsPerPixelOfFormat(format); }

// The stored pixel (x, y) of packed rows of `stride` bytes.
uint32_t Native(const Bytes& bytes, int bits, int32_t stride, int32_t x, int32_t y) {
    const size_t row = static_cast<size_t>(y) * stride;
    if (bits == 1) {
        // The leftmost pixel is the highest bit: x = 10 reads byte 1, shifted right by 7 - 2 = 5.
        return bytes[row + x / 8] >> (7 - x % 8) & 1;
    }
    if (bits == 4) {
        // The even pixel of a pair lies in the high four bits, the odd one in the low four.
        return x % 2 == 0 ? bytes[row + x / 2] >> 4 : bytes[row + x / 2] & 0x0F;
    }
    uint32_t value = 0;
    // The lowest byte comes first: the bytes 34 12 (hex) of a 16-bit pixel read as 0x1234.
    for (int i = 0; i < bits / 8; ++i) {
        value |= uint32_t{bytes[row + static_cast<size_t>(x) * (bits / 8) + i]} << (8 * i);
    }
    return value;
}

// The inverse of Native, with the same layout. Neighbouring pixels that share a byte keep their
// bits, and coordinates are not checked, so callers must test them first.
void SetNative(Bytes& bytes, int bits, int32_t stride, int32_t x, int32_t y, uint32_t value) {
    const size_t row = static_cast<size_t>(y) * stride;
    if (bits == 1) {
        // At 1 bit any non-zero value sets the pixel: x = 10 gives the mask 0x80 >> 2 = 0x20 in
        // byte 1.
        const auto mask = static_cast<uint8_t>(0x80 >> (x % 8));
        bytes[row + x / 8] = static_cast<uint8_t>(value != 0 ? bytes[row + x / 8] | mask
                                                             : bytes[row + x / 8] & ~mask);
    } else if (bits == 4) {
        uint8_t& b = bytes[row + x / 2];
        // Writing 0xC over the byte 0xAB gives 0xCB for an even x and 0xAC for an odd one.
        b = static_cast<uint8_t>(x % 2 == 0 ? (b & 0x0F) | (value & 0x0F) << 4
                                            : (b & 0xF0) | (value & 0x0F));
    } else {
        for (int i = 0; i < bits / 8; ++i) {
            bytes[row + static_cast<size_t>(x) * (bits / 8) + i] =
                static_cast<uint8_t>(value >> (8 * i));
        }
    }
}

bool InClip(const ContextDescriptor& c, int64_t x, int64_t y) {
    return x >= c.ClipLeft() && x <= c.ClipRight() && y >= c.ClipTop() && y <= c.ClipBottom();
}

// Each test makes its own Dice and so starts from the same seed; its cases do not depend on which
// other tests ran before it.
class Dice {
public:
    int32_t operator()(int32_t low, int32_t high) {
        return std::uniform_int_distribution<int32_t>(low, high)(m_Engine);
    }
    void Fill(ImageData& image) {
        for (int64_t i = 0; i < image.DataSize(); ++i) {
            image.Data()[i] = static_cast<uint8_t>((*this)(0, 255));
        }
    }
    // Up to 40 x 8 pixels, so that sub-byte rows have whole bytes; half of
    // them with a full clip rectangle.
    ContextDescriptor Context(uint32_t format) {
        ContextDescriptor context = MakeContext(format, (*this)(1, 40), (*this)(1, 8));
        Fill(context);
        if ((*this)(0, 1) == 0) {
            // The ranges fit the largest context, not the one just made, so on a small context the
            // rectangle may lie wholly outside the image.
            context.SetClipRect((*this)(-3, 42), (*this)(-3, 10), (*this)(-3, 42), (*this)(-3, 10));
        }
        return context;
    }

private:
    std::mt19937 m_Engine{20240611};
};

// Source corner, size and target corner of one copy. Any of them may be negative, and the area may
// reach past either image.
struct Copy {
    int32_t x, y, width, height, dx, dy;
};

enum class Kind { Area, Line, MirrorX, MirrorY };

// Which source pixel lands on target pixel (dx + k, dy + i).
void Expect(Kind kind, const Copy& c, int32_t k, int32_t i, int32_t& sx, int32_t& sy) {
    // Mirroring turns around the requested area, before any clipping: with x = 2 and width 4,
    // target columns 0 to 3 take source columns 5, 4, 3, 2.
    sx = kind == Kind::MirrorX ? c.x + c.width - 1 - k : c.x + k;
    sy = kind == Kind::MirrorY ? c.y + c.height - 1 - i : c.y + i;
}

// Takes the target's bytes by value and returns them with the copied pixels replaced. Reading from
// the separate `from` makes overlapping copies behave as if the whole source had been read first.
Bytes Reference(Kind kind, const Copy& c, const ContextDescriptor& source, const Bytes& from,
                const ContextDescriptor& target, Bytes to) {
    const int bits = BitsOf(source.ImageFormat());
    // Below 8 bits per pixel the mirrored copies are expected to change nothing.
    if (bits < 8 && (kind == Kind::MirrorX || kind == Kind::MirrorY)) {
        return to;
    }
    for (int32_t i = 0; i < c.height; ++i) {
        for (int32_t k = 0; k < c.width; ++k) {
            int32_t sx = 0, sy = 0;
            Expect(kind, c, k, i, sx, sy);
            const int64_t tx = int64_t{c.dx} + k;
            const int64_t ty = int64_t{c.dy} + i;
            // Has to come before Native and SetNative, which would otherwise index outside the
            // byte vectors for negative or overhanging coordinates.
            if (InClip(source, sx, sy) && InClip(target, tx, ty)) {
                SetNative(to, bits, target.BytesPerLine(), static_cast<int32_t>(tx),
                          static_cast<int32_t>(ty),
                          Native(from, bits, source.BytesPerLine(), sx, sy));
            }
        }
    }
    return to;
}

// A null target makes the source copy onto itself. CopyLine takes no height, so the caller must
// have set it to 1 for Reference to agree.
void RunCopy(Kind kind, const Copy& c, ContextDescriptor& source, ContextDescriptor* target) {
    switch (kind) {
    case Kind::Area:
        source.CopyArea(c.x, c.y, c.width, c.height, c.dx, c.dy, target);
        break;
    case Kind::Line:
        source.CopyLine(c.x, c.y, c.width, c.dx, c.dy, target);
        break;
    case Kind::MirrorX:
        source.CopyAreaMirrorX(c.x, c.y, c.width, c.height, c.dx, c.dy, target);
        break;
    case Kind::MirrorY:
        source.CopyAreaMirrorY(c.x, c.y, c.width, c.height, c.dx, c.dy, target);
        break;
    }
}

TEST(RasterRandom, CopiesAgreeWithAPixelByPixelReference) {
    Dice dice;
    for (const Kind kind : {Kind::Area, Kind::Line, Kind::MirrorX, Kind::MirrorY}) {
        for (int n = 0; n < kCases; ++n) {
            const uint32_t format = kFormats[dice(0, 6)];
            ContextDescriptor source = dice.Context(format);
            ContextDescriptor other = dice.Context(format);
            // One case in five copies within a single context, where source and target areas may
            // overlap.
            const bool self = dice(0, 4) == 0;
            ContextDescriptor& target = self ? source : other;
            Copy c{dice(-8, 24), dice(-6, 16), dice(-2, 26),
                   dice(-2, 16), dice(-8, 24), dice(-6, 16)};
            if (kind == Kind::Line) {
                c.height = 1;
            }
            SCOPED_TRACE(testing::Message()
                         << "kind " << static_cast<int>(kind) << " case " << n << " format "
                         << format << (self ? " onto itself" : ""));
            const Bytes from = AllBytes(source);
            // Computed before RunCopy, which may overwrite the source when it is the target too.
            const Bytes expected = Reference(kind, c, source, from, target, AllBytes(target));
            RunCopy(kind, c, source, self ? nullptr : &target);
            ASSERT_EQ(AllBytes(target), expected);
            // Copying into another context must leave the source's bytes alone; within one context
            // they may change.
            if (!self) {
                ASSERT_EQ(AllBytes(source), from);
            }
        }
    }
}

// A colour whose native value at the format is `value` under a grey ramp.
uint32_t ColourFor(uint32_t format, uint32_t value, uint32_t& native) {
    // Returns the colour to pass to HLine and sets `native` to the pixel that must then be stored.
    // For format 1 the value 0x7F becomes the grey 0x7F7F7F, which is entry 127 of the ramp.
    switch (format) {
    case 12:
        native = value & 1;
        return value;
    case 11:
        native = value & 0x0F;
        return value;
    case 1:
        native = value & 0xFF;
        return native * 0x010101;
    case 3:
        // Keeps the top five bits of each channel: 0xFF8040 gives 31, 16 and 8, packed as 0x7E08.
        native = (value >> 19 & 0x1F) << 10 | (value >> 11 & 0x1F) << 5 | (value >> 3 & 0x1F);
        return value & 0xFFFFFF;
    case 4:
        // Green keeps six bits here: 0xFF8040 gives 31, 32 and 8, packed as 0xFC08.
        native = (value >> 19 & 0x1F) << 11 | (value >> 10 & 0x3F) << 5 | (value >> 3 & 0x1F);
        return value & 0xFFFFFF;
    case 5:
        // The colour goes out with its top byte still set, so the line also has to ignore that
        // byte.
        native = value & 0xFFFFFF;
        return value;
    default:
        native = value;
        return value;
    }
}

TEST(RasterRandom, HorizontalLinesAgreeWithAPixelByPixelReference) {
    Dice dice;
    Palette greys(256);
    // Entry i is the grey of level i, so each grey colour has exactly one matching index.
    for (uint32_t i = 0; i < 256; ++i) {
        greys.SetColor(i, static_cast<uint8_t>(i), static_cast<uint8_t>(i),
                       static_cast<uint8_t>(i));
    }
    for (int n = 0; n < kCases; ++n) {
        const uint32_t format = kFormats[dice(0, 6)];
        ContextDescriptor context = dice.Context(format);
        context.SetPalette(greys);
        uint32_t native = 0;
        // The dice give signed numbers, so 31 random bits are doubled and a last bit added to
        // reach the full 32-bit range.
        const uint32_t colour =
            ColourFor(format, static_cast<uint32_t>(dice(0, 0x7FFFFFFF)) * 2 + dice(0, 1), native);
        const int32_t x1 = dice(-10, 50);
        const int32_t x2 = dice(-10, 50);
        const int32_t y = dice(-2, 9);
        SCOPED_TRACE(testing::Message() << "case " << n << " format " << format);
        Bytes expected = AllBytes(context);
        // Both ends are painted and may come in either order: x1 = 7 and x2 = 4 cover columns 4 to
        // 7. HLine gets them unsorted.
        for (int32_t x = std::min(x1, x2); x <= std::max(x1, x2); ++x) {
            if (InClip(context, x, y)) {
                SetNative(expected, BitsOf(format), context.BytesPerLine(), x, y, native);
            }
        }
        context.HLine(x1, x2, y, colour);
        ASSERT_EQ(AllBytes(context), expected);
    }
}

TEST(RasterRandom, ClippedPageLinesStayInsideTheClipAndOnTheLine) {
    Dice dice;
    for (int n = 0; n < kCases; ++n) {
        const auto width = static_cast<uint32_t>(dice(1, 24));
        const auto height = static_cast<uint32_t>(dice(1, 16));
        MemoryPage clipped(width, height, 8);
        // The drawn edges can lie beyond a small page, so the checks below ask the page for its
        // clip rectangle and do not use the drawn values.
        clipped.SetClipRect(dice(0, 23), dice(0, 15), dice(0, 23), dice(0, 15));
        const int32_t x1 = dice(-30, 50), y1 = dice(-30, 50);
        const int32_t x2 = dice(-30, 50), y2 = dice(-30, 50);
        SCOPED_TRACE(testing::Message()
                     << "case " << n << ": " << x1 << "," << y1 << " to " << x2 << "," << y2);
        clipped.ClippedLine(x1, y1, x2, y2, 1, true);
        const auto inside = [&](int32_t x, int32_t y) {
            return x >= clipped.GetClipLeft() && x <= clipped.GetClipRight() &&
                   y >= clipped.GetClipTop() && y <= clipped.GetClipBottom();
        };
        // With both ends inside there is nothing to cut, so ClippedLine must match Line on an
        // equal page byte for byte, and the looser distance check is skipped.
        if (inside(x1, y1) && inside(x2, y2)) {
            MemoryPage plain(width, height, 8);
            plain.SetClipRect(clipped.GetClipLeft(), clipped.GetClipTop(), clipped.GetClipRight(),
                              clipped.GetClipBottom());
            plain.Line(x1, y1, x2, y2, 1, true);
            ASSERT_EQ(clipped.Memory(), plain.Memory());
            continue;
        }
        for (const auto& [x, y] :
             std::initializer_list<std::pair<int32_t, int32_t>>{{x1, y1}, {x2, y2}}) {
            // An end inside the clip rectangle must be drawn even when the other end is cut off.
            if (inside(x, y)) {
                ASSERT_EQ(clipped.GetPixel(x, y), 1u);
            }
        }
        const double dx = x2 - x1;
        const double dy = y2 - y1;
        // Zero when the two ends coincide; t is then set to 0, which avoids a division by zero and
        // measures the distance to that one point.
        const double length = std::hypot(dx, dy);
        for (int32_t y = 0; y < static_cast<int32_t>(height); ++y) {
            for (int32_t x = 0; x < static_cast<int32_t>(width); ++x) {
                // Lines are drawn with value 1, so a zero pixel was not touched.
                if (clipped.GetPixel(x, y) == 0) {
                    continue;
                }
                ASSERT_TRUE(inside(x, y)) << x << "," << y;
                // Distance from the segment: each move of an end onto an edge truncates
                // by less than a pixel, and an end may move twice.
                const double t =
                    length == 0
                        ? 0
                        : std::clamp(((x - x1) * dx + (y - y1) * dy) / (length * length), 0.0, 1.0);
                // Measures to the nearest point of the segment: for a line from (0, 0) to (10, 0),
                // pixel (4, 1) has t = 40 / 100 = 0.4 and distance 1.
                ASSERT_LE(std::hypot(x1 + t * dx - x, y1 + t * dy - y), 2.0) << x << "," << y;
            }
        }
    }
}

} // namespace
} // namespace VQ::Graphic
