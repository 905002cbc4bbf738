/*
 * Checks how ImageData lays out pixel memory and reads it back, using small images with known
 * bytes. CreateData gives an image zeroed memory of its own, while SetData lets it use memory that
 * stays the caller's. Sizes and addresses then follow from width, format and stride, where a
 * stride of 0 stands for rows without padding. GetPixel gives the stored value, and GetPixelRGB
 * gives the same pixel as alpha, red, green and blue.
 */
#include "grafik/ImageData.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace VQ::Graphic {
namespace {

using test::LogCapture;

bool AllZero(const ImageData& image) {
    // DataSize is the stride times the height, so row padding is checked too.
    const uint8_t* p = image.Data();
    for (int64_t i = 0; i < image.DataSize(); ++i) {
        if (p[i] != 0) {
            return false;
        }
    }
    return true;
}

TEST(ImageData, CreateDataGivesZeroedRowsAndThePaletteOfItsFormat) {
    struct Case {
        int32_t width, height;
        uint32_t format;
        int32_t stride;
        int32_t expectedStride;
        int32_t packed;
        int64_t dataSize;
        uint32_t entries;
    };
    // Packed rows end at a whole byte, not at a 4-byte unit: 5 pixels of 4 bits take 20 bits, so 3
    // bytes, and three rows take 9. With a stride of 64 the packed row is still 40, but the data
    // is 64 * 10 = 640.
    const Case cases[] = {
        {5, 3, ImageData::IF_PALETTED_4, 0, 3, 3, 9, 16},
        {9, 2, ImageData::IF_PALETTED_1, 0, 2, 2, 4, 2},
        {5, 1, ImageData::IF_PALETTED_2, 0, 2, 2, 2, 4},
        {7, 2, ImageData::IF_PALETTED_8, 0, 7, 7, 14, 256},
        {10, 10, ImageData::IF_X8R8G8B8, 64, 64, 40, 640, 0},
        {3, 1, ImageData::IF_R8G8B8, 0, 9, 9, 9, 0},
        {4, 4, ImageData::IF_R8G8B8, 0, 12, 12, 48, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("format " + std::to_string(c.format) + " width " + std::to_string(c.width));
        ImageData image;
        // These are set beforehand to show what CreateData replaces and what it keeps: the palette
        // gives way to a new one of the format's size, while the transparent colour and the flag
        // stay.
        image.SetPalette(Palette(3));
        image.SetTransparentColor(0x123456);
        image.SetFlag(7);
        ASSERT_TRUE(image.CreateData(c.width, c.height, c.format, c.stride));
        EXPECT_EQ(image.BytesPerLine(), c.expectedStride);
        EXPECT_EQ(image.PackedBytesPerLine(), c.packed);
        EXPECT_EQ(image.DataSize(), c.dataSize);
        EXPECT_TRUE(AllZero(image));
        EXPECT_EQ(image.GetPalette()->Entries(), c.entries);
        EXPECT_EQ(*image.GetPalette(), Palette(c.entries));
        EXPECT_EQ(image.TransparentColor(), 0x123456u);
        EXPECT_EQ(image.GetFlag(), 7);
    }
}

TEST(ImageData, RefusedSizesLeaveAnEmptyImageAndALogLine) {
    struct Case {
        int32_t width, height, stride;
    };
    // A given stride must hold a packed row, so 15 is refused for four 4-byte pixels. The last
    // width needs 2^32 bytes a row, which 32-bit arithmetic would wrap to 0.
    const Case cases[] = {{-1, 5, 0}, {5, -1, 0}, {4, 4, -8}, {4, 4, 15}, {0x40000000, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " stride " +
                     std::to_string(c.stride));
        LogCapture log;
        ImageData image;
        EXPECT_FALSE(image.CreateData(c.width, c.height, ImageData::IF_X8R8G8B8, c.stride));
        EXPECT_TRUE(log.HasPrefix("ImageData::CreateData bad size"));
        EXPECT_EQ(image.Data(), nullptr);
        EXPECT_EQ(image.Width(), 0);
        EXPECT_EQ(image.Height(), 0);
        EXPECT_EQ(image.BytesPerLine(), 0);
        EXPECT_EQ(image.PackedBytesPerLine(), 0);
        EXPECT_EQ(image.GetPixel(0, 0), 0u);
        EXPECT_EQ(image.GetPixelRGB(0, 0), 0u);
        const ImageData copy(image);
        EXPECT_EQ(copy.Width(), 0);
    }
}

TEST(ImageData, CreateDataNeverFreesAdoptedMemory) {
    std::vector<uint8_t> foreign(32, 0xAB);
    ImageData image;
    image.SetData(4, 2, 16, ImageData::IF_X8R8G8B8, foreign.data());
    EXPECT_EQ(image.Data(), foreign.data());
    EXPECT_EQ(image.BytesPerLine(), 16);
    // The image lets go of the vector's memory without writing to it or freeing it; otherwise the
    // vector would later free the same block again.
    ASSERT_TRUE(image.CreateData(2, 2, ImageData::IF_R8G8B8));
    EXPECT_NE(image.Data(), foreign.data());
    EXPECT_EQ(foreign, std::vector<uint8_t>(32, 0xAB));
    image.SetData(4, 2, 0, ImageData::IF_R5G6B5, foreign.data());
    EXPECT_EQ(image.BytesPerLine(), 8) << "0 means the packed row";
}

TEST(ImageData, CopiesHavePackedRowsWithTheSamePixels) {
    ImageData padded;
    ASSERT_TRUE(padded.CreateData(10, 3, ImageData::IF_X8R8G8B8, 64));
    for (int32_t y = 0; y < 3; ++y) {
        for (int32_t i = 0; i < 64; ++i) {
            // The values run from 0 to 191 without repeating, so bytes taken from the wrong row or
            // offset cannot match.
            padded.RowData(y)[i] = static_cast<uint8_t>(y * 64 + i);
        }
    }
    padded.SetTransparentColor(0xFF00FF);
    padded.SetFlag(2);
    const ImageData copy(padded);
    ImageData assigned;
    assigned = padded;
    for (const ImageData* image : {&copy, static_cast<const ImageData*>(&assigned)}) {
        EXPECT_EQ(image->BytesPerLine(), 40);
        EXPECT_EQ(image->TransparentColor(), 0xFF00FFu);
        EXPECT_EQ(image->GetFlag(), 2);
        for (int32_t y = 0; y < 3; ++y) {
            EXPECT_EQ(std::memcmp(image->RowData(y), padded.RowData(y), 40), 0) << "row " << y;
        }
    }
    ImageData indexed;
    ASSERT_TRUE(indexed.CreateData(2, 2, ImageData::IF_PALETTED_8));
    indexed.GetPalette()->SetColor(5, 1, 2, 3);
    EXPECT_EQ(*ImageData(indexed).GetPalette(), *indexed.GetPalette());
}

TEST(ImageData, AddressesOutsideTheImageGiveTheFirstByte) {
    ImageData bits;
    ASSERT_TRUE(bits.CreateData(16, 3, ImageData::IF_PALETTED_1));
    const uint8_t* base = bits.Data();
    EXPECT_EQ(bits.PixelData(3, 0), base);
    // Pixel 9 of a 1-bit row lies in its second byte and a row is 2 bytes, so row 1 gives offset
    // 3. Outside the image the answer equals the address of pixel 0,0, so a caller cannot detect
    // the mistake from it.
    EXPECT_EQ(bits.PixelData(9, 1), base + 2 + 1);
    EXPECT_EQ(bits.PixelData(16, 0), base);
    EXPECT_EQ(bits.PixelData(0, -1), base);
    EXPECT_EQ(bits.RowData(-1), base);
    EXPECT_EQ(bits.RowData(3), base);
    EXPECT_EQ(bits.RowData(2), base + 4);
    ImageData rgb;
    ASSERT_TRUE(rgb.CreateData(4, 2, ImageData::IF_R8G8B8, 16));
    EXPECT_EQ(rgb.PixelData(3, 1), rgb.Data() + 16 + 9);
}

TEST(ImageData, FormatTables) {
    struct Case {
        uint32_t format;
        int32_t bits;
        int32_t objectBits;
        int32_t bytes;
        bool alpha;
    };
    // The static lookup and the object differ for format 3, which takes 16 bits but is reported as
    // 15 by the object. Formats with less than a byte per pixel report 0 bytes, so a 0 there does
    // not mean an unknown format.
    const Case cases[] = {
        {0, 0, 0, 0, false},   {1, 8, 8, 1, false},   {2, 16, 16, 2, true},  {3, 16, 15, 2, false},
        {4, 16, 16, 2, false}, {5, 24, 24, 3, false}, {6, 32, 32, 4, false}, {7, 32, 32, 4, true},
        {8, 8, 8, 1, true},    {9, 16, 16, 2, true},  {10, 0, 0, 0, false},  {11, 4, 4, 0, false},
        {12, 1, 1, 0, false},  {13, 2, 2, 0, false},  {14, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("format " + std::to_string(c.format));
        ImageData image;
        image.SetData(1, 1, 4, c.format, nullptr);
        EXPECT_EQ(ImageData::BitsPerPixelOfFormat(c.format), c.bits);
        EXPECT_EQ(image.BitsPerPixel(), c.objectBits);
        EXPECT_EQ(image.BytesPerPixel(), c.bytes);
        EXPECT_EQ(ImageData::FormatHasAlpha(c.format), c.alpha);
    }
    // Pairs of depth and format. A depth without a format gives 0, and none of the formats chosen
    // has alpha.
    const uint32_t depths[][2] = {{1, 12}, {2, 13}, {4, 11}, {8, 1}, {15, 3},
                                  {16, 4}, {24, 5}, {32, 6}, {0, 0}, {7, 0}};
    for (const auto& d : depths) {
        EXPECT_EQ(ImageData::ImageFormatFromDepth(d[0]), d[1]) << "depth " << d[0];
    }
}

// Copies from the start of the memory without regard to the stride, so it suits single-row images
// and must not be given more than DataSize bytes.
void Put(ImageData& image, const std::vector<uint8_t>& bytes) {
    std::memcpy(image.Data(), bytes.data(), bytes.size());
}

TEST(ImageData, PixelReads) {
    struct Case {
        uint32_t format;
        std::vector<uint8_t> bytes;
        uint32_t raw;
        uint32_t rgb;
    };
    // Fields widen by scaling to 255 and dropping the fraction: green 16 of 31 gives 16 * 255 / 31
    // = 131 (0x83), and green 1 of 63 gives 4. Colour formats without alpha read as opaque, and
    // ALPHA_8 reads as white with its byte as alpha. The first case has its alpha bit clear, so
    // its white comes out with alpha 0.
    const Case cases[] = {
        {ImageData::IF_A1R5G5B5, {0xFF, 0x7F}, 0x7FFF, 0x00FFFFFF},
        {ImageData::IF_A1R5G5B5, {0x00, 0xFC}, 0xFC00, 0xFFFF0000},
        {ImageData::IF_X1R5G5B5, {0x00, 0x02}, 0x0200, 0xFF008300},
        {ImageData::IF_R5G6B5, {0x00, 0xF8}, 0xF800, 0xFFFF0000},
        {ImageData::IF_R5G6B5, {0x20, 0x00}, 0x0020, 0xFF000400},
        {ImageData::IF_R8G8B8, {0x56, 0x34, 0x12}, 0x00123456, 0xFF123456},
        {ImageData::IF_X8R8G8B8, {0x56, 0x34, 0x12, 0x00}, 0x00123456, 0xFF123456},
        {ImageData::IF_A8R8G8B8, {0x56, 0x34, 0x12, 0x40}, 0x40123456, 0x40123456},
        {ImageData::IF_ALPHA_8, {0x80}, 0x80, 0x80FFFFFF},
        {ImageData::IF_A4R4G4B4, {0x21, 0x8F}, 0x8F21, 0x88FF2211},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("format " + std::to_string(c.format));
        ImageData image;
        ASSERT_TRUE(image.CreateData(1, 1, c.format));
        Put(image, c.bytes);
        EXPECT_EQ(image.GetPixel(0, 0), c.raw);
        EXPECT_EQ(image.GetPixelRGB(0, 0), c.rgb);
    }
}

TEST(ImageData, PalettePixelsReadThroughThePalette) {
    ImageData image;
    ASSERT_TRUE(image.CreateData(2, 1, ImageData::IF_PALETTED_8));
    image.GetPalette()->SetColor(7, 10, 20, 30);
    Put(image, {0, 7});
    // The raw read gives the index, the RGB read the palette entry with full alpha.
    EXPECT_EQ(image.GetPixel(1, 0), 7u);
    EXPECT_EQ(image.GetPixelRGB(1, 0), 0xFF0A141Eu);
    EXPECT_EQ(image.GetPixelRGB(0, 0), 0xFF000000u);
}

TEST(ImageData, SubBytePixelsAreNotReadOneByOne) {
    LogCapture log;
    ImageData image;
    ASSERT_TRUE(image.CreateData(4, 1, ImageData::IF_PALETTED_4));
    EXPECT_EQ(image.GetPixel(0, 0), 0u);
    EXPECT_EQ(image.GetPixelRGB(0, 0), 0u);
    // Both lines name GetPixel, even the one caused by GetPixelRGB, which gets its raw value
    // there.
    EXPECT_EQ(log.Lines(),
              (std::vector<std::string>{"ImageData::GetPixel unsupported format 11\n",
                                        "ImageData::GetPixel unsupported format 11\n"}));
}

} // namespace
} // namespace VQ::Graphic
