/*
 * Checks the conversions of ImageData by their exact bytes and by what they leave alone. ConvertTo
 * hands back a new image, ConvertInto writes to a given one and ConvertSelfTo replaces the image's
 * own pixels. Small images are built from literal bytes, converted and read back without line
 * padding. The first tests fix the colour, key and palette rules for single pixels; the others fix
 * which pairs exist, how rectangles are clipped, what failures log and who owns the memory
 * afterwards.
 */
#include "LogCapture.h"
#include "grafik/ImageData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace VQ::Graphic {
namespace {

using test::LogCapture;
using Bytes = std::vector<uint8_t>;

// Empty bytes leave the pixels as CreateData made them. The others are copied in one block from
// the start of the data, so a caller with several rows must supply them in the image's own line
// layout; surplus bytes are dropped.
std::unique_ptr<ImageData> Image(uint32_t format, int32_t width, int32_t height,
                                 const Bytes& bytes) {
    auto image = std::make_unique<ImageData>();
    EXPECT_TRUE(image->CreateData(width, height, format));
    if (!bytes.empty()) {
        std::memcpy(image->Data(), bytes.data(), std::min<size_t>(bytes.size(), image->DataSize()));
    }
    return image;
}

// Rows are read one at a time and cut to their packed length, so expected values never have to
// include padding.
Bytes Pixels(const ImageData& image) {
    Bytes bytes;
    for (int32_t y = 0; y < image.Height(); ++y) {
        bytes.insert(bytes.end(), image.RowData(y), image.RowData(y) + image.PackedBytesPerLine());
    }
    return bytes;
}

TEST(Convert, OnePixelRules) {
    struct Case {
        const char* what;
        uint32_t from;
        // Bytes are listed in memory order, low byte first. The 24-bit pixel 10 80 FF is blue 16,
        // green 128, red 255, which in 565 becomes 31, 32 and 2, or 0xFC02.
        Bytes pixel;
        uint32_t to;
        // Key mode mostly decides the alpha: the pixel 0x123456 becomes 0x08CA in A1R5G5B5 with
        // the key and 0x88CA without it. From 565, a key pixel is not written at all and keeps the
        // new image's zero. From A1R5G5B5 to 555, a key pixel turns black even with key mode off.
        bool useColorKey;
        uint32_t key;
        // Widening 5 bits to 8 multiplies by 255 / 31 and cuts the fraction: green 16 gives 131,
        // or 0x83. Repeating the top bits instead would give 132 and fail that case.
        Bytes expected;
    };
    const Case cases[] = {
        {"555 green to 565", 3, {0xE0, 0x03}, 4, false, 0, {0xE0, 0x07}},
        {"565 green to 555", 4, {0xE0, 0x07}, 3, false, 0, {0xE0, 0x03}},
        {"24 bits to 565", 5, {0x10, 0x80, 0xFF}, 4, false, 0, {0x02, 0xFC}},
        {"keyed 32 to A8 in key mode",
         6,
         {0x56, 0x34, 0x12, 0x00},
         7,
         true,
         0x123456,
         {0x56, 0x34, 0x12, 0x00}},
        {"keyed 32 to A8 without key mode",
         6,
         {0x56, 0x34, 0x12, 0x00},
         7,
         false,
         0x123456,
         {0x56, 0x34, 0x12, 0xFF}},
        {"keyed 32 to A1 in key mode",
         6,
         {0x56, 0x34, 0x12, 0x00},
         2,
         true,
         0x123456,
         {0xCA, 0x08}},
        {"keyed 32 to A1 without key mode",
         6,
         {0x56, 0x34, 0x12, 0x00},
         2,
         false,
         0x123456,
         {0xCA, 0x88}},
        {"a key with a top byte matches nothing",
         6,
         {0x56, 0x34, 0x12, 0x00},
         7,
         true,
         0xFF123456,
         {0x56, 0x34, 0x12, 0xFF}},
        {"alpha to white", 8, {0x80}, 7, false, 0, {0xFF, 0xFF, 0xFF, 0x80}},
        {"clear alpha to 565", 8, {0x00}, 4, false, 0, {0x00, 0x00}},
        {"alpha to magenta 565", 8, {0x01}, 4, false, 0, {0x1F, 0xF8}},
        {"alpha to white 555", 8, {0x05}, 3, false, 0, {0xFF, 0x7F}},
        {"A1 without alpha bit to 565", 2, {0xFF, 0x7F}, 4, false, 0, {0x00, 0x00}},
        {"A1 red to 565", 2, {0x00, 0xFC}, 4, false, 0, {0x00, 0xF8}},
        {"A1 key pixel to 555 outside key mode", 2, {0x1F, 0x80}, 3, false, 0x0000FF, {0x00, 0x00}},
        {"black 24 bits with key 0 outside key mode", 5, {0, 0, 0}, 2, false, 0, {0x00, 0x00}},
        {"white 24 bits to A1", 5, {0xFF, 0xFF, 0xFF}, 2, false, 0, {0xFF, 0xFF}},
        {"24 keyed to A8", 5, {0x00, 0xFF, 0x00}, 7, true, 0x00FF00, {0x00, 0xFF, 0x00, 0x00}},
        {"555 red to 24", 3, {0x00, 0x7C}, 5, false, 0, {0x00, 0x00, 0xFF}},
        {"555 green 16 to 24", 3, {0x00, 0x02}, 5, false, 0, {0x00, 0x83, 0x00}},
        {"555 to 4444", 3, {0xFF, 0x7F}, 9, false, 0, {0xFF, 0xFF}},
        {"555 keyed to A8", 3, {0x1F, 0x00}, 7, true, 0x0000FF, {0x00, 0x00, 0x00, 0x00}},
        {"555 to A1 in key mode", 3, {0x1F, 0x00}, 2, true, 0x0000FF, {0x1F, 0x00}},
        {"565 key pixel stays unwritten", 4, {0x1F, 0xF8}, 2, true, 0xFF00FF, {0x00, 0x00}},
        {"565 to A1", 4, {0x1F, 0xF8}, 2, false, 0xFF00FF, {0x1F, 0xFC}},
        {"32 to 4444 keyed", 6, {0xF0, 0x80, 0x40, 0x00}, 9, true, 0x4080F0, {0x8F, 0x04}},
        {"32 to 4444", 6, {0xF0, 0x80, 0x40, 0x00}, 9, false, 0, {0x8F, 0xF4}},
        {"A8 to 4444", 7, {0xF0, 0x80, 0x40, 0x20}, 9, false, 0, {0x8F, 0x24}},
        {"A8 to alpha", 7, {1, 2, 3, 0x40}, 8, false, 0, {0x40}},
        {"A8 keyed to alpha", 7, {1, 2, 3, 0x40}, 8, true, 0x030201, {0x00}},
        {"X8 to alpha", 6, {1, 2, 3, 0x40}, 8, false, 0, {0xFF}},
        {"A8 to 24", 7, {1, 2, 3, 4}, 5, false, 0, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto source = Image(c.from, 1, 1, c.pixel);
        // ConvertTo returns a new image that the caller owns, so it goes straight into a
        // unique_ptr.
        const std::unique_ptr<ImageData> result(source->ConvertTo(c.to, 0, c.useColorKey, c.key));
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->ImageFormat(), c.to);
        EXPECT_EQ(Pixels(*result), c.expected);
        // The key passed in is used for the conversion only and is not stored in the new image,
        // unlike with ConvertSelfTo.
        EXPECT_EQ(result->TransparentColor(), 0u);
    }
}

TEST(Convert, PaletteSourcesUseTheirColours) {
    struct Case {
        uint32_t from;
        Bytes pixels;
        uint32_t to;
        // The colour (10, 20, 30) shrinks to 1, 2, 3 in 555, giving 0x0443, and to 1, 5, 3 in 565,
        // giving 0x08A3. The top byte of X8R8G8B8 is 0 from an 8-bit source but 0xFF from a 4-bit
        // one.
        Bytes expected;
    };
    // Index 1 is (10, 20, 30) in every source; index 0 is black.
    const Case cases[] = {
        {ImageData::IF_PALETTED_8, {1}, ImageData::IF_A8R8G8B8, {0x1E, 0x14, 0x0A, 0xFF}},
        {ImageData::IF_PALETTED_8, {1}, ImageData::IF_R8G8B8, {0x1E, 0x14, 0x0A}},
        {ImageData::IF_PALETTED_8, {1}, ImageData::IF_X8R8G8B8, {0x1E, 0x14, 0x0A, 0x00}},
        {ImageData::IF_PALETTED_8, {1}, ImageData::IF_X1R5G5B5, {0x43, 0x04}},
        {ImageData::IF_PALETTED_4,
         {0x10},
         ImageData::IF_X8R8G8B8,
         {0x1E, 0x14, 0x0A, 0xFF, 0, 0, 0, 0xFF}},
        {ImageData::IF_PALETTED_4, {0x01}, ImageData::IF_R5G6B5, {0, 0, 0xA3, 0x08}},
        {ImageData::IF_PALETTED_1, {0x40}, ImageData::IF_R8G8B8, {0, 0, 0, 0x1E, 0x14, 0x0A}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("from " + std::to_string(c.from) + " to " + std::to_string(c.to));
        // The 4-bit and 1-bit images are two pixels wide to show the order inside a byte: the high
        // nibble or the highest bit is the left pixel, so 0x40 holds index 0 and then index 1.
        const auto source = Image(c.from, c.from == ImageData::IF_PALETTED_8 ? 1 : 2, 1, c.pixels);
        source->GetPalette()->SetColor(1, 10, 20, 30);
        const std::unique_ptr<ImageData> result(source->ConvertTo(c.to));
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(Pixels(*result), c.expected);
    }
}

TEST(Convert, IndexSourcesToEightBitsKeepTheirColours) {
    for (const uint32_t from : {ImageData::IF_PALETTED_4, ImageData::IF_PALETTED_1}) {
        SCOPED_TRACE("from " + std::to_string(from));
        // As 4-bit data the rows are two bytes long and hold 1, 2, 3 and 10, 0, 0. As 1-bit data a
        // row is one byte, so only 0x12 and 0x30 are used, giving 0, 0, 0 and 0, 0, 1.
        const auto image = Image(from, 3, 2, {0x12, 0x30, 0xA0, 0x00});
        Palette* colors = image->GetPalette();
        colors->SetColor(0, 1, 1, 1);
        colors->SetColor(1, 50, 60, 70);
        // A 1-bit pixel can only be index 0 or 1, so the further colours matter for the 4-bit
        // image alone.
        if (from == ImageData::IF_PALETTED_4) {
            colors->SetColor(2, 80, 90, 100);
            colors->SetColor(3, 7, 8, 9);
        }
        // The conversion replaces the image's pixels, so the expected values come from a copy
        // taken beforehand.
        const ImageData before(*image);
        ASSERT_TRUE(image->ConvertSelfTo(ImageData::IF_PALETTED_8));
        EXPECT_EQ(image->BytesPerLine(), 3);
        for (int32_t y = 0; y < 2; ++y) {
            for (int32_t x = 0; x < 3; ++x) {
                // The shift binds tighter than the mask. For the 4-bit pixel (1, 0), 0x12 >> 0 &
                // 0xF gives 2.
                const uint32_t index = from == ImageData::IF_PALETTED_4
                                           ? before.Data()[y * 2 + x / 2] >> (x % 2 ? 0 : 4) & 0xF
                                           : before.Data()[y] >> (7 - x) & 1;
                EXPECT_EQ(image->GetPixel(x, y), index) << x << "," << y;
                // GetPixelRGB returns full alpha in the top byte. Comparing with the old palette
                // shows that the colours moved along with the indices.
                const uint32_t rgb = 0xFF000000u | before.GetPalette()->Red(index) << 16 |
                                     before.GetPalette()->Green(index) << 8 |
                                     before.GetPalette()->Blue(index);
                EXPECT_EQ(image->GetPixelRGB(x, y), rgb) << x << "," << y;
            }
        }
    }
}

TEST(Convert, FourBitSourcesAlwaysStartAtColumnZero) {
    const auto source = Image(ImageData::IF_PALETTED_4, 4, 1, {0x12, 0x34});
    for (uint32_t i = 0; i < 5; ++i) {
        source->GetPalette()->SetColor(i, static_cast<uint8_t>(i), 0, 0);
    }
    ImageData target;
    ASSERT_TRUE(target.CreateData(2, 1, ImageData::IF_R8G8B8));
    // The rectangle starts at column 2, where the indices are 3 and 4, yet the result shows 1 and
    // 2 from columns 0 and 1. Red is the third byte of a pixel, so it carries the index.
    ASSERT_TRUE(source->ConvertInto(&target, false, 0, 2, 0, 2, 1));
    EXPECT_EQ(Pixels(target), (Bytes{0, 0, 1, 0, 0, 2}));
}

TEST(Convert, UnsupportedPairFailsWithBothLines) {
    LogCapture log;
    const auto source = Image(ImageData::IF_R5G6B5, 3, 2, {});
    EXPECT_EQ(source->ConvertTo(ImageData::IF_X8R8G8B8), nullptr);
    // ConvertTo goes through ConvertInto, so the inner line comes first and the outer one second.
    // The line break at the end of the second belongs to the message.
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                               "ImageData::ConvertInto missing conversion code from 4 to 6",
                               "ImageData::ConvertTo Unsupported Conversion 4 to 6.\n"}));
    log.Clear();
    const Bytes pixels = Pixels(*source);
    const uint8_t* memory = source->Data();
    EXPECT_FALSE(source->ConvertSelfTo(ImageData::IF_X8R8G8B8, 0, true, 0xAB));
    // The brackets hold the key mode as 1 or 0 and the key in hexadecimal.
    EXPECT_EQ(log.Lines().back(),
              "ImageData::ConvertSelfTo Unsupported Conversion 4 to 6 (1,ab).\n");
    // A failed self conversion must leave the image as it was: the same memory, format and pixels,
    // and no transparent colour taken from the key.
    EXPECT_EQ(source->Data(), memory);
    EXPECT_EQ(source->ImageFormat(), ImageData::IF_R5G6B5);
    EXPECT_EQ(Pixels(*source), pixels);
    EXPECT_EQ(source->TransparentColor(), 0u);
}

TEST(Convert, OnlyTheListedPairsConvert) {
    // These pairs convert both with and without a key. Of the pairs with equal formats only 2, 3,
    // 7 and 8 are listed.
    const std::set<std::pair<uint32_t, uint32_t>> listed = {
        {1, 2},  {1, 3},  {1, 4},  {1, 5},  {1, 6},  {1, 7},  {2, 2},  {2, 3},  {2, 4},
        {3, 2},  {3, 3},  {3, 4},  {3, 5},  {3, 6},  {3, 7},  {3, 9},  {4, 2},  {4, 3},
        {5, 2},  {5, 3},  {5, 4},  {5, 6},  {5, 7},  {6, 2},  {6, 3},  {6, 4},  {6, 5},
        {6, 7},  {6, 8},  {6, 9},  {7, 2},  {7, 3},  {7, 4},  {7, 5},  {7, 7},  {7, 8},
        {7, 9},  {8, 3},  {8, 4},  {8, 7},  {8, 8},  {11, 1}, {11, 3}, {11, 4}, {11, 5},
        {11, 6}, {12, 1}, {12, 3}, {12, 4}, {12, 5}, {12, 6}};
    // Format 13 appears in no listed pair, so it may only be converted to itself, and only without
    // a key.
    const uint32_t formats[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13};
    LogCapture log;
    for (const uint32_t from : formats) {
        const auto source = Image(from, 2, 2, {});
        for (const uint32_t to : formats) {
            ImageData target;
            ASSERT_TRUE(target.CreateData(2, 2, to));
            const bool expected = listed.count({from, to}) > 0;
            EXPECT_EQ(source->ConvertInto(&target, true, 0), expected) << from << " -> " << to;
            // Outside key mode equal formats are accepted as well, such as 5 to 5, which is
            // refused when a key is in use.
            EXPECT_EQ(source->ConvertInto(&target, false, 0), expected || from == to)
                << from << " -> " << to << " without key mode";
        }
    }
}

TEST(Convert, SelfConversionToTheSameFormatChangesNothingOutsideKeyMode) {
    const auto image = Image(ImageData::IF_A8R8G8B8, 2, 1, {1, 2, 3, 4, 5, 6, 7, 8});
    image->SetTransparentColor(0x55);
    const uint8_t* memory = image->Data();
    // With equal formats and key mode off the call succeeds without doing anything: the memory
    // stays, and the key passed in does not replace the old 0x55.
    ASSERT_TRUE(image->ConvertSelfTo(ImageData::IF_A8R8G8B8, 0, false, 0x030201));
    EXPECT_EQ(image->Data(), memory);
    EXPECT_EQ(image->TransparentColor(), 0x55u);
    // In key mode the same call does real work. The bytes 1, 2, 3 are the colour 0x030201, so that
    // pixel's alpha drops from 4 to 0, the other keeps its 8, and the key becomes the transparent
    // colour.
    ASSERT_TRUE(image->ConvertSelfTo(ImageData::IF_A8R8G8B8, 0, true, 0x030201));
    EXPECT_EQ(Pixels(*image), (Bytes{1, 2, 3, 0, 5, 6, 7, 8}));
    EXPECT_EQ(image->TransparentColor(), 0x030201u);
}

TEST(Convert, SelfConversionTakesTheKeyAndOwnsNewMemory) {
    Bytes foreign = {0x10, 0x80, 0xFF, 0, 0, 0, 0xAA, 0xBB};
    ImageData image;
    // The image works directly on the caller's buffer, so that buffer must live until the
    // conversion has read it. Each line is 8 bytes: two pixels of three bytes and two bytes of
    // padding.
    image.SetData(2, 1, 8, ImageData::IF_R8G8B8, foreign.data());
    image.GetPalette()->Create(3);
    ASSERT_TRUE(image.ConvertSelfTo(ImageData::IF_X1R5G5B5, 0, true, 0x00FF00FF));
    EXPECT_EQ(image.TransparentColor(), 0x00FF00FFu);
    // The result lies in new memory with a tight line of 2 x 2 = 4 bytes. The caller's buffer,
    // padding included, must come out unchanged.
    EXPECT_NE(image.Data(), foreign.data());
    EXPECT_EQ(image.BytesPerLine(), 4);
    EXPECT_EQ(image.Width(), 2);
    // Red 0xFF, green 0x80 and blue 0x10 shrink to 31, 16 and 2, which makes 0x7E02.
    EXPECT_EQ(Pixels(image), (Bytes{0x02, 0x7E, 0x00, 0x00}));
    EXPECT_EQ(image.GetPalette()->Entries(), 3u) << "only 8-bit targets replace the palette";
    EXPECT_EQ(foreign, (Bytes{0x10, 0x80, 0xFF, 0, 0, 0, 0xAA, 0xBB}));
}

TEST(Convert, RectanglesAreClippedToBothImages) {
    // A 4 x 3 source with distinct bytes; targets of several sizes.
    Bytes bytes;
    // Pixel n, counted row by row, holds the bytes 3n + 1 to 3n + 3, so the expected bytes show
    // which source pixel was read. Rows are 12 bytes long.
    for (uint8_t i = 0; i < 36; ++i) {
        bytes.push_back(static_cast<uint8_t>(i + 1));
    }
    const auto source = Image(ImageData::IF_R8G8B8, 4, 3, bytes);
    struct Case {
        int32_t x, y, width, height;
        uint32_t to;
        int32_t targetWidth, targetHeight;
    };
    // The rectangles stick out on the left and top, reach past the right and bottom, lie wholly
    // outside, or have no size. The target may also be smaller or larger than the rectangle.
    const Case cases[] = {
        {-2, -1, 8, 6, ImageData::IF_R8G8B8, 3, 3},   {3, 2, 10, 10, ImageData::IF_R8G8B8, 5, 5},
        {-2, -1, 8, 6, ImageData::IF_X8R8G8B8, 3, 3}, {3, 2, 10, 10, ImageData::IF_R5G6B5, 5, 5},
        {100, 100, 2, 2, ImageData::IF_R5G6B5, 2, 2}, {0, 0, 0, 0, ImageData::IF_X8R8G8B8, 1, 1},
        {-100, 0, 4, 3, ImageData::IF_R8G8B8, 4, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " to " +
                     std::to_string(c.to));
        ImageData target;
        ASSERT_TRUE(target.CreateData(c.targetWidth, c.targetHeight, c.to));
        // Only success is checked in this loop: a rectangle with nothing left after clipping still
        // counts as converted, and ConvertTo still returns an image for it.
        EXPECT_TRUE(source->ConvertInto(&target, false, 0, c.x, c.y, c.width, c.height));
        const std::unique_ptr<ImageData> made(
            source->ConvertTo(c.to, 0, false, 0, c.x, c.y, c.width, c.height));
        EXPECT_NE(made, nullptr);
    }
    // Source pixel (x + i, y + j) lands at (i, j); the rest stays untouched.
    ImageData target;
    ASSERT_TRUE(target.CreateData(3, 2, ImageData::IF_R8G8B8));
    ASSERT_TRUE(source->ConvertInto(&target, false, 0, -1, 2, 3, 2));
    // Column -1 does not exist, so the first target pixel stays 0. The next two are source pixels
    // 8 and 9, the start of row 2, and the second target row would need row 3, which the source
    // lacks.
    EXPECT_EQ(Pixels(target), (Bytes{0, 0, 0, 25, 26, 27, 28, 29, 30, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    const std::unique_ptr<ImageData> part(
        source->ConvertTo(ImageData::IF_R8G8B8, 0, false, 0, 1, 1, 2, 1));
    ASSERT_NE(part, nullptr);
    // The part starts at pixel (1, 1), number 5, whose first byte is 3 x 5 + 1 = 16.
    EXPECT_EQ(Pixels(*part), (Bytes{16, 17, 18, 19, 20, 21}));
}

TEST(Convert, TargetsWithoutPixelsAreRefused) {
    LogCapture log;
    const auto source = Image(ImageData::IF_R8G8B8, 2, 2, {});
    ImageData empty;
    // An image on which CreateData was never called is refused just like a null target, with the
    // same log line for both.
    EXPECT_FALSE(source->ConvertInto(&empty, false, 0));
    EXPECT_FALSE(source->ConvertInto(nullptr, false, 0));
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"ImageData::ConvertInto no targetdata",
                                                     "ImageData::ConvertInto no targetdata"}));
}

} // namespace
} // namespace VQ::Graphic
