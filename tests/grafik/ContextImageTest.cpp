/*
 * Checks the traffic between ContextDescriptor and Image in both directions. A context can be laid
 * over an image, or over an area of it, and then draws straight into the image's bytes. ToImage
 * and CopyToImage go the other way and return a new image that the caller owns. The two directions
 * treat bad areas differently: a view that does not fit gets no data, while CopyToImage fills what
 * lies outside the context with 0.
 */
#include "LogCapture.h"
#include "RasterTestSupport.h"
#include "grafik/ContextDescriptor.h"
#include "grafik/Image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace VQ::Graphic {
namespace {

using test::Bytes;
using test::LogCapture;
using test::MakeContext;
using test::RowOf;

// Pixel (x, y) of an 8-bit image holds 16 y + x.
Image Numbered(uint16_t width, uint16_t height, uint8_t depth = 8) {
    Image image(width, height, depth, nullptr, 0);
    for (uint32_t y = 0; y < height; ++y) {
        // The depth test in the loop condition leaves images below 8 bits as they were created,
        // since 16 y + x would not fit such a pixel.
        for (uint32_t x = 0; x < width && depth >= 8; ++x) {
            image.SetPixel(x, y, 16 * y + x);
        }
    }
    return image;
}

// Takes the image's full line, so the expected bytes also state that the line carries no padding.
Bytes ImageRow(const Image& image, uint32_t y) {
    const uint8_t* row = image.GetData() + size_t{image.GetLineBytes()} * y;
    return Bytes(row, row + image.GetLineBytes());
}

TEST(ContextImage, ImageViewsDrawIntoTheImage) {
    Image image = Numbered(4, 2);
    Palette colours(2);
    colours.SetColor(1, 255, 255, 255);
    ContextDescriptor view(&image, &colours);
    EXPECT_EQ(view.Data(), image.GetData());
    EXPECT_EQ(view.Width(), 4);
    EXPECT_EQ(view.Depth(), 8u);
    EXPECT_EQ(view.GetPalette()->Entries(), 2u);
    // White is looked up in the palette and stored as index 1. The neighbour still holds its
    // number, 16 + 2 = 18, so one pixel changed and not the row.
    view.PutPixel(3, 1, 0xFFFFFF);
    EXPECT_EQ(image.GetPixel(3, 1), 1u);
    EXPECT_EQ(view.GetDirectPixel(2, 1), 18u);

    Image wide = Numbered(3, 1, 24);
    ContextDescriptor rgb(&wide, &colours);
    EXPECT_FALSE(rgb.HasPalette());
    EXPECT_EQ(rgb.ImageFormat(), ImageData::IF_R8G8B8);
    ContextDescriptor none;
    EXPECT_FALSE(none.AttachImage(nullptr, nullptr));
}

TEST(ContextImage, AreaViewsStartAtTheirCorner) {
    Image image = Numbered(10, 4, 24);
    ContextDescriptor view(&image, 2, 1, 3, 2, nullptr);
    EXPECT_FALSE(view.NoData());
    EXPECT_EQ(view.Width(), 3);
    // The stride stays that of the image, 10 x 3 = 30 bytes, though a row of the view has 9 bytes
    // of pixels.
    EXPECT_EQ(view.BytesPerLine(), 30);
    EXPECT_EQ(view.ClipRight(), 2);
    EXPECT_EQ(view.ClipBottom(), 1);
    EXPECT_EQ(view.GetDirectPixel(0, 0), 18u);
    // The oversized fill is cut to the view, which covers x 2..4 and y 1..2 of the image. The
    // pixels just right of it, 16 x 2 + 5 = 37, and just below it, 16 x 3 + 4 = 52, keep their
    // numbers.
    view.FillRect(0, 0, 10, 10, 0xABCDEF);
    EXPECT_EQ(image.GetPixel(4, 2), 0xABCDEFu);
    EXPECT_EQ(image.GetPixel(5, 2), 37u);
    EXPECT_EQ(image.GetPixel(4, 3), 52u);

    // A size of 0 by 0 stands for the whole image at corner (0, 0), as the next view shows, but
    // not for the remainder from another corner.
    ContextDescriptor rest(&image, 7, 2, 0, 0, nullptr);
    EXPECT_TRUE(rest.NoData());
    ContextDescriptor whole(&image, 0, 0, 0, 0, nullptr);
    EXPECT_EQ(whole.Width(), 10);
    EXPECT_EQ(whole.Height(), 4);
}

TEST(ContextImage, AreasOutsideTheImageOrInsideAByteDrawNothing) {
    struct Case {
        const char* what;
        uint8_t depth;
        int32_t x, y, width, height;
        bool noData;
    };
    // Areas are refused, not trimmed: 14 + 3 = 17 passes the width of 16, so even the two columns
    // that do exist stay out of reach. Below 8 bits the corner must also fall on a whole byte.
    const Case cases[] = {
        {"past the right edge", 8, 14, 0, 3, 1, true},
        {"past the bottom", 8, 0, 3, 1, 2, true},
        {"negative x", 8, -1, 0, 2, 1, true},
        {"negative size", 8, 0, 0, -2, 1, true},
        {"inside", 8, 8, 3, 2, 1, false},
        {"1 bit inside a byte", 1, 3, 0, 4, 1, true},
        {"1 bit on a byte", 1, 8, 0, 8, 1, false},
        {"4 bits on an odd pixel", 4, 1, 0, 2, 1, true},
    };
    Palette blackAndWhite(2);
    blackAndWhite.SetColor(1, 255, 255, 255);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Image image(16, 4, c.depth, nullptr, 0);
        const Bytes before(image.GetData(), image.GetData() + image.GetDataSize());
        ContextDescriptor view(&image, c.x, c.y, c.width, c.height, &blackAndWhite);
        EXPECT_EQ(view.NoData(), c.noData);
        view.HLine(0, 15, 0, 0xFFFFFF);
        EXPECT_EQ(Bytes(image.GetData(), image.GetData() + image.GetDataSize()) == before,
                  c.noData);
    }
}

TEST(ContextImage, ViewsTakeTheTransparentColourOfAListedImage) {
    Image image(4, 1, 16, nullptr, 0);
    image.SetTransparentColor(0xFF0000);
    // The image already has its transparent colour here, but views pick it up only after Compress
    // has succeeded.
    EXPECT_EQ(ContextDescriptor(&image, nullptr).TransparentColor(), 0u);
    ASSERT_GT(image.Compress(true), 0);
    EXPECT_EQ(ContextDescriptor(&image, nullptr).TransparentColor(), 0xFF0000u);
    EXPECT_EQ(ContextDescriptor(&image, 1, 0, 2, 1, nullptr).TransparentColor(), 0xFF0000u);
}

TEST(ContextImage, ContextsBecomeImagesRowByRow) {
    ContextDescriptor context;
    ASSERT_TRUE(context.CreateData(3, 2, ImageData::IF_X1R5G5B5, 16));
    context.PutPixel(2, 1, 0xFF0000);
    const std::unique_ptr<Image> image(context.ToImage());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetDepth(), 15);
    EXPECT_EQ(image->GetWidth(), 3);
    // The context's rows are 16 bytes apart and the image's 3 x 2 = 6, so copying one block would
    // misplace row 1. Its last pixel is 0x7C00, low byte first.
    EXPECT_EQ(ImageRow(*image, 1), (Bytes{0, 0, 0, 0, 0x00, 0x7C}));

    // Ten pixels of 1 bit fill one byte and two bits of the next, so both bytes have to be copied.
    const ContextDescriptor bits = MakeContext(ImageData::IF_PALETTED_1, 10, 1, {0xA5, 0xC0});
    const std::unique_ptr<Image> bitImage(bits.ToImage());
    EXPECT_EQ(ImageRow(*bitImage, 0), (Bytes{0xA5, 0xC0}));
}

TEST(ContextImage, AreasBecomeImagesWhereTheyOverlapTheContext) {
    const ContextDescriptor context =
        MakeContext(ImageData::IF_PALETTED_8, 4, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    struct Case {
        int32_t x, y, width, height;
        std::vector<Bytes> rows;
    };
    // The context holds 1 to 12, so a 0 in a result can only be filling. For the area at (-1, -1)
    // sized 3 by 2, the first row and column lie outside, which leaves 1 and 2 in the second row.
    // An area wholly outside still gives an image, not null.
    const Case cases[] = {
        {1, 1, 2, 2, {{6, 7}, {10, 11}}},
        {-1, -1, 3, 2, {{0, 0, 0}, {0, 1, 2}}},
        {2, 2, 4, 2, {{11, 12, 0, 0}, {0, 0, 0, 0}}},
        {-1, 0, 6, 1, {{0, 1, 2, 3, 4, 0}}},
        {4, 0, 2, 1, {{0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.width << "x" << c.height);
        const std::unique_ptr<Image> image(context.CopyToImage(c.x, c.y, c.width, c.height));
        ASSERT_NE(image, nullptr);
        for (uint32_t y = 0; y < c.rows.size(); ++y) {
            EXPECT_EQ(ImageRow(*image, y), c.rows[y]);
        }
    }
}

TEST(ContextImage, AreasBelowEightBitsOrWithoutPixelsGiveNoImage) {
    const LogCapture log;
    const ContextDescriptor nibbles = MakeContext(ImageData::IF_PALETTED_4, 4, 1);
    EXPECT_EQ(nibbles.CopyToImage(0, 0, 2, 1), nullptr);
    EXPECT_EQ(log.Lines(),
              (std::vector<std::string>{"ContextDescriptor::CopyToImage unsupported depth 4"}));
    EXPECT_EQ(ContextDescriptor().CopyToImage(0, 0, 1, 1), nullptr);
    const ContextDescriptor wide = MakeContext(ImageData::IF_PALETTED_8, 2, 1);
    // 70000 is beyond 65535, the largest 16-bit size; the call has to refuse it, as cutting it to
    // 16 bits would give 4464.
    EXPECT_EQ(wide.CopyToImage(0, 0, 70000, 1), nullptr);
    EXPECT_EQ(log.Lines().back(), "ContextDescriptor::CopyToImage bad size 70000x1");
}

} // namespace
} // namespace VQ::Graphic
