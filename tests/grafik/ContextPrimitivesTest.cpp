/*
 * Checks what the drawing routines of a ContextDescriptor write, from single pixels through lines,
 * rectangles and ellipses to routines that work on bare pixel pointers. The tests draw on small
 * contexts and compare either the exact bytes of a row, which pins the layout of a depth, or the
 * set of pixels that are no longer 0, which pins a shape. Many are tables run over several
 * formats, because the routine depends on the depth. Clipping, reversed or empty sizes and depths
 * without a routine are covered along the way.
 */
#include "LogCapture.h"
#include "RasterTestSupport.h"
#include "grafik/ContextDescriptor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace VQ::Graphic {
namespace {

using test::AllBytes;
using test::Bytes;
using test::LogCapture;
using test::MakeContext;
using test::RowOf;
using Points = std::set<std::pair<int32_t, int32_t>>;

// The pixels of a context whose stored value is not 0.
Points Drawn(const ContextDescriptor& context) {
    Points points;
    for (int32_t y = 0; y < context.Height(); ++y) {
        for (int32_t x = 0; x < context.Width(); ++x) {
            if (context.GetDirectPixel(x, y) != 0) {
                points.insert({x, y});
            }
        }
    }
    return points;
}

Palette Greys() {
    Palette palette(16);
    for (uint32_t i = 0; i < 16; ++i) {
        // Entry i is the grey 0x11 x i, so index and colour can be read off each other: entry 10
        // is 0xAAAAAA and entry 15 white.
        palette.SetColor(i, static_cast<uint8_t>(i * 17), static_cast<uint8_t>(i * 17),
                         static_cast<uint8_t>(i * 17));
    }
    return palette;
}

TEST(ContextPixels, EachDepthStoresItsNativeLayout) {
    struct Case {
        uint32_t format;
        uint32_t native;
        Bytes row;
        uint32_t colour;
    };
    // The pixel written is x 1, which shows the order within a byte: the second highest bit at 1
    // bit, the low nibble at 4 bits. Wider pixels are stored low byte first. Above 8 bits the
    // palette set below has no say in the colour read back.
    const Case cases[] = {
        {12, 1, {0x40}, 0x111111},
        {11, 0xA, {0x0A}, 0xAAAAAA},
        {1, 3, {0x00, 0x03}, 0x333333},
        {3, 0x7C00, {0, 0, 0x00, 0x7C}, 0xFF0000},
        {4, 0x07E0, {0, 0, 0xE0, 0x07}, 0x00FF00},
        {5, 0x123456, {0, 0, 0, 0x56, 0x34, 0x12}, 0x123456},
        {6, 0x80123456, {0, 0, 0, 0, 0x56, 0x34, 0x12, 0x80}, 0x80123456},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format);
        ContextDescriptor context = MakeContext(c.format, 2, 1);
        context.SetPalette(Greys());
        context.PutDirectPixel(1, 0, c.native);
        EXPECT_EQ(RowOf(context, 0), c.row);
        EXPECT_EQ(context.GetDirectPixel(1, 0), c.native);
        EXPECT_EQ(context.GetPixel(1, 0), c.colour);
    }
}

TEST(ContextPixels, DirectPixelsKeepToTheImageAndTheOthersToTheClip) {
    ContextDescriptor context = MakeContext(ImageData::IF_R8G8B8, 4, 2);
    context.SetClipRect(0, 0, 1, 1);
    context.PutPixel(2, 0, 0xFFFFFF);
    EXPECT_EQ(AllBytes(context), Bytes(24, 0));
    context.PutDirectPixel(2, 0, 0x010203);
    // Rows are 12 bytes long, so without a check x 4 would land on the first pixel of row 1, and x
    // -1 would write before the buffer.
    context.PutDirectPixel(4, 0, 0xFFFFFF);
    context.PutDirectPixel(-1, 0, 0xFFFFFF);
    EXPECT_EQ(context.GetDirectPixel(2, 0), 0x010203u);
    // GetPixel obeys the clip and gives 0 outside it, although GetDirectPixel has just read the
    // stored value there.
    EXPECT_EQ(context.GetPixel(2, 0), 0u);
    EXPECT_EQ(context.GetDirectPixel(4, 0), 0u);
    EXPECT_EQ(Drawn(context), (Points{{2, 0}}));
}

TEST(ContextPixels, DepthsWithoutALayoutAreLogged) {
    const LogCapture log;
    // A 2-bit context can be created, but no pixel routine exists for it: writing does nothing,
    // reading gives 0, and both leave a log line.
    ContextDescriptor context = MakeContext(ImageData::IF_PALETTED_2, 4, 1);
    context.PutDirectPixel(0, 0, 1);
    EXPECT_EQ(context.GetDirectPixel(0, 0), 0u);
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                               "ContextDescriptor::PutDirectPixel unsupported depth 2\n",
                               "ContextDescriptor::GetDirectPixel unsupported depth 2\n"}));
}

TEST(ContextPixels, BlendingMovesEachChannelByAlphaOver256) {
    struct Case {
        const char* what;
        uint32_t format;
        uint32_t old;
        uint32_t colour;
        int32_t alpha;
        uint32_t result;
    };
    // A channel becomes old + (new - old) x alpha / 256, rounded down. White over black at 128
    // gives 32640 / 256 = 127.5, so 127; black over white gives 255 - 128 = 127. By that rule 255
    // would fall just short of the colour, so from 255 up the colour is written as it is, top byte
    // included.
    const Case cases[] = {
        {"white over black at 128", 5, 0x000000, 0xFFFFFF, 128, 0x7F7F7F},
        {"black over white rounds down", 5, 0xFFFFFF, 0x000000, 128, 0x7F7F7F},
        {"at 255 the colour", 5, 0x000000, 0x123456, 255, 0x123456},
        {"at 0 nothing", 5, 0x123456, 0xFFFFFF, 0, 0x123456},
        {"below 0 nothing", 5, 0x123456, 0xFFFFFF, -7, 0x123456},
        {"the top byte becomes 0", 6, 0xFF000000, 0xFF000000, 128, 0x00000000},
        {"unblended keeps it", 6, 0, 0xAB102030, 300, 0xAB102030},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ContextDescriptor context = MakeContext(c.format, 1, 1);
        context.PutDirectPixel(0, 0, c.old);
        context.BlendPixel(0, 0, c.colour, c.alpha);
        EXPECT_EQ(context.GetDirectPixel(0, 0), c.result);
    }
}

TEST(ContextPixels, ReplacingComparesRedGreenAndBlue) {
    ContextDescriptor context = MakeContext(ImageData::IF_R8G8B8, 2, 2);
    context.PutPixel(1, 1, 0x102030);
    // The result tells whether a pixel matched; without a match the image stays as it is.
    EXPECT_FALSE(context.ReplaceColor(0x405060, 0xFFFFFF));
    EXPECT_EQ(Drawn(context), (Points{{1, 1}}));
    EXPECT_TRUE(context.ReplaceColor(0x102030, 0x0A0B0C));
    EXPECT_EQ(context.GetPixel(1, 1), 0x0A0B0Cu);

    const LogCapture log;
    ContextDescriptor nibbles = MakeContext(ImageData::IF_PALETTED_4, 4, 4);
    EXPECT_FALSE(nibbles.ReplaceColor(0, 0xFFFFFF));
    EXPECT_EQ(log.Lines(),
              (std::vector<std::string>{"ContextDescriptor::ReplaceColor unsupported format 11"}));
}

TEST(ContextLines, HorizontalLinesAreOrderedAndClipped) {
    struct Case {
        const char* what;
        uint32_t format;
        int32_t width;
        int32_t x1, x2;
        uint32_t colour;
        Bytes row;
    };
    // Both ends are drawn. At 4 bits pixel 2 is the high nibble of byte 1, hence {0x00, 0xC0}. At
    // 1 bit 13 pixels are 8 + 5 bits, so 0xFF and 0xF8; clearing 3..12 leaves the first three bits
    // (0xE0) and the three beyond the width (0x07) set.
    const Case cases[] = {
        {"reversed", 1, 10, 9, 2, 0xFFFFFF, {0, 0, 1, 1, 1, 1, 1, 1, 1, 1}},
        {"beyond both ends", 1, 4, -5, 50, 0xFFFFFF, {1, 1, 1, 1}},
        {"one 4-bit pixel", 11, 4, 2, 2, 0xC, {0x00, 0xC0}},
        {"4 bits take the low nibble", 11, 8, 1, 6, 0x1C, {0x0C, 0xCC, 0xCC, 0xC0}},
        {"1 bit sets by bit 0", 12, 13, 0, 12, 1, {0xFF, 0xF8}},
        {"1 bit clears for an even colour", 12, 13, 3, 12, 2, {0xE0, 0x07}},
        {"16 bits", 4, 3, 1, 2, 0xFF0000, {0, 0, 0x00, 0xF8, 0x00, 0xF8}},
        {"24 bits", 5, 2, 0, 1, 0x123456, {0x56, 0x34, 0x12, 0x56, 0x34, 0x12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ContextDescriptor context = MakeContext(c.format, c.width, 1);
        context.GetPalette()->Create(2);
        context.GetPalette()->SetColor(1, 255, 255, 255);
        if (c.format == ImageData::IF_PALETTED_1) {
            // With the palette emptied, the bit written at 1 bit can come only from the colour
            // itself.
            context.GetPalette()->Clear();
            if (c.colour == 2) {
                // The clearing case needs set bits to begin with, as a new context is all 0.
                context.Data()[0] = context.Data()[1] = 0xFF;
            }
        }
        context.HLine(c.x1, c.x2, 0, c.colour);
        EXPECT_EQ(RowOf(context, 0), c.row);
    }
}

TEST(ContextLines, LinesAndRectanglesPlotTheirPoints) {
    ContextDescriptor line = MakeContext(ImageData::IF_R8G8B8, 6, 4);
    line.Line(0, 0, 4, 2, 0xFFFFFF);
    // The line falls half way between two rows at x 1 and x 3, and both times the farther row is
    // taken.
    EXPECT_EQ(Drawn(line), (Points{{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}));

    ContextDescriptor frame = MakeContext(ImageData::IF_R8G8B8, 6, 4);
    // The last two numbers are width and height, so (1, 1, 3, 3) covers 1..3 both ways. A size of
    // 0 or less draws nothing, as the next cases show.
    frame.Rectangle(1, 1, 3, 3, 0xFFFFFF);
    EXPECT_EQ(Drawn(frame),
              (Points{{1, 1}, {2, 1}, {3, 1}, {1, 2}, {3, 2}, {1, 3}, {2, 3}, {3, 3}}));
    ContextDescriptor empty = MakeContext(ImageData::IF_R8G8B8, 6, 4);
    empty.Rectangle(1, 1, 0, 3, 0xFFFFFF);
    empty.FillRect(1, 1, 3, 0, 0xFFFFFF);
    empty.FillRect(3, 1, -2, 2, 0xFFFFFF);
    EXPECT_TRUE(Drawn(empty).empty());

    ContextDescriptor filled = MakeContext(ImageData::IF_R8G8B8, 6, 4);
    filled.FillRect(4, 2, 10, 10, 0xFFFFFF);
    EXPECT_EQ(Drawn(filled), (Points{{4, 2}, {5, 2}, {4, 3}, {5, 3}}));
}

TEST(ContextLines, AntialiasedLinesShareEachStepBetweenTwoPixels) {
    // From (0, 0) to (4, 2): the steps at x 1 and 3 lie half way between two
    // rows, the one at x 2 on a row.
    const Bytes greys = {255, 126, 0, 0, 0, 0, 127, 255, 126, 0, 0, 0, 0, 127, 255};
    ContextDescriptor line = MakeContext(ImageData::IF_R8G8B8, 5, 3);
    line.LineAA(0, 0, 4, 2, 0xFFFFFF);
    Bytes reds;
    for (int32_t y = 0; y < 3; ++y) {
        for (int32_t x = 0; x < 5; ++x) {
            reds.push_back(static_cast<uint8_t>(line.GetDirectPixel(x, y) >> 16));
        }
    }
    EXPECT_EQ(reds, greys);

    ContextDescriptor clipped = MakeContext(ImageData::IF_R8G8B8, 5, 3);
    // The clip must not shift the line: from x 2 on, the pixels have to equal the unclipped ones,
    // so the slope still counts from (0, 0) and not from the clip's edge.
    clipped.SetClipRect(2, 0, 4, 2);
    clipped.LineAA(0, 0, 4, 2, 0xFFFFFF);
    for (int32_t y = 0; y < 3; ++y) {
        for (int32_t x = 0; x < 5; ++x) {
            EXPECT_EQ(clipped.GetDirectPixel(x, y), x < 2 ? 0 : line.GetDirectPixel(x, y))
                << x << "," << y;
        }
    }

    ContextDescriptor steep = MakeContext(ImageData::IF_R8G8B8, 3, 5);
    // Here y is the longer direction, so the pair that shares a step lies side by side in one row:
    // at y 1 the line is at x 0.5, and the left pixel gets 126, or 0x7E.
    steep.LineAA(0, 0, 2, 4, 0xFFFFFF);
    ContextDescriptor straight = MakeContext(ImageData::IF_R8G8B8, 3, 5);
    straight.LineAA(1, 0, 1, 4, 0xFFFFFF);
    EXPECT_EQ(steep.GetDirectPixel(1, 2), 0xFFFFFFu);
    EXPECT_EQ(steep.GetDirectPixel(0, 1), 0x7E7E7Eu);
    EXPECT_EQ(Drawn(straight), (Points{{1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}}));

    // The gradient's (ye - ys) x 65536 leaves 32 bits: nearly a diagonal.
    ContextDescriptor far = MakeContext(ImageData::IF_R8G8B8, 4, 4);
    // 69999 x 65536 is about 4.59 billion, more than the 4.29 billion that 32 bits hold. Computed
    // in full, the slope is just under 1, and the first four steps still look like an exact
    // diagonal.
    far.LineAA(0, 0, 70000, 69999, 0xFFFFFF);
    EXPECT_EQ(Drawn(far), (Points{{0, 0}, {1, 1}, {2, 2}, {3, 3}}));
    EXPECT_EQ(far.GetDirectPixel(2, 2), 0xFFFFFFu);
}

TEST(ContextLines, EllipsesWalkLikeThePage) {
    struct Case {
        const char* what;
        int32_t rx, ry;
        bool fill;
        Points points;
    };
    // The sign of a radius does not matter. A width of 0 leaves just the centre, whatever the
    // height, while a height of 0 gives the horizontal line from 3 to 7. A radius above 1 << 20
    // draws nothing at all.
    const Case cases[] = {
        {"outline", 2, 1, false, {{3, 5}, {7, 5}, {4, 4}, {4, 6}, {6, 4}, {6, 6}, {5, 4}, {5, 6}}},
        {"negative radii",
         -2,
         -1,
         false,
         {{3, 5}, {7, 5}, {4, 4}, {4, 6}, {6, 4}, {6, 6}, {5, 4}, {5, 6}}},
        {"filled",
         2,
         1,
         true,
         {{3, 5}, {4, 5}, {5, 5}, {6, 5}, {7, 5}, {4, 4}, {5, 4}, {6, 4}, {4, 6}, {5, 6}, {6, 6}}},
        {"no width", 0, 3, false, {{5, 5}}},
        {"no height", 2, 0, false, {{3, 5}, {4, 5}, {5, 5}, {6, 5}, {7, 5}}},
        {"too large", (1 << 20) + 1, 1, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ContextDescriptor context = MakeContext(ImageData::IF_R8G8B8, 12, 12);
        if (c.fill) {
            context.FillEllipse(5, 5, c.rx, c.ry, 0xFFFFFF);
        } else {
            context.Ellipse(5, 5, c.rx, c.ry, 0xFFFFFF);
        }
        EXPECT_EQ(Drawn(context), c.points);
    }
    ContextDescriptor circle = MakeContext(ImageData::IF_R8G8B8, 12, 12);
    ContextDescriptor ellipse = MakeContext(ImageData::IF_R8G8B8, 12, 12);
    // A circle has to match an ellipse of equal radii byte for byte.
    circle.FillCircle(5, 5, 4, 0xFFFFFF);
    ellipse.FillEllipse(5, 5, 4, 4, 0xFFFFFF);
    EXPECT_EQ(AllBytes(circle), AllBytes(ellipse));
}

TEST(ContextLines, AlphaRectanglesBlendOnlyAtFifteenAndSixteenBits) {
    struct Case {
        const char* what;
        uint32_t format;
        int32_t x, width;
        Bytes row;
    };
    // White at half strength is 15 of 31 and 31 of 63: 0x7BEF at 16 bits and 0x3DEF at 15. The
    // rectangle from x -2 with width 4 keeps pixels 0 and 1, and the one from -3 with width 3 ends
    // at -1, outside the context. The height of 5 is cut to the single row.
    const Case cases[] = {
        {"16 bits, half white over black", 4, 0, 1, {0xEF, 0x7B, 0, 0, 0, 0}},
        {"15 bits, left overhang cut", 3, -2, 4, {0xEF, 0x3D, 0xEF, 0x3D, 0, 0}},
        {"24 bits: nothing", 5, 0, 3, Bytes(9, 0)},
        {"8 bits: nothing", 1, 0, 3, Bytes(3, 0)},
        {"wholly left: nothing", 4, -3, 3, Bytes(6, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ContextDescriptor context = MakeContext(c.format, 3, 1);
        context.FillRectAlpha(c.x, 0, c.width, 5, 0xFFFFFF, 128);
        EXPECT_EQ(RowOf(context, 0), c.row);
    }
}

TEST(ContextPixels, PointerRoutinesBlendAndCopyWholePixels) {
    struct Case {
        const char* what;
        uint32_t format;
        Bytes destination;
        Bytes source;
        int32_t alpha;
        Bytes blended;
    };
    // These routines divide by 255, unlike BlendPixel: 255 x 51 / 255 is exactly 51, where 256
    // would give 50. In the second channel 100 moves a fifth of the way to 0, which is 80. At 32
    // bits blending keeps the destination's top byte, whereas the copies below replace it.
    const Case cases[] = {
        {"15 bits clear bit 15", 3, {0x00, 0x80}, {0xFF, 0x7F}, 255, {0xFF, 0x7F}},
        {"16 bits per field", 4, {0x00, 0x00}, {0xFF, 0xFF}, 128, {0xEF, 0x7B}},
        {"24 bits per byte", 5, {0, 100, 200}, {255, 0, 200}, 51, {51, 80, 200}},
        {"32 bits keep the top byte",
         6,
         {0, 0, 0, 0x11},
         {255, 255, 255, 0xFF},
         255,
         {255, 255, 255, 0x11}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ContextDescriptor context = MakeContext(c.format, 1, 1);
        Bytes destination = c.destination;
        context.BlendPixelAt(destination.data(), c.source.data(), c.alpha);
        EXPECT_EQ(destination, c.blended);

        Bytes copy = c.destination;
        const uint8_t off = 0;
        const uint8_t on = 1;
        context.CopyPixelMaskedAt(copy.data(), c.source.data(), &off);
        EXPECT_EQ(copy, c.destination);
        context.CopyPixelMaskedAt(copy.data(), c.source.data(), &on);
        EXPECT_EQ(copy, c.source);
        // The masked copy has already made the two equal, so the destination is restored first;
        // otherwise a CopyPixelAt that wrote nothing would pass.
        copy = c.destination;
        context.CopyPixelAt(copy.data(), c.source.data());
        EXPECT_EQ(copy, c.source);
    }
}

} // namespace
} // namespace VQ::Graphic
