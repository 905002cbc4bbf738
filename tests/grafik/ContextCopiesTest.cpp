/*
 * Checks how ContextDescriptor moves pixels between contexts: clipping, format conversion, adding,
 * tinting, keying, mirroring and copies within one context. Most tests build small contexts, run a
 * copy and compare raw rows; Counting supplies numbered pixels, so a result shows which source
 * column each byte came from. Where a copy converts its source or refuses to work, LogCapture is
 * created before the calls and its lines are compared too. The last test runs a table of
 * operations over eight formats and checks which depths change any byte.
 */
#include "LogCapture.h"
#include "RasterTestSupport.h"
#include "grafik/ContextDescriptor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace VQ::Graphic {
namespace {

using test::AllBytes;
using test::Bytes;
using test::LogCapture;
using test::MakeContext;
using test::RowOf;

// An 8-bit row whose pixels are 1, 2, 3, ...
ContextDescriptor Counting(int32_t width, int32_t height = 1) {
    // Row y starts at 1 + 16 * y, so 0 is free to mean a pixel that was not written. The largest
    // context used here, 20 by 10, ends at 164 and still fits a byte.
    ContextDescriptor context = MakeContext(ImageData::IF_PALETTED_8, width, height);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            context.PutDirectPixel(x, y, static_cast<uint32_t>(x + 1 + 16 * y));
        }
    }
    return context;
}

// Cutting one side moves the other by the same amount. With x = -5 the first five target columns
// are skipped and source pixel 0 lands in column 5; with dx = -3 the copy starts at source pixel
// 3, whose value is 4. From x = 10 the source has six pixels left, but the target has room for
// four from column 12, so 11 to 14 arrive.
TEST(ContextCopies, AreasAreCutByBothClipRectangles) {
    struct Case {
        const char* what;
        int32_t x, width, dx;
        Bytes row;
    };
    const Case cases[] = {
        {"source left of its clip", -5, 20, 0, {0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {"target left of its clip", 0, 10, -3, {4, 5, 6, 7, 8, 9, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"past the right ends", 10, 10, 12, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 11, 12, 13, 14}},
        {"wholly outside", 16, 4, 0, Bytes(16, 0)},
        {"empty", 0, 0, 0, Bytes(16, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ContextDescriptor source = Counting(16);
        ContextDescriptor target = MakeContext(ImageData::IF_PALETTED_8, 16, 1);
        source.CopyArea(c.x, 0, c.width, 1, c.dx, 0, &target);
        EXPECT_EQ(RowOf(target, 0), c.row);
    }
    // The same left cut over several rows, to show that each row is shifted by five and keeps its
    // own y.
    ContextDescriptor source = Counting(20, 10);
    ContextDescriptor target = MakeContext(ImageData::IF_PALETTED_8, 20, 10);
    source.CopyArea(-5, 0, 20, 10, 0, 0, &target);
    for (int32_t y = 0; y < 10; ++y) {
        for (int32_t x = 0; x < 20; ++x) {
            EXPECT_EQ(target.GetDirectPixel(x, y), x < 5 ? 0 : source.GetDirectPixel(x - 5, y));
        }
    }
}

TEST(ContextCopies, AreasTakeTheTargetFormatForGood) {
    const LogCapture log;
    // Bytes run blue, green, red, so these pixels are red and green; in 16 bits they become 0xF800
    // and 0x07E0.
    ContextDescriptor source = MakeContext(ImageData::IF_R8G8B8, 2, 1, {0, 0, 0xFF, 0, 0xFF, 0});
    ContextDescriptor tile = MakeContext(ImageData::IF_R5G6B5, 2, 1);
    source.CopyArea(0, 0, 2, 1, 0, 0, &tile);
    // CopyArea converts the source context itself, not a temporary, so a caller finds its format
    // and depth changed afterwards.
    EXPECT_EQ(source.ImageFormat(), ImageData::IF_R5G6B5);
    EXPECT_EQ(source.Depth(), 16u);
    EXPECT_EQ(RowOf(tile, 0), (Bytes{0x00, 0xF8, 0xE0, 0x07}));
    // Once the formats agree, the second copy converts nothing: the pixel buffer stays at the same
    // address and no line is logged.
    const uint8_t* converted = source.Data();
    source.CopyArea(0, 0, 2, 1, 0, 0, &tile);
    EXPECT_EQ(source.Data(), converted);
    EXPECT_TRUE(log.Lines().empty());

    // There is no conversion from this 4-bit format to the target's, so the copy is given up: the
    // source keeps its format, the target stays zero and each step of the failure logs its own
    // line.
    ContextDescriptor nibbles = MakeContext(ImageData::IF_PALETTED_4, 2, 1, {0x12});
    ContextDescriptor alpha = MakeContext(ImageData::IF_A1R5G5B5, 2, 1);
    nibbles.CopyArea(0, 0, 2, 1, 0, 0, &alpha);
    EXPECT_EQ(nibbles.ImageFormat(), ImageData::IF_PALETTED_4);
    EXPECT_EQ(AllBytes(alpha), Bytes(4, 0));
    EXPECT_EQ(log.Lines(),
              (std::vector<std::string>{
                  "ImageData::ConvertInto missing conversion code from 11 to 2",
                  "ImageData::ConvertSelfTo Unsupported Conversion 11 to 2 (0,0).\n",
                  "CopyArea: ConvertSelfTo failed", "Format not matching  (11 != 2)"}));
}

TEST(ContextCopies, AddingHoldsEachByteAt255) {
    struct Case {
        uint32_t source, target, sum;
    };
    // 0x80 + 0x90 is 0x110 and is held at 0xFF, with no carry into the next channel. The second
    // case stays below the limit and is a plain sum, 0x10 + 0x01 = 0x11.
    const Case cases[] = {{0x808080, 0x909090, 0xFFFFFF}, {0x102030, 0x010203, 0x112233}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.source);
        ContextDescriptor source = MakeContext(ImageData::IF_R8G8B8, 1, 1);
        ContextDescriptor target = MakeContext(ImageData::IF_R8G8B8, 1, 1);
        source.PutPixel(0, 0, c.source);
        target.PutPixel(0, 0, c.target);
        source.CopyAreaAdd(0, 0, 1, 1, 0, 0, &target);
        EXPECT_EQ(target.GetPixel(0, 0), c.sum);
    }
}

TEST(ContextCopies, AddingReportsTheConversionOfItsSource) {
    const LogCapture log;
    ContextDescriptor source = MakeContext(ImageData::IF_R8G8B8, 2, 1);
    ContextDescriptor target = MakeContext(ImageData::IF_X8R8G8B8, 2, 1);
    source.PutPixel(1, 0, 0x010203);
    target.PutDirectPixel(1, 0, 0xAA000000);
    source.CopyAreaAdd(0, 0, 2, 1, 0, 0, &target);
    // The logged text contains the address of the source cut to 32 bits, so the expected line has
    // to be built at run time with the same cast.
    char converted[64];
    std::snprintf(converted, sizeof converted, "CopyArea - %x (2,1) Converted To 32!",
                  static_cast<unsigned>(reinterpret_cast<uintptr_t>(&source)));
    EXPECT_EQ(log.Lines(),
              (std::vector<std::string>{
                  "ContextDescriptor::CopyArea  Format not matching  (5 != 6)", converted}));
    // The target's top byte was 0xAA and ends at 0xFF, so the top byte takes part in the held sum
    // too.
    EXPECT_EQ(target.GetDirectPixel(1, 0), 0xFF010203u);
}

TEST(ContextCopies, KeyedCopiesSkipTheKey) {
    // The key 0xFF00FF becomes 0xF81F in 16 bits, stored as 0x1F, 0xF8. Pixels 0 and 2 match it
    // and leave the 0xAA bytes of the target in place.
    const Bytes pixels = {0x1F, 0xF8, 0x34, 0x12, 0x1F, 0xF8, 0xFF, 0xFF};
    ContextDescriptor source = MakeContext(ImageData::IF_R5G6B5, 4, 1, pixels);
    ContextDescriptor target = MakeContext(ImageData::IF_R5G6B5, 4, 1, Bytes(8, 0xAA));
    source.CopyAreaKeyed(0, 0, 4, 1, 0, 0, 0xFF00FF, &target);
    EXPECT_EQ(RowOf(target, 0), (Bytes{0xAA, 0xAA, 0x34, 0x12, 0xAA, 0xAA, 0xFF, 0xFF}));

    ContextDescriptor added = MakeContext(ImageData::IF_R8G8B8, 2, 1);
    ContextDescriptor addend = MakeContext(ImageData::IF_R8G8B8, 2, 1, {0, 0, 0xFF, 2, 2, 2});
    addend.CopyAreaAddKeyed(0, 0, 2, 1, 0, 0, 0xFF0000, &added);
    EXPECT_EQ(RowOf(added, 0), (Bytes{0, 0, 0, 2, 2, 2}));
    ContextDescriptor tinted = MakeContext(ImageData::IF_R8G8B8, 2, 1, {1, 1, 1, 1, 1, 1});
    ContextDescriptor bright =
        MakeContext(ImageData::IF_R8G8B8, 2, 1, {0, 0, 0xFF, 0xFF, 0xFF, 0xFF});
    // The key is compared with the source pixel before tinting: red matches 0xFF0000 and is
    // skipped, though the tint would have halved it. The white pixel is tinted to 128 and added to
    // 1, which gives 129.
    bright.CopyAreaAddKeyedTinted(0, 0, 2, 1, 0, 0, 0xFF0000, &tinted, 0xFF808080);
    EXPECT_EQ(RowOf(tinted, 0), (Bytes{1, 1, 1, 129, 129, 129}));
}

TEST(ContextCopies, TintsModulateEachChannel) {
    ContextDescriptor source = MakeContext(ImageData::IF_R8G8B8, 1, 1, {0xFF, 0x80, 0x00});
    ContextDescriptor target = MakeContext(ImageData::IF_R8G8B8, 1, 1);
    // Each channel is scaled by its tint byte as a fraction of 255: 0xFF by 0x80 stays 0x80, and
    // 0x80 by 0x80 gives 0x40.
    source.CopyAreaTinted(0, 0, 1, 1, 0, 0, 0xFF808080, &target);
    EXPECT_EQ(RowOf(target, 0), (Bytes{0x80, 0x40, 0x00}));

    ContextDescriptor wide = MakeContext(ImageData::IF_X8R8G8B8, 1, 1);
    // A tinted copy also converts its source for good. The white tint changes no colour, and the
    // converted pixel has 0xFF in its top byte.
    source.CopyAreaTinted(0, 0, 1, 1, 0, 0, 0xFFFFFFFF, &wide);
    EXPECT_EQ(source.ImageFormat(), ImageData::IF_X8R8G8B8);
    EXPECT_EQ(RowOf(wide, 0), (Bytes{0xFF, 0x80, 0x00, 0xFF}));
}

// The left pixel of a byte sits in the high nibble, so the source reads 1 to 8. When x and dx
// differ in parity, each nibble changes its half of the byte: from x = 1 to dx = 2 the pixels 2,
// 3, 4 become 0x23, 0x40. Equal parity still leaves half bytes at the ends, as from 1 to 3, where
// 2 and 3 give 0x02, 0x30 and the neighbouring nibbles must stay 0.
TEST(ContextCopies, NibbleRowsCopyEveryPixelAtAnyParity) {
    struct Case {
        int32_t x, n, dx;
        Bytes row;
    };
    const Case cases[] = {
        {1, 2, 3, {0x00, 0x02, 0x30, 0x00}}, {0, 3, 2, {0x00, 0x12, 0x30, 0x00}},
        {1, 3, 2, {0x00, 0x23, 0x40, 0x00}}, {0, 4, 3, {0x00, 0x01, 0x23, 0x40}},
        {1, 4, 1, {0x02, 0x34, 0x50, 0x00}}, {2, 4, 0, {0x34, 0x56, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " to " << c.dx << ", " << c.n);
        ContextDescriptor source =
            MakeContext(ImageData::IF_PALETTED_4, 8, 1, {0x12, 0x34, 0x56, 0x78});
        ContextDescriptor target = MakeContext(ImageData::IF_PALETTED_4, 8, 1);
        source.CopyLine(c.x, 0, c.n, c.dx, 0, &target);
        EXPECT_EQ(RowOf(target, 0), c.row);
    }
}

TEST(ContextCopies, LinesAreClippedOnTheLeftAndNeedOneDepth) {
    const LogCapture log;
    ContextDescriptor source = Counting(8);
    ContextDescriptor target = MakeContext(ImageData::IF_PALETTED_8, 8, 1);
    // The two missing source pixels move the start to target column 2 and leave three to copy.
    source.CopyLine(-2, 0, 5, 0, 0, &target);
    EXPECT_EQ(RowOf(target, 0), (Bytes{0, 0, 1, 2, 3, 0, 0, 0}));
    // The pixel for column -1 is dropped, so 2 and 3 go to columns 0 and 1; the rest of the row is
    // still there from the call before.
    source.CopyLine(0, 0, 3, -1, 0, &target);
    EXPECT_EQ(RowOf(target, 0), (Bytes{2, 3, 1, 2, 3, 0, 0, 0}));
    ContextDescriptor keyed = MakeContext(ImageData::IF_PALETTED_8, 8, 1);
    // Value 2 is the key, so column 3 stays 0. The second call is cut on the right: from source
    // column 6 just the 7 fits into target column 7.
    source.CopyLineKeyed(-2, 0, 5, 0, 0, 2, &keyed);
    source.CopyLineKeyed(6, 0, 5, 7, 0, 2, &keyed);
    EXPECT_EQ(RowOf(keyed, 0), (Bytes{0, 0, 1, 0, 3, 0, 0, 7}));
    EXPECT_TRUE(log.Lines().empty());

    // Unlike CopyArea, the line copies do not convert: with different depths they log one line and
    // leave the target as it is.
    ContextDescriptor words = MakeContext(ImageData::IF_R5G6B5, 8, 1);
    source.CopyLine(0, 0, 8, 0, 0, &words);
    source.CopyLineKeyed(0, 0, 8, 0, 0, 0, &words);
    EXPECT_EQ(AllBytes(words), Bytes(16, 0));
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                               "ContextDescriptor::CopyLine depths differ (8 != 16)",
                               "ContextDescriptor::CopyLineKeyed depths differ (8 != 16)"}));
}

// A null target copies within the context, and source and target areas overlap in every case.
// Moving right in ascending order would smear the first pixel along the row, and mirroring in
// place would read pixels already replaced, giving 5, 4, 3, 4, 5 rather than the reversed row.
TEST(ContextCopies, CopiesWithinOneContextReadTheAreaBeforeWriting) {
    struct Case {
        const char* what;
        std::function<void(ContextDescriptor&)> copy;
        Bytes row;
    };
    const Case cases[] = {
        {"right by one",
         [](ContextDescriptor& c) { c.CopyArea(0, 0, 4, 1, 1, 0, nullptr); },
         {1, 1, 2, 3, 4}},
        {"left by one",
         [](ContextDescriptor& c) { c.CopyArea(1, 0, 4, 1, 0, 0, nullptr); },
         {2, 3, 4, 5, 5}},
        {"mirrored in place",
         [](ContextDescriptor& c) { c.CopyAreaMirrorX(0, 0, 5, 1, 0, 0, nullptr); },
         {5, 4, 3, 2, 1}},
        {"keyed right by two",
         [](ContextDescriptor& c) { c.CopyAreaKeyed(0, 0, 3, 1, 2, 0, 0, nullptr); },
         {1, 2, 1, 2, 3}},
        {"a line right by one",
         [](ContextDescriptor& c) { c.CopyLine(0, 0, 4, 1, 0, nullptr); },
         {1, 1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ContextDescriptor context = Counting(5);
        c.copy(context);
        EXPECT_EQ(RowOf(context, 0), c.row);
    }
}

TEST(ContextCopies, MirrorsReverseColumnsOrRows) {
    ContextDescriptor source = Counting(3, 2);
    ContextDescriptor acrossTarget = MakeContext(ImageData::IF_PALETTED_8, 3, 2);
    source.CopyAreaMirrorX(0, 0, 3, 2, 0, 0, &acrossTarget);
    EXPECT_EQ(AllBytes(acrossTarget), (Bytes{3, 2, 1, 19, 18, 17}));
    ContextDescriptor downTarget = MakeContext(ImageData::IF_PALETTED_8, 3, 2);
    source.CopyAreaMirrorY(0, 0, 3, 2, 0, 0, &downTarget);
    EXPECT_EQ(AllBytes(downTarget), (Bytes{17, 18, 19, 1, 2, 3}));

    ContextDescriptor clipped = MakeContext(ImageData::IF_PALETTED_8, 3, 1);
    // The corners are inclusive: columns 1 and 2 of row 0 are open. The mirrored row would be 3,
    // 2, 1, so cutting the target on the left drops the source's rightmost pixel, not its first.
    clipped.SetClipRect(1, 0, 2, 0);
    source.CopyAreaMirrorX(0, 0, 3, 1, 0, 0, &clipped);
    EXPECT_EQ(AllBytes(clipped), (Bytes{0, 2, 1}));
}

TEST(ContextCopies, AlphaCopiesBlendOnlyThirtyTwoBitAlpha) {
    LogCapture log;
    ContextDescriptor argb = MakeContext(ImageData::IF_A8R8G8B8, 1, 1, {0xFF, 0xFF, 0xFF, 0x80});
    ContextDescriptor xrgb = MakeContext(ImageData::IF_X8R8G8B8, 1, 1);
    // The source's top byte is the weight: 0x80 of 255 over black gives 127, or 0x7F. The source
    // is not converted and the target's top byte stays 0.
    argb.CopyAreaWithAlpha(0, 0, 1, 1, 0, 0, &xrgb);
    EXPECT_EQ(xrgb.GetDirectPixel(0, 0), 0x7F7F7Fu);
    EXPECT_EQ(argb.ImageFormat(), ImageData::IF_A8R8G8B8);

    ContextDescriptor a1 = MakeContext(ImageData::IF_A1R5G5B5, 1, 1, {0xFF, 0xFF});
    ContextDescriptor r565 = MakeContext(ImageData::IF_R5G6B5, 1, 1);
    // The one-bit alpha format is left out altogether: nothing is drawn, converted or logged.
    a1.CopyAreaWithAlpha(0, 0, 1, 1, 0, 0, &r565);
    EXPECT_EQ(a1.ImageFormat(), ImageData::IF_A1R5G5B5);
    EXPECT_EQ(AllBytes(r565), Bytes(2, 0));

    ContextDescriptor x555 = MakeContext(ImageData::IF_X1R5G5B5, 1, 1, {0x34, 0x12});
    // Both formats take two bytes per pixel, so the word is moved as it is, although its fields
    // are laid out differently in the target.
    x555.CopyAreaWithAlpha(0, 0, 1, 1, 0, 0, &r565);
    EXPECT_EQ(AllBytes(r565), (Bytes{0x34, 0x12}));
    EXPECT_TRUE(log.Lines().empty());

    ContextDescriptor rgb = MakeContext(ImageData::IF_R8G8B8, 1, 1, {1, 2, 3});
    // Three bytes against four cannot be moved as they are, so the source is converted for good
    // and its new top byte of 0xFF reaches the target.
    rgb.CopyAreaWithAlpha(0, 0, 1, 1, 0, 0, &xrgb);
    EXPECT_EQ(rgb.ImageFormat(), ImageData::IF_X8R8G8B8);
    EXPECT_EQ(xrgb.GetDirectPixel(0, 0), 0xFF030201u);
    EXPECT_EQ(log.Lines().front(), "ContextDescriptor::CopyArea  Format not matching  (5 != 6)");

    // 4 and 1 bits both have no whole bytes per pixel, yet rows of different
    // sizes: the copy converts (and here fails) instead of overrunning.
    log.Clear();
    // 16 pixels take 8 bytes at 4 bits but 2 bytes at 1 bit.
    ContextDescriptor nibbles = MakeContext(ImageData::IF_PALETTED_4, 16, 1, Bytes(8, 0xFF));
    ContextDescriptor bits = MakeContext(ImageData::IF_PALETTED_1, 16, 1);
    nibbles.CopyAreaWithAlpha(0, 0, 16, 1, 0, 0, &bits);
    EXPECT_EQ(AllBytes(bits), Bytes(2, 0));
    EXPECT_EQ(log.Lines().front(), "ContextDescriptor::CopyArea  Format not matching  (11 != 12)");
    EXPECT_EQ(log.Lines().back(), "CopyArea: ConvertSelfTo failed");
}

TEST(ContextCopies, ATextureIsCutIntoTilesOfItsOwnFormat) {
    constexpr int32_t width = 600;
    constexpr int32_t height = 300;
    Bytes picture(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < picture.size(); ++i) {
        // Within a row the next pixel differs by 28 in each byte, and the pixel below by 160 (2400
        // * 7 modulo 256), so a copy that is off by one row or column is noticed. The pattern
        // repeats every 64 pixels.
        picture[i] = static_cast<uint8_t>(i * 7 + 1);
    }
    ContextDescriptor image;
    image.SetData(width, height, width * 4, ImageData::IF_X8R8G8B8, picture.data());
    ContextDescriptor tile;
    ASSERT_TRUE(tile.CreateData(256, 256, ImageData::IF_X8R8G8B8));
    // The last tile of a 600 by 300 picture cut at multiples of 256: 600 - 512 leaves 88 columns
    // and 300 - 256 leaves 44 rows. The rest of the tile must still be 0.
    image.CopyArea(512, 256, 88, 44, 0, 0, &tile);
    for (int32_t y = 0; y < 256; ++y) {
        for (int32_t x = 0; x < 256; ++x) {
            const uint32_t expected = x < 88 && y < 44 ? image.GetDirectPixel(512 + x, 256 + y) : 0;
            // ASSERT stops at the first wrong pixel, which avoids up to 65536 failure messages.
            ASSERT_EQ(tile.GetDirectPixel(x, y), expected) << x << "," << y;
        }
    }
}

TEST(ContextCopies, DepthsWithoutARoutineLeaveEveryByteAlone) {
    struct Operation {
        const char* what;
        std::function<void(ContextDescriptor&)> run;
        // The depths at which the operation must alter at least one byte. At a depth not listed
        // the buffer must stay identical, so a newly supported depth has to be added here.
        std::vector<uint32_t> changingDepths;
    };
    const Operation operations[] = {
        {"PutPixel",
         [](ContextDescriptor& c) { c.PutPixel(0, 1, 0xFFFFFF); },
         {1, 4, 8, 15, 16, 24, 32}},
        {"HLine",
         [](ContextDescriptor& c) { c.HLine(0, 7, 1, 0xFFFFFF); },
         {1, 4, 8, 15, 16, 24, 32}},
        {"CopyArea",
         [](ContextDescriptor& c) { c.CopyArea(0, 0, 8, 1, 0, 1, nullptr); },
         {1, 4, 8, 15, 16, 24, 32}},
        {"CopyAreaKeyed",
         [](ContextDescriptor& c) { c.CopyAreaKeyed(0, 0, 8, 1, 0, 1, 0x123456, nullptr); },
         {4, 8, 15, 16, 24, 32}},
        {"CopyAreaMirrorX",
         [](ContextDescriptor& c) { c.CopyAreaMirrorX(0, 0, 8, 1, 0, 1, nullptr); },
         {8, 15, 16, 24, 32}},
        {"CopyAreaMirrorY",
         [](ContextDescriptor& c) { c.CopyAreaMirrorY(0, 0, 8, 2, 0, 0, nullptr); },
         {8, 15, 16, 24, 32}},
        {"CopyPixelAt",
         [](ContextDescriptor& c) { c.CopyPixelAt(c.PixelData(0, 1), c.PixelData(0, 0)); },
         {8, 15, 16, 24, 32}},
        {"BlendPixelAt",
         [](ContextDescriptor& c) { c.BlendPixelAt(c.PixelData(0, 1), c.PixelData(0, 0), 200); },
         {15, 16, 24, 32}},
        {"FillRectAlpha",
         [](ContextDescriptor& c) { c.FillRectAlpha(0, 1, 8, 1, 0xFFFFFF, 200); },
         {15, 16}},
    };
    const uint32_t formats[] = {12, 11, 1, 3, 4, 5, 6, 13};
    for (const Operation& operation : operations) {
        for (const uint32_t format : formats) {
            ContextDescriptor context = MakeContext(format, 8, 2);
            SCOPED_TRACE(testing::Message() << operation.what << " at " << context.Depth());
            Palette palette(16);
            // White is the colour that the drawing operations pass, so the palette needs an entry
            // for it.
            palette.SetColor(15, 255, 255, 255);
            context.SetPalette(palette);
            // Fills row 0 and leaves row 1 as it was created, so the rows differ and a copy or
            // flip between them shows. The cast wraps the value: at 32 bits the row has 32 bytes
            // and the sum passes 255.
            for (int32_t i = 0; i < context.PackedBytesPerLine(); ++i) {
                context.Data()[i] = static_cast<uint8_t>(0x5A + 17 * i);
            }
            const Bytes before = AllBytes(context);
            operation.run(context);
            const bool changes =
                std::find(operation.changingDepths.begin(), operation.changingDepths.end(),
                          context.Depth()) != operation.changingDepths.end();
            // The test asks whether anything changed, not what was written; the exact pixels are
            // left to the tests above.
            EXPECT_EQ(AllBytes(context) != before, changes);
        }
    }
}

} // namespace
} // namespace VQ::Graphic
