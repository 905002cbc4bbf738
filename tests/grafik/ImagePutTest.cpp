/*
 * Pins down what each way of putting an image on a page, or copying a page back, leaves in memory,
 * returns and logs. Small images are built from a formula, drawn onto a page in memory and read
 * back as rows of native pixel values. The tests run from plain, keyed and run-list draws through
 * blends, shadows and alpha masks to depth conversion, colour replacement, row scaling and
 * animation frames. A result of 1 doesn't mean that pixels changed: several refused or unsupported
 * draws return 1 with a log line, so the tests check page, result and log separately.
 */
#include "LogCapture.h"
#include "RasterTestSupport.h"
#include "grafik/Animation.h"
#include "grafik/Image.h"
#include "grafik/Palette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace VQ::Graphic {
namespace {

using test::Bytes;
using test::LogCapture;
using test::MemoryPage;
using Natives = std::vector<uint32_t>;

// Pixel x, y holds `value(x, y)`.
template <typename Value>
Image Made(uint16_t width, uint16_t height, uint8_t depth, Value value, uint32_t key = 0) {
    // The key becomes the image's transparent colour and is kept as given, even with bits above
    // the depth. Some tests rely on that.
    Image image(width, height, depth, nullptr, key);
    for (uint16_t y = 0; y < height; ++y) {
        for (uint16_t x = 0; x < width; ++x) {
            image.SetPixel(x, y, value(x, y));
        }
    }
    return image;
}

Image Filled(uint16_t width, uint16_t height, uint8_t depth, uint32_t value, uint32_t key = 0) {
    return Made(
        width, height, depth, [=](uint32_t, uint32_t) { return value; }, key);
}

// Column x holds x + 1, so no pixel is 0 and each column tells where it came
// from.
Image Columns(uint16_t width, uint8_t depth) {
    // Zero is also the default key and the colour of an empty page, so a keyed draw of these
    // columns loses no pixel and an undrawn column shows.
    return Made(width, 1, depth, [](uint32_t x, uint32_t) { return x + 1; });
}

// One row of packed bytes, as far as the row holds them.
Image Raw(uint16_t width, uint8_t depth, const Bytes& row) {
    // The copy stops at the shorter of the two lengths. Eight bytes given for 16 pixels of 1 bit
    // are cut to the image's line, while a short row leaves the rest as the constructor made it.
    Image image(width, 1, depth, nullptr, 0);
    std::copy_n(row.begin(), std::min<size_t>(row.size(), image.GetLineBytes()), image.GetData());
    return image;
}

// Values are native to the page's depth, so expected numbers are written as 0x7BCF for 16 bits and
// not as red, green and blue.
Natives PageRow(const GFXPage& page, int32_t y) {
    Natives row;
    for (int32_t x = 0; x < page.GetWidth(); ++x) {
        row.push_back(page.GetPixel(x, y));
    }
    return row;
}

// `width` pixels: `value (x)` from `first` on for `count` pixels, 0 elsewhere.
template <typename Value>
Natives Expected(int32_t width, int32_t first, int32_t count, Value value) {
    // The range first to first + count must fit into `width`, as the writes are not checked.
    // `value` gets the page column, not the offset within the run.
    Natives row(static_cast<size_t>(width), 0);
    for (int32_t x = first; x < first + count; ++x) {
        row[static_cast<size_t>(x)] = value(x);
    }
    return row;
}

const uint8_t kWholeDepths[] = {8, 15, 16, 24, 32};

TEST(PutImage, RefusalsAndVisibility) {
    LogCapture log;
    MemoryPage page(8, 8, 8);
    Image empty;
    EXPECT_EQ(empty.PutImage(&page, 0, 0, 0, nullptr), 0);
    Image image = Filled(4, 4, 8, 7, 0);
    EXPECT_EQ(image.PutImage(nullptr, 0, 0, 0, nullptr), 0);
    EXPECT_TRUE(log.Has("Image.PutImage: pPage = NULL"));
    EXPECT_EQ(image.PutImageReplaceColor(nullptr, 0, 0, 0, 0), 0);
    EXPECT_TRUE(log.Has("Image.PutImageReplaceColor: pPage = NULL"));

    // The clip keeps 2 to 5 in both directions and the image is 4 by 4. At x = -2 it covers
    // columns -2 to 1 and at x = 6 it starts at 6, so each position misses the clip by a single
    // column or row. PutImage calls an invisible draw done and gives 1, while the replacing draw
    // gives 0.
    page.SetClipRect(2, 2, 5, 5);
    for (const auto& [x, y] : {std::pair{-2, 0}, {6, 3}, {3, -2}, {3, 6}}) {
        SCOPED_TRACE(testing::Message() << x << "," << y);
        EXPECT_EQ(image.PutImage(&page, x, y, 0, nullptr), 1);
        EXPECT_EQ(image.PutImageReplaceColor(&page, x, y, 7, 1), 0);
    }
    EXPECT_EQ(page.Memory(), Bytes(page.Memory().size(), 0));
}

TEST(PutImage, TheOriginMovesTheDrawButNotTheSpecialDraws) {
    MemoryPage page(16, 16, 8);
    page.SetOrigin(10, 10);
    Image image = Filled(2, 2, 8, 9, 0);
    // With the origin at 10, 10 and 16 bytes to a row, image pixel 0, 0 lands at byte 10 * 16 +
    // 10.
    EXPECT_EQ(image.PutImage(&page, 0, 0, 0, nullptr), 1);
    EXPECT_EQ(page.Memory()[10 * 16 + 10], 9);
    EXPECT_EQ(page.Memory()[11 * 16 + 11], 9);
    EXPECT_EQ(page.Memory()[0], 0);
    // The replacing draw takes its coordinates from the page's corner, so the same 0, 0 now
    // reaches byte 0.
    EXPECT_EQ(image.PutImageReplaceColor(&page, 0, 0, 9, 3), 1);
    EXPECT_EQ(page.Memory()[0], 3);
}

TEST(PutImage, CutsAtTheClipAndMirrorsFromTheSameEdge) {
    struct Case {
        const char* what;
        uint32_t flags;
        // Image column drawn at clip column j.
        int32_t (*column)(int32_t j);
    };
    // The image is 20 wide at column 0 and the clip starts at 10, so ten columns are cut.
    // Unmirrored, clip column 0 shows image column 10. Mirrored, page column 10 shows 19 - 10 = 9,
    // counted from the edge of the whole image and not of the visible part. PI_MIRROR_X without
    // PI_TRANSPARENT has no effect.
    const Case cases[] = {
        {"plain", 0, [](int32_t j) { return 10 + j; }},
        {"keyed", Image::PI_TRANSPARENT, [](int32_t j) { return 10 + j; }},
        {"mirrored", Image::PI_TRANSPARENT | Image::PI_MIRROR_X, [](int32_t j) { return 9 - j; }},
        {"mirror without key", Image::PI_MIRROR_X, [](int32_t j) { return 10 + j; }},
    };
    for (const uint8_t depth : kWholeDepths) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << " at " << int{depth});
            MemoryPage page(30, 1, depth);
            page.SetClipRect(10, 0, 29, 0);
            Image image = Columns(20, depth);
            EXPECT_EQ(image.PutImage(&page, 0, 0, c.flags, nullptr), 1);
            // Columns stores x + 1, so one is added to the expected column. The ten page columns
            // left of the clip must stay 0.
            EXPECT_EQ(PageRow(page, 0),
                      Expected(30, 10, 10, [&](int32_t x) { return c.column(x - 10) + 1; }));
        }
    }
}

TEST(PutImage, KeyedCopiesCompareThePixelsOwnBytesAndMirrorRows) {
    struct Case {
        uint8_t depth;
        uint32_t key;
        uint32_t pixel;
    };
    // The key's bits above the pixel's size do not count.
    const Case cases[] = {{8, 0x105, 5}, {16, 0x10005, 5}, {24, 0x1000005, 5}, {32, 5, 5}};
    // At 8 bits key 0x105 counts as 5, so column 1 is left out. Column 0 holds 1, 2, 3 from top to
    // bottom, and with the rows mirrored page row 0 gets 3 and row 2 gets 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.depth});
        MemoryPage page(2, 3, c.depth);
        Image image = Made(
            2, 3, c.depth, [&](uint32_t x, uint32_t y) { return x == 1 ? c.pixel : y + 1; }, c.key);
        image.PutImage(&page, 0, 0, Image::PI_TRANSPARENT | Image::PI_MIRROR_Y, nullptr);
        EXPECT_EQ(PageRow(page, 0), (Natives{3, 0}));
        EXPECT_EQ(PageRow(page, 2), (Natives{1, 0}));
    }
}

TEST(PutImage, RunListsDrawTheOpaqueRunsOnly) {
    // Row 0 wholly opaque (run 0x00), row 1 wholly transparent (0x80), row 2
    // opaque, transparent, opaque; the transparent colour is 1.
    const auto pixel = [](uint32_t x, uint32_t y) {
        // The pattern gives one row of each kind and a mixed one, so that a run covering a full
        // row and a change inside a row are both drawn.
        const bool transparent = y == 1 || (y == 2 && x >= 2 && x < 5);
        return transparent ? 1u : 10 + x;
    };
    struct Case {
        const char* what;
        uint32_t flags;
        bool withList;
        Natives row1;
        Natives row2;
    };
    const Natives none(6, 0);
    const Natives all{10, 11, 12, 13, 14, 15};
    // Without a list PI_AUTO falls back to a plain copy, and the transparent value 1 lands on the
    // page as well. With a list those pixels stay 0. PI_AUTO combined with PI_TRANSPARENT still
    // follows the list.
    const Case cases[] = {
        {"auto with list", Image::PI_AUTO, true, none, {10, 11, 0, 0, 0, 15}},
        {"auto without list", Image::PI_AUTO, false, Natives(6, 1), {10, 11, 1, 1, 1, 15}},
        {"compressed", Image::PI_COMPRESSED, true, none, {10, 11, 0, 0, 0, 15}},
        {"auto with more flags",
         Image::PI_AUTO | Image::PI_TRANSPARENT,
         true,
         none,
         {10, 11, 0, 0, 0, 15}},
    };
    for (const uint8_t depth : kWholeDepths) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << " at " << int{depth});
            Image image = Made(6, 3, depth, pixel, 1);
            // The list is made after the pixels are set, because it describes the pixels as they
            // are at that moment.
            if (c.withList) {
                ASSERT_GT(image.Compress(true), 0);
            }
            MemoryPage page(6, 3, depth);
            if (c.withList) {
                ASSERT_EQ(image.GetCompressList()[2], 0x00);
                ASSERT_EQ(image.GetCompressList()[5], 0x80);
            }
            EXPECT_EQ(image.PutImage(&page, 0, 0, c.flags, nullptr), 1);
            EXPECT_EQ(PageRow(page, 0), all);
            EXPECT_EQ(PageRow(page, 1), c.row1);
            EXPECT_EQ(PageRow(page, 2), c.row2);
        }
    }
}

TEST(PutImage, RunListsAreCutAtTheClipOnBothSides) {
    // Runs 3 opaque, 3 transparent, 3 opaque; the clip keeps columns 2 to 7.
    Image image = Made(
        9, 2, 16, [](uint32_t x, uint32_t) { return x >= 3 && x < 6 ? 0u : x + 1; }, 0);
    ASSERT_GT(image.Compress(true), 0);
    MemoryPage page(9, 2, 16);
    // The left edge cuts into the first opaque run and the right edge into the last: column 2
    // keeps 3, columns 6 and 7 keep 7 and 8, and column 8 is lost. The clip also starts at row 1,
    // so the draw has to pass over the first row's runs to find the second's.
    page.SetClipRect(2, 1, 7, 1);
    EXPECT_EQ(image.PutImage(&page, 0, 0, Image::PI_COMPRESSED, nullptr), 1);
    EXPECT_EQ(PageRow(page, 0), Natives(9, 0));
    EXPECT_EQ(PageRow(page, 1), (Natives{0, 0, 3, 0, 0, 0, 7, 8, 0}));
    LogCapture log;
    // This image was never compressed. Asking for its list explicitly logs an error, where PI_AUTO
    // would have copied it plainly.
    Image plain = Filled(2, 2, 16, 1);
    plain.PutImage(&page, 2, 0, Image::PI_COMPRESSED, nullptr);
    EXPECT_TRUE(log.Has("Fehler: Image.PutCompressed No CompressList found."));
}

TEST(PutImage, HalfBrightnessBlendsAndShadows) {
    struct Case {
        const char* what;
        uint8_t depth;
        uint32_t flags;
        uint32_t image;
        uint32_t under;
        uint32_t maskPixel;
        uint32_t drawn;
    };
    // Both need PI_TRANSPARENT beside them, so the image's key is honoured before any blend or
    // shadow.
    constexpr uint32_t kHalf = Image::PI_TRANSPARENT | Image::PI_HALF_BLEND;
    constexpr uint32_t kShadow = Image::PI_TRANSPARENT | Image::PI_SHADOW_MASK;
    // Halving works per channel. At 15 bits 31 becomes 15, so 0x7FFF gives 0x3DEF. At 16 bits
    // green also loses its lowest bit, 63 to 30, so white gives 0x7BCF, and half the image plus
    // half a white page gives 0xF79E. A mask pixel equal to the mask's key leaves the image
    // bright. With both flags the shadow wins: 0x7BCF is drawn, not the blended value.
    const Case cases[] = {
        {"half blend 15", 15, kHalf, 0x7FFF, 0, 0, 0x3DEF},
        {"half blend 16", 16, kHalf, 0xFFFF, 0xFFFF, 0, 0xF79E},
        {"transparent pixel", 15, kHalf, 0x1234, 0x0421, 0, 0x0421},
        {"shadow 16", 16, kShadow, 0xFFFF, 0, 1, 0x7BCF},
        {"shadow 15", 15, kShadow, 0x7FFF, 0, 1, 0x3DEF},
        {"open mask", 16, kShadow, 0xFFFF, 0, 0x99, 0xFFFF},
        {"shadow before half blend", 16, kShadow | Image::PI_HALF_BLEND, 0xFFFF, 0xFFFF, 1, 0x7BCF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryPage page(1, 1, c.depth);
        page.PutPixel(0, 0, c.under, true);
        // Image and mask have different keys, 0x1234 and 0x99, so that reading one in place of the
        // other would show.
        Image image = Filled(1, 1, c.depth, c.image, 0x1234);
        Image mask = Filled(1, 1, c.depth, c.maskPixel, 0x99);
        EXPECT_EQ(image.PutImage(&page, 0, 0, c.flags, &mask), 1);
        EXPECT_EQ(page.GetPixel(0, 0), c.drawn);
    }
}

TEST(PutImage, ShadowMasksMustFitTheImage) {
    struct Case {
        const char* what;
        Image mask;
        std::string line;
    };
    // One mask for each reason to refuse, with the log line it must cause. The empty image in the
    // first entry stands for no mask.
    Case cases[] = {
        {"none", Image(), "Fehler: Image.PutImage No MaskImage found for Mask Operation."},
        {"8 bits", Filled(4, 4, 8, 1), "Fehler: Image.PutImage MaskImage depth does not match"},
        {"too narrow", Filled(3, 4, 16, 1), "Fehler: Image.PutImage MaskImage size does not match"},
        {"too low", Filled(4, 3, 16, 1), "Fehler: Image.PutImage MaskImage size does not match"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        MemoryPage page(4, 4, 16);
        Image image = Filled(4, 4, 16, 0xFFFF, 0);
        // A default image has depth 0, which is turned into a null pointer here.
        Image* mask = c.mask.GetDepth() == 0 ? nullptr : &c.mask;
        // A mask that doesn't fit stops the drawing but not the call: the result stays 1 and the
        // page stays empty.
        EXPECT_EQ(image.PutImage(&page, 0, 0, Image::PI_TRANSPARENT | Image::PI_SHADOW_MASK, mask),
                  1);
        EXPECT_TRUE(log.Has(c.line));
        EXPECT_EQ(page.Memory(), Bytes(page.Memory().size(), 0));
    }
    // Mirrored, the mask is read where the image is.
    MemoryPage mirrored(2, 1, 16);
    Image pair = Filled(2, 1, 16, 0xFFFF, 0);
    // Mask column 0 is open and column 1 shadowed. Mirrored, page column 0 reads column 1 of both
    // images and comes out dark, 0x7BCF, and page column 1 stays bright. A mask read unmirrored
    // would swap the two.
    Image half = Made(
        2, 1, 16, [](uint32_t x, uint32_t) { return x == 0 ? 0x99u : 1u; }, 0x99);
    pair.PutImage(&mirrored, 0, 0,
                  Image::PI_TRANSPARENT | Image::PI_SHADOW_MASK | Image::PI_MIRROR_X, &half);
    EXPECT_EQ(PageRow(mirrored, 0), (Natives{0x7BCF, 0xFFFF}));

    // A 24-bit mask is converted for good to the page's depth.
    MemoryPage page(1, 1, 16);
    Image image = Filled(1, 1, 16, 0xFFFF, 0);
    // The mask itself changes, so a caller that draws with it again finds it at 16 bits. White
    // doesn't match its key 0, hence the shadow.
    Image mask = Filled(1, 1, 24, 0xFFFFFF, 0);
    image.PutImage(&page, 0, 0, Image::PI_TRANSPARENT | Image::PI_SHADOW_MASK, &mask);
    EXPECT_EQ(mask.GetDepth(), 16);
    EXPECT_EQ(page.GetPixel(0, 0), 0x7BCFu);
}

TEST(PutImage, AlphaColourPaintsTheMasksColourThroughTheAlphaBytes) {
    struct Case {
        uint8_t depth;
        uint32_t colour;
        uint32_t under;
        uint8_t alpha;
        uint32_t drawn;
    };
    // Alpha counts in steps of eight, so 255 weighs 31 of 32 parts: red 31 becomes 31 * 31 / 32 =
    // 30, which is 0xF000. An alpha of 7 weighs nothing and leaves the page alone. At 24 bits 0x40
    // becomes 64 * 31 / 32 = 62, or 0x3E. At 32 bits the page's top byte, 0xAB, is kept.
    const Case cases[] = {
        {16, 0xF800, 0, 255, 0xF000},
        {16, 0xF800, 0x1234, 7, 0x1234},
        {15, 0x7C00, 0, 128, 0x3C00},
        {24, 0x204060, 0x000000, 255, 0x1F3E5D},
        {32, 0x00204060, 0xAB000000, 255, 0xAB1F3E5D},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.depth} << " alpha " << int{c.alpha});
        MemoryPage page(2, 1, c.depth);
        page.PutPixel(1, 0, c.under, true);
        // Column 0 is transparent in the list.
        Image alpha = Made(
            2, 1, 8, [&](uint32_t x, uint32_t) { return x == 0 ? 0u : c.alpha; }, 0);
        ASSERT_GT(alpha.Compress(true), 0);
        // The paint is the second image's transparent colour. Its pixels are all 0 and its size, 1
        // by 1, doesn't match the alpha image, so neither plays a part.
        Image colour = Filled(1, 1, c.depth, 0, c.colour);
        EXPECT_EQ(alpha.PutImage(&page, 0, 0, Image::PI_ALPHA_COLOR, &colour), 1);
        // The alpha image keeps its 8 bits on a deeper page, unlike images in ordinary draws,
        // which are converted.
        EXPECT_EQ(alpha.GetDepth(), 8);
        EXPECT_EQ(PageRow(page, 0), (Natives{0, c.drawn}));
    }
    LogCapture log;
    MemoryPage page(2, 1, 16);
    Image plain = Filled(2, 1, 8, 255);
    plain.PutImage(&page, 0, 0, Image::PI_ALPHA_COLOR, nullptr);
    EXPECT_TRUE(log.Has("Fehler: Image.PutCompressedAlpha No CompressList found."));
}

TEST(PutImage, AlphaMasksBlendTheImageInThirtySeconds) {
    struct Case {
        uint8_t depth;
        uint32_t image;
        uint8_t mask;
        uint32_t drawn;
    };
    // White under 255 gives red 30 and green 63 * 31 / 32 = 61, cut to 60, together 0xF79E. Pure
    // green under 128 gives 31, cut to 30, which is 0x03C0. At 15 bits no bit is cut and 31
    // becomes 15. A mask byte of 7 adds nothing to the black page.
    const Case cases[] = {
        // 16 bits: the blended green loses its lowest bit.
        {16, 0xFFFF, 255, 0xF79E},
        {16, 0x07E0, 128, 0x03C0},
        {15, 0x7FFF, 128, 0x3DEF},
        {15, 0x7FFF, 7, 0x0000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.depth} << " mask " << int{c.mask});
        MemoryPage page(2, 1, c.depth);
        Image image = Filled(2, 1, c.depth, c.image);
        Image mask = Made(
            2, 1, 8, [&](uint32_t x, uint32_t) { return x == 0 ? 0u : c.mask; }, 0);
        // The mask is read through its run list. Its column 0 holds the key and must be passed
        // over, so that page pixel stays 0.
        ASSERT_GT(mask.Compress(true), 0);
        EXPECT_EQ(image.PutImage(&page, 0, 0, Image::PI_ALPHA_MASK, &mask), 1);
        EXPECT_EQ(PageRow(page, 0), (Natives{0, c.drawn}));
    }
}

TEST(PutImage, AlphaMasksMustBeEightBitListsOfTheImagesSize) {
    Image listed = Filled(2, 2, 8, 1, 0);
    listed.Compress(true);
    Image small = Filled(2, 1, 8, 1, 0);
    small.Compress(true);
    Image deep = Filled(2, 2, 16, 1, 0);
    deep.Compress(true);
    Image unlisted = Filled(2, 2, 8, 1, 0);
    struct Case {
        Image* mask;
        const char* line;
    };
    // The 16-bit mask has the right size and a list, yet it is reported with the line about size.
    // Changing that wording or the order of the checks breaks this table.
    const Case cases[] = {
        {nullptr, "Fehler: Image.PutCompressedAlphaMask No MaskImage found."},
        {&unlisted, "Fehler: Image.PutCompressedAlphaMask No CompressList found."},
        {&small, "Fehler: Image.PutImage MaskImage size does not match"},
        {&deep, "Fehler: Image.PutImage MaskImage size does not match"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        LogCapture log;
        MemoryPage page(2, 2, 16);
        Image image = Filled(2, 2, 16, 0xFFFF);
        EXPECT_EQ(image.PutImage(&page, 0, 0, Image::PI_ALPHA_MASK, c.mask), 1);
        EXPECT_TRUE(log.Has(c.line));
        EXPECT_EQ(page.Memory(), Bytes(page.Memory().size(), 0));
    }
}

TEST(PutImage, ImagesTakeThePageDepthForGood) {
    LogCapture log;
    MemoryPage deep(1, 1, 24);
    // Each channel is shifted up and its low bits stay zero: 31 becomes 0xF8 and green 63 becomes
    // 0xFC, so white turns into 0xF8FCF8 and not 0xFFFFFF. The image stays at 24 bits after the
    // draw.
    Image image = Filled(1, 1, 16, 0xFFFF);
    EXPECT_EQ(image.PutImage(&deep, 0, 0, 0, nullptr), 1);
    EXPECT_EQ(image.GetDepth(), 24);
    EXPECT_EQ(deep.GetPixel(0, 0), 0xF8FCF8u);

    MemoryPage indexed(1, 1, 8);
    // There is no way down to indices: the draw gives 0 and the image keeps its depth, so it can
    // still be used on another page.
    Image words = Filled(1, 1, 16, 0xFFFF);
    EXPECT_EQ(words.PutImage(&indexed, 0, 0, 0, nullptr), 0);
    EXPECT_TRUE(log.Has("Image.PutImage: Depth 16 is not equal to actual screen 8."));
    EXPECT_EQ(words.GetDepth(), 16);

    // Indices show as grey levels.
    MemoryPage grey(1, 1, 16);
    // Index 0x80 becomes grey 128 in each channel. At 16 bits that is 16, 32 and 16, packed as
    // 0x8000 + 0x400 + 0x10 = 0x8410.
    Image index = Filled(1, 1, 8, 0x80);
    EXPECT_EQ(index.PutImage(&grey, 0, 0, Image::PI_TRANSPARENT, nullptr), 1);
    EXPECT_EQ(grey.GetPixel(0, 0), 0x8410u);
}

// A page with colours of its own.
class ColouredPage : public MemoryPage {
public:
    using MemoryPage::MemoryPage;
    // Writes entry 0 of whatever palette it is handed, so a caller passing a shared palette would
    // change it for everybody.
    void GetPalette(Palette& palette) override { palette.SetColor(0, 255, 0, 0); }
};

TEST(PutImage, ThePagesColoursGoIntoACopyOfTheSharedGreyRamp) {
    // The ramp is fetched before the draw and read again afterwards. Had the page been given the
    // shared ramp, Red(0) would now be 255. The draw itself is refused because the page has 8 bits
    // and the image 24.
    const Palette* grey = Palette::GreyPalette(256);
    ColouredPage page(1, 1, 8);
    Image image = Filled(1, 1, 24, 0);
    EXPECT_EQ(image.PutImage(&page, 0, 0, 0, nullptr), 0);
    EXPECT_EQ(grey->Red(0), 0);
    EXPECT_EQ(grey->Entries(), 256u);
}

TEST(PutImage, DepthsBelowEightCopyWholeBytes) {
    LogCapture log;
    for (const uint8_t depth : {1, 4}) {
        MemoryPage page(16, 1, depth);
        // All bits are set, so a single byte reaching the page would show. Both flags are
        // unsupported below 8 bits: the calls log their lines, draw nothing and still give 1.
        Image image = Raw(16, depth, Bytes(8, 0xFF));
        EXPECT_EQ(image.PutImage(&page, 0, 0, Image::PI_COMPRESSED, nullptr), 1);
        EXPECT_EQ(image.PutImage(&page, 0, 0, Image::PI_TRANSPARENT, nullptr), 1);
        EXPECT_EQ(page.Memory(), Bytes(page.Memory().size(), 0));
    }
    // These lines end in a line feed of their own.
    for (const char* line :
         {"1-bit-Compressed not supported yet\n", "1-bit transparent not supported yet\n",
          "4-bit-Compressed not supported yet\n", "4-bit transparent not supported yet\n"}) {
        EXPECT_TRUE(log.Has(line)) << line;
    }

    struct Case {
        const char* what;
        uint8_t depth;
        int32_t x;
        int32_t clipLeft;
        int32_t clipRight;
        Image image;
        Bytes row;
    };
    // Each row works in whole bytes. A clip of columns 0 to 11 needs two bytes. A cut of 9 columns
    // starts at image byte 9 / 8 = 1, so the leading 0xFF stays away. At x = 3 the byte lands
    // unshifted in page byte 0. At 4 bits and x = 2 the target is byte 1, and 3 visible pixels
    // give 3 / 2 = 1 byte, so 0xA0 is not copied.
    const Case cases[] = {
        // The two bytes holding visible columns land, the third stays away.
        {"1 bit cut on the right",
         1,
         0,
         0,
         11,
         Raw(24, 1, {0xFF, 0xFF, 0xFF}),
         {0xFF, 0xFF, 0x00, 0x00}},
        // From the image byte holding column skipX on.
        {"1 bit cut on the left",
         1,
         0,
         9,
         31,
         Raw(24, 1, {0xFF, 0x00, 0x01}),
         {0x00, 0x00, 0x01, 0x00}},
        // Bits are not shifted inside bytes.
        {"1 bit off a byte boundary", 1, 3, 0, 31, Raw(8, 1, {0xF0}), {0xF0, 0x00, 0x00, 0x00}},
        // Half the visible width in bytes.
        {"4 bits", 4, 2, 0, 7, Raw(3, 4, {0xAA, 0xA0}), {0x00, 0xAA, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both widths come to four bytes of pixels, so one comparison of four bytes serves both
        // depths.
        MemoryPage page(c.depth == 1 ? 32 : 8, 1, c.depth);
        page.SetClipRect(c.clipLeft, 0, c.clipRight, 0);
        // Drawing needs an image that can be changed, while the table is const, hence the copy.
        Image image = c.image;
        EXPECT_EQ(image.PutImage(&page, c.x, 0, 0, nullptr), 1);
        EXPECT_EQ(page.Row(0, 4), c.row);
    }
}

TEST(PutImage, ColourBytePagesHaveNoShadow) {
    for (const uint8_t depth : {24, 32}) {
        LogCapture log;
        MemoryPage page(1, 1, depth);
        Image image = Filled(1, 1, depth, 0x123456, 0);
        Image mask = Filled(1, 1, depth, 0, 0);
        // A full-size mask of the right depth gets past the checks, and the draw then ends with a
        // status line. The result is 1, but the page keeps its zeros.
        EXPECT_EQ(image.PutImage(&page, 0, 0, Image::PI_TRANSPARENT | Image::PI_SHADOW_MASK, &mask),
                  1);
        EXPECT_TRUE(log.Has("Status: Image.PutImage Baustelle."));
        EXPECT_EQ(page.GetPixel(0, 0), 0u);
    }
}

TEST(PutImageReplaceColor, EightBitsSwapOneIndexAndKeepTheKey) {
    MemoryPage page(4, 1, 8);
    // Filled with 0xEE so that a pixel left out for the key differs from one written as 0. Of the
    // pixels 1, 2, 3, 2 the two 2s become 9 and the key 3 leaves 0xEE.
    page.Memory().assign(page.Memory().size(), 0xEE);
    Image image = Made(
        4, 1, 8,
        [](uint32_t x, uint32_t) {
            return Bytes{1, 2, 3, 2}[x];
        },
        3);
    EXPECT_EQ(image.PutImageReplaceColor(&page, 0, 0, 2, 9), 1);
    EXPECT_EQ(page.Row(0, 4), (Bytes{1, 9, 0xEE, 9}));
    // A key beyond a byte matches no pixel.
    Image wide = Made(
        2, 1, 8, [](uint32_t x, uint32_t) { return x; }, 0x100);
    EXPECT_EQ(wide.PutImageReplaceColor(&page, 0, 0, 0x100, 9), 1);
    EXPECT_EQ(page.Row(0, 2), (Bytes{0, 1}));

    MemoryPage words(2, 1, 16);
    // At 16 bits the call gives 1 without drawing. An 8-bit image on that page gives 0, since the
    // depths differ.
    Image word = Filled(2, 1, 16, 5);
    EXPECT_EQ(word.PutImageReplaceColor(&words, 0, 0, 5, 1), 1);
    EXPECT_EQ(PageRow(words, 0), (Natives{0, 0}));
    EXPECT_EQ(image.PutImageReplaceColor(&words, 0, 0, 5, 1), 0);
}

TEST(PutImageScale, RowsStretchAboutTheirMiddle) {
    struct Case {
        const char* what;
        float factor;
        int32_t x;
        int32_t first;
        int32_t count;
        // Image column drawn at page column x.
        int32_t (*column)(int32_t x);
    };
    // The image is 100 wide at column 10. Halved it is 50 wide and moves right by (100 - 50) / 2 =
    // 25, to column 35, taking every second image column. Doubled it would start at 10 - 50 = -40,
    // so page column 0 shows image column (0 + 40) / 2 = 20, and the 160 page columns are all
    // covered.
    const Case cases[] = {
        {"unscaled", 1.0f, 10, 10, 100, [](int32_t x) { return x - 10; }},
        {"halved", 0.5f, 10, 35, 50, [](int32_t x) { return 2 * (x - 35); }},
        {"doubled, cut at the page", 2.0f, 10, 0, 160, [](int32_t x) { return (x + 40) / 2; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryPage page(160, 2, 16);
        // A clip of a single pixel and a shifted origin are set to show that scaling heeds
        // neither. If it did, most of the row would be missing or moved.
        page.SetClipRect(0, 0, 0, 0);
        page.SetOrigin(5, 5);
        Image image = Made(100, 2, 16, [](uint32_t x, uint32_t) { return x + 1; });
        // The call passes 2 for three factors: the table must hold one entry more than the count.
        const float factors[] = {c.factor, c.factor, c.factor};
        EXPECT_EQ(image.PutImageScale(&page, c.x, 0, factors, 0.0f, 2, 0), 1);
        // The origin goes back to zero before the rows are read through GetPixel, so the reading
        // starts at the page's corner.
        page.SetOrigin(0, 0);
        const Natives expected =
            Expected(160, c.first, c.count, [&](int32_t x) { return uint32_t(c.column(x)) + 1; });
        EXPECT_EQ(PageRow(page, 0), expected);
        EXPECT_EQ(PageRow(page, 1), expected);
    }
}

TEST(PutImageScale, PhasesAndTablesReadNothingOutside) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        uint16_t height;
        float phase;
        std::vector<float> factors;
        int result;
        // Pixels drawn on row 0.
        int32_t drawn;
    };
    // Odd numbers must neither read outside the table nor draw outside the page. A factor of 0.5
    // leaves 2 of 4 pixels, and a huge one fills the page's 8 columns. Infinite and negative
    // factors draw nothing but still count as success, whereas a phase that is not a number fails
    // the whole call. The phase just below zero checks that rounding up to the end of the table
    // stays inside it.
    const Case cases[] = {
        {"one row", 1, 0.0f, {0.5f, 1.0f}, 1, 2},
        {"far phase", 1, 1e9f, {1.0f, 1.0f, 1.0f, 1.0f}, 1, 4},
        {"negative phase", 3, -3.0f, {1.0f, 1.0f, 1.0f, 1.0f}, 1, 4},
        {"phase below one count", 3, -1e-9f, {1.0f, 1.0f, 1.0f, 1.0f}, 1, 4},
        {"nan phase", 3, nan, {1.0f, 1.0f, 1.0f, 1.0f}, 0, 0},
        {"infinite factor", 1, 0.0f, {inf, inf}, 1, 0},
        {"huge factor", 1, 0.0f, {1e30f, 1e30f}, 1, 8},
        {"negative factor", 1, 0.0f, {-1.0f, -1.0f}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryPage page(8, 3, 15);
        Image image = Filled(4, c.height, 15, 0x1F);
        const auto count = static_cast<uint32_t>(c.factors.size() - 1);
        EXPECT_EQ(image.PutImageScale(&page, 2, 0, c.factors.data(), c.phase, count, 0), c.result);
        const Natives row = PageRow(page, 0);
        EXPECT_EQ(std::count(row.begin(), row.end(), 0x1Fu), c.drawn);
    }
    MemoryPage page(8, 3, 15);
    Image image = Filled(4, 3, 15, 0x1F);
    // A missing table and a count of zero are both refused, the second even though one factor is
    // there to read.
    EXPECT_EQ(image.PutImageScale(&page, 0, 0, nullptr, 0.0f, 2, 0), 0);
    const float one[] = {1.0f};
    EXPECT_EQ(image.PutImageScale(&page, 0, 0, one, 0.0f, 0, 0), 0);
}

TEST(PutImageScale, OtherDepthsAreRefusedWithTheirLines) {
    const float factors[] = {1.0f, 1.0f};
    LogCapture log;
    Image image = Filled(2, 2, 16, 1);
    EXPECT_EQ(image.PutImageScale(nullptr, 0, 0, factors, 0.0f, 1, 0), 0);
    EXPECT_TRUE(log.Has("Image.PutImageScale pPage = NULL."));
    // PutImage would convert the image here, but scaling doesn't: 15 and 16 bits count as
    // different depths and the draw is refused.
    MemoryPage fifteen(2, 2, 15);
    EXPECT_EQ(image.PutImageScale(&fifteen, 0, 0, factors, 0.0f, 1, 0), 0);
    EXPECT_TRUE(log.Has("Image.PutImageScale Wrong Depth."));
    // Equal depths without a scaler of their own are announced in the log and give 1, so the
    // untouched page is the proof that nothing was drawn.
    for (const uint8_t depth : {8, 24, 32}) {
        MemoryPage page(2, 2, depth);
        Image same = Filled(2, 2, depth, 1);
        EXPECT_EQ(same.PutImageScale(&page, 0, 0, factors, 0.0f, 1, 0), 1);
        EXPECT_TRUE(log.Has("Status: Image.PutImageScale " + std::to_string(depth) +
                            " Bit gibt's noch nicht."));
        EXPECT_EQ(page.Memory(), Bytes(page.Memory().size(), 0));
    }
}

TEST(GetImage, CopiesThePageUnderTheImage) {
    MemoryPage page(4, 2, 16);
    for (int32_t x = 0; x < 4; ++x) {
        page.PutPixel(x, 0, 0x100 + x, true);
        page.PutPixel(x, 1, 0x200 + x, true);
    }
    // Neither setting may matter for a copy back: the coordinates stay the page's own, and pixels
    // outside the clip are still read.
    page.SetOrigin(1, 1);
    page.SetClipRect(0, 0, 0, 0);

    // A 15-bit image on a 16-bit page takes the page's depth without converting the pixel values.
    // At 2, 0 its pixel 1, 1 lies over page pixel 3, 1, which holds 0x203.
    Image image = Filled(2, 2, 15, 0x7777);
    EXPECT_EQ(image.GetImage(&page, 2, 0), 1);
    EXPECT_EQ(image.GetDepth(), 16);
    EXPECT_EQ(image.GetPixel(0, 0), 0x102u);
    EXPECT_EQ(image.GetPixel(1, 1), 0x203u);

    // Partly off the page: only the overlap changes, at its offset.
    Image partly = Filled(2, 2, 16, 0x7777);
    // At -1, 1 the image overlaps the page in a single pixel: image column 1, row 0 over page
    // column 0, row 1, with 0x200. The other three keep 0x7777.
    EXPECT_EQ(partly.GetImage(&page, -1, 1), 1);
    EXPECT_EQ(partly.GetPixel(0, 0), 0x7777u);
    EXPECT_EQ(partly.GetPixel(1, 0), 0x200u);
    EXPECT_EQ(partly.GetPixel(1, 1), 0x7777u);

    // Column 4 is the first one off the page. With no overlap the copy fails before the depth is
    // changed, so the image remains at 15 bits.
    Image off = Filled(2, 2, 15, 0x7777);
    EXPECT_EQ(off.GetImage(&page, 4, 0), 0);
    EXPECT_EQ(off.GetDepth(), 15);
    EXPECT_EQ(off.GetImage(nullptr, 0, 0), 0);

    LogCapture log;
    // Apart from the exchange between 15 and 16 bits the depths must agree, since this direction
    // makes no conversion.
    Image deep = Filled(2, 2, 24, 0);
    EXPECT_EQ(deep.GetImage(&page, 0, 0), 0);
    EXPECT_TRUE(log.Has("Image::GetImage Depth 24 is not equal to actual screen."));
    MemoryPage bits(8, 1, 1);
    Image bit = Raw(8, 1, {0});
    EXPECT_EQ(bit.GetImage(&bits, 0, 0), 0);
    EXPECT_TRUE(log.Has("Fehler: Image.GetFaktor Unsupported Format 1."));
}

TEST(GetImage, NewImagesTakeThePagesDepth) {
    LogCapture log;
    MemoryPage page(4, 4, 32);
    page.PutPixel(1, 1, 0x12345678, true);
    Image image;
    EXPECT_EQ(image.GetNewImage(&page, 1, 1, 2, 2), 1);
    EXPECT_EQ(image.GetDepth(), 32);
    EXPECT_EQ(image.GetPixel(0, 0), 0x12345678u);
    // The place lies wholly off the page, yet the call gives 1 and leaves an image of the size
    // asked for. GetImage on its own reports 0 for such a place.
    EXPECT_EQ(image.GetNewImage(&page, 10, 10, 2, 2), 1);
    EXPECT_EQ(image.GetWidth(), 2);
    // Zero, negative and too large sizes are refused. 65536 is one more than a 16-bit width can
    // hold and would wrap to 0.
    for (const auto& [w, h] : {std::pair{0, 2}, {2, -1}, {65536, 1}}) {
        EXPECT_EQ(image.GetNewImage(&page, 0, 0, w, h), 0);
    }
    EXPECT_EQ(image.GetNewImage(nullptr, 0, 0, 1, 1), 0);
    EXPECT_TRUE(log.Has("Fehler: Image.GetNewImage No ActualPage."));
}

TEST(PutImage, PagesWithoutMemoryDrawNothingAndSaySo) {
    GFXPage page;
    // Setup with a null pointer gives a page with size and depth but no pixels. Image and place
    // are otherwise valid, so the missing memory is what makes each call below give 0.
    page.Setup(nullptr, 4, 4, 16);
    Image image = Filled(2, 2, 16, 1, 0);
    EXPECT_EQ(image.PutImage(&page, 0, 0, 0, nullptr), 0);
    EXPECT_EQ(image.GetImage(&page, 0, 0), 0);
    const float factors[] = {1.0f, 1.0f};
    EXPECT_EQ(image.PutImageScale(&page, 0, 0, factors, 0.0f, 1, 0), 0);
    GFXPage bytes;
    bytes.Setup(nullptr, 4, 4, 8);
    Image index = Filled(2, 2, 8, 1, 0);
    EXPECT_EQ(index.PutImageReplaceColor(&bytes, 0, 0, 1, 2), 0);
}

TEST(PutAnimation, DrawsTheCurrentFrameWithItsResult) {
    LogCapture log;
    Animation animation(Animation::AM_FORWARD);
    for (uint32_t i = 0; i < 3; ++i) {
        auto* frame = new Image(1, 1, 8, nullptr, 0);
        // Frame i holds i + 1, so the pixel on the page names the frame drawn. One Step moves from
        // the first frame to the second, hence the 2 below.
        frame->SetPixel(0, 0, i + 1);
        ASSERT_TRUE(animation.AddFrame(frame, 1.0f));
    }
    MemoryPage page(1, 1, 8);
    animation.Step();
    EXPECT_EQ(animation.PutAnimation(&page, 0, 0, 0, nullptr), 1);
    EXPECT_EQ(page.GetPixel(0, 0), 2u);
    EXPECT_EQ(animation.PutAnimation(nullptr, 0, 0, 0, nullptr), 0);
    // An 8-bit frame can't go onto a 1-bit page. PutAnimation passes on the frame's own result, 0.
    MemoryPage bits(1, 1, 1);
    EXPECT_EQ(animation.PutAnimation(&bits, 0, 0, 0, nullptr), 0);

    // Two more steps bring the position to 3, one past the last of three frames. There is no image
    // at that place, so the draw logs it and gives 0 without wrapping to the start.
    animation.Step();
    animation.Step();
    EXPECT_EQ(animation.GetPosition(), 3u);
    EXPECT_EQ(animation.PutAnimation(&page, 0, 0, 0, nullptr), 0);
    EXPECT_TRUE(log.Has("Fehler: Animation.PutAnimation No Image found."));
}

} // namespace
} // namespace VQ::Graphic
