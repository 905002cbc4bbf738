/*
 * Checks the BMP plug-in in both directions. For loading, tests join Headers, Entries and raw
 * pixel bytes in file order, hand the result to LoadBytes and compare decoded rows, palette and
 * log lines. For saving, the plug-in writes to m_Path and the bytes are read back, either to
 * compare fields at fixed offsets or to load the image again. Rows gives the pixels top row first
 * and without row padding, so expected strings list a bottom-up file's rows in reverse.
 */
#include "grafik/CFormatBMP.h"
#include "LogCapture.h"
#include "PluginTestSupport.h"
#include "platform/test.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"
#include "support/TestFlags.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace VQ::Graphic {
namespace {

using quarnel::test::FileExists;
using quarnel::test::HexBytes;
using quarnel::test::ReadFileBytes;
using quarnel::test::TempDir;
using quarnel::test::WriteFileBytes;
using test::Counting;
using test::Le16;
using test::Le32;
using test::LogCapture;
using test::Rows;

// Values for one test file, by default 4x2 pixels with 8 bits and no compression. Designated
// initialisers must name members in declaration order, so reordering fields breaks the calls
// below. With dataOffset 0 the loader takes the pixels from right behind the headers, masks and
// palette, which the tests rely on unless they set it.
struct Header {
    int32_t width = 4;
    int32_t height = 2;
    uint16_t bitCount = 8;
    uint32_t compression = 0;
    uint32_t colorsUsed = 0;
    uint32_t dataOffset = 0;
    uint32_t infoSize = 40;
};

// File and info header; a larger info header is filled with zeros.
std::string Headers(const Header& h) {
    std::string info = Le32(h.infoSize) + Le32(static_cast<uint32_t>(h.width)) +
                       Le32(static_cast<uint32_t>(h.height)) + Le16(1) + Le16(h.bitCount) +
                       Le32(h.compression) + Le32(0) + Le32(0) + Le32(0) + Le32(h.colorsUsed) +
                       Le32(0);
    // A size of 40 leaves the string as it is, 108 adds 68 zero bytes. The lower bound of 16 keeps
    // everything up to the bit count. The file header in front takes 14 bytes, so pixels without a
    // palette start at 54.
    info.resize(std::max<size_t>(h.infoSize, 16), '\0');
    return "BM" + Le32(0) + Le32(0) + Le32(h.dataOffset) + info;
}

// n palette entries (i, 2i, 3i) stored B, G, R, 0.
std::string Entries(uint32_t n) {
    std::string bytes;
    for (uint32_t i = 0; i < n; ++i) {
        // The braces append four characters including the closing zero, which a C string would
        // lose. Values wrap at 256: entry 255 is stored as FD FE FF 00.
        bytes += {static_cast<char>(3 * i), static_cast<char>(2 * i), static_cast<char>(i), 0};
    }
    return bytes;
}

class Bmp : public test::PluginFile {
protected:
    Bmp() : PluginFile("BMP Image", "image.bmp", "bmp") {}
};

TEST_F(Bmp, ThreePixelTrueColourRowIsPaddedToTwelveBytes) {
    const auto image = Counting(ImageData::IF_R8G8B8, 3, 1);
    ASSERT_TRUE(m_Plugin.Save(m_Path.c_str(), image.get(), nullptr));
    const std::string bytes = ReadFileBytes(m_Path);
    // Three pixels make 9 bytes, filled up to a multiple of 4, so the file has 54 + 12 = 66 bytes,
    // the 42 at offset 2. The hex text ends after the bit count, and the 24 zeros complete the
    // headers, so compression, image size and colours used must be zero.
    EXPECT_EQ(bytes, HexBytes("42 4D 42 00 00 00 00 00 00 00 36 00 00 00 28 00 00 00 03 00 00 00"
                              "01 00 00 00 01 00 18 00") +
                         std::string(24, '\0') + Rows(*image) + std::string(3, '\0'));
    quarnel::test::WriteFuzzSeed("bmp", "saved-24", bytes);
}

// 03 05 writes three pixels of 5, 00 00 ends the row and 00 01 ends the image. The first stored
// row is the bottom one, so it comes second in Rows, and pixels the data never reaches stay 0.
TEST_F(Bmp, RunLengthEightBitFillsTheFirstStoredRow) {
    const auto image = LoadBytes(Headers({.compression = 1, .colorsUsed = 2}) + Entries(2) +
                                     HexBytes("03 05 00 00 00 01"),
                                 "rle8");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->ImageFormat(), ImageData::IF_PALETTED_8);
    EXPECT_EQ(Rows(*image), HexBytes("00 00 00 00 05 05 05 00"));
}

// A run byte holds two colours used in turn: 03 12 gives 1, 2, 1. The absolute run offers A, B and
// C, but the five-pixel row has room for two of them. The row ends in the middle of its third
// byte, whose low nibble stays 0.
TEST_F(Bmp, RunLengthFourBitAlternatesNibbles) {
    const auto image =
        LoadBytes(Headers({.width = 5, .height = 1, .bitCount = 4, .compression = 2}) +
                      Entries(16) + HexBytes("03 12 00 03 AB C0 00 00 01"),
                  "rle4");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->ImageFormat(), ImageData::IF_PALETTED_4);
    // 1 2 1 | A B -- the absolute run of 3 is cut at the row's end.
    EXPECT_EQ(Rows(*image), HexBytes("12 1A B0"));
}

// A count of 0 stands for the full palette of the depth. The loaded palette has that full size
// whatever the count says, with black behind the stored entries. With 300 entries the 44 surplus
// ones must be skipped, or the pixel would be read out of the palette.
TEST_F(Bmp, PaletteEntriesFollowTheColoursUsedCount) {
    struct Case {
        const char* what;
        Header header;
        uint32_t stored;
        std::string pixels;
        uint32_t entries;
        uint32_t lastSet;
    };
    const Case cases[] = {
        {"8 bits, count 0 reads 256",
         {.width = 1, .height = 1},
         256,
         HexBytes("FF 00 00 00"),
         256,
         255},
        {"8 bits, count 16",
         {.width = 1, .height = 1, .colorsUsed = 16},
         16,
         HexBytes("0F 00 00 00"),
         256,
         15},
        {"4 bits, count 2",
         {.width = 2, .height = 1, .bitCount = 4, .colorsUsed = 2},
         2,
         HexBytes("01 00 00 00"),
         16,
         1},
        {"1 bit, count 0 reads 2",
         {.width = 8, .height = 1, .bitCount = 1},
         2,
         HexBytes("80 00 00 00"),
         2,
         1},
        {"8 bits, 300 entries, the rest dropped",
         {.width = 1, .height = 1, .colorsUsed = 300},
         300,
         HexBytes("05 00 00 00"),
         256,
         255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto image = LoadBytes(Headers(c.header) + Entries(c.stored) + c.pixels);
        ASSERT_NE(image, nullptr);
        const Palette& p = *image->GetPalette();
        ASSERT_EQ(p.Entries(), c.entries);
        EXPECT_EQ(p.Red(c.lastSet), static_cast<uint8_t>(c.lastSet));
        EXPECT_EQ(p.Green(c.lastSet), static_cast<uint8_t>(2 * c.lastSet));
        EXPECT_EQ(p.Blue(c.lastSet), static_cast<uint8_t>(3 * c.lastSet));
        // Skipped when lastSet is the final index, since no entry follows that could be checked
        // for black.
        if (c.lastSet + 1 < c.entries) {
            EXPECT_EQ(p.Red(c.lastSet + 1), 0);
            EXPECT_EQ(p.Green(c.lastSet + 1), 0);
        }
        EXPECT_EQ(Rows(*image), c.pixels.substr(0, image->PackedBytesPerLine()));
    }
}

// A positive height stores the bottom row first, a negative one the top row first, so the same
// eight bytes give opposite orders. The 00 after each pixel is row padding.
TEST_F(Bmp, RowOrderFollowsTheSignOfTheHeight) {
    const std::string rows = HexBytes("01 02 03 00 04 05 06 00");
    const auto bottomUp = LoadBytes(Headers({.width = 1, .height = 2, .bitCount = 24}) + rows);
    ASSERT_NE(bottomUp, nullptr);
    EXPECT_EQ(Rows(*bottomUp), HexBytes("04 05 06 01 02 03"));
    const auto topDown =
        LoadBytes(Headers({.width = 1, .height = -2, .bitCount = 24}) + rows, "top-down");
    ASSERT_NE(topDown, nullptr);
    EXPECT_EQ(topDown->Height(), 2);
    EXPECT_EQ(Rows(*topDown), HexBytes("01 02 03 04 05 06"));
}

// With 5-6-5 masks the pixel is converted: FFFF has red 31, green 63 and blue 31, green drops to
// 31, and the result is 7FFF with the top bit clear. With 5-5-5 masks it stays FFFF, so the unused
// top bit passes through.
TEST_F(Bmp, SixteenBitFilesLoadAsFiveFiveFive) {
    const std::string pixel = HexBytes("FF FF 00 00");
    const std::string masks565 = Le32(0xF800) + Le32(0x07E0) + Le32(0x001F);
    const std::string masks555 = Le32(0x7C00) + Le32(0x03E0) + Le32(0x001F);
    const Header bitFields{.width = 1, .height = 1, .bitCount = 16, .compression = 3};
    const auto fromMasks565 = LoadBytes(Headers(bitFields) + masks565 + pixel, "masks565");
    ASSERT_NE(fromMasks565, nullptr);
    EXPECT_EQ(fromMasks565->ImageFormat(), ImageData::IF_X1R5G5B5);
    EXPECT_EQ(fromMasks565->GetPixel(0, 0), 0x7FFFu);
    const auto fromMasks555 = LoadBytes(Headers(bitFields) + masks555 + pixel);
    ASSERT_NE(fromMasks555, nullptr);
    EXPECT_EQ(fromMasks555->GetPixel(0, 0), 0xFFFFu);
    // A larger header carries the masks itself at bytes 40 to 51.
    Header v4 = bitFields;
    v4.infoSize = 108;
    std::string large = Headers(v4);
    // Offset 54 is the file header plus 40. No masks follow this header, so a loader that still
    // read 12 bytes from there would run past the pixel.
    large.replace(14 + 40, 12, masks565);
    const auto fromV4 = LoadBytes(large + pixel, "v4");
    ASSERT_NE(fromV4, nullptr);
    EXPECT_EQ(fromV4->GetPixel(0, 0), 0x7FFFu);
}

TEST_F(Bmp, PixelDataIsFoundThroughTheDataOffset) {
    const std::string gap(10, '\x77');
    const auto image =
        LoadBytes(Headers({.width = 1, .height = 1, .bitCount = 24, .dataOffset = 54 + 10}) + gap +
                      HexBytes("01 02 03 00"),
                  "offset");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(Rows(*image), HexBytes("01 02 03"));
}

TEST_F(Bmp, UnsupportedBitCountIsNamed) {
    LogCapture log;
    EXPECT_EQ(LoadBytes(Headers({.bitCount = 2}) + std::string(64, '\0')), nullptr);
    EXPECT_EQ(log.Lines(),
              (std::vector<std::string>{"CFormatBMP::Load  biBitCount 2 not supported yet.\n"}));
}

// The palette set on the image need not match the depth; the writer cuts or fills it. 16 entries
// shrink to 2 at one bit, 3 grow to 16 at four bits, and 16 grow to 256 at eight. At 4 bytes each
// that puts the pixels at 54 + 8, 54 + 64 and 54 + 1024. True-colour files store no palette, even
// with 256 entries on the image.
TEST_F(Bmp, SavedPalettesHoldExactlyTheEntriesOfTheDepth) {
    struct Case {
        uint32_t format;
        uint32_t entries;
        uint32_t offset;
    };
    const Case cases[] = {{ImageData::IF_PALETTED_1, 16, 62},
                          {ImageData::IF_PALETTED_4, 3, 118},
                          {ImageData::IF_PALETTED_8, 16, 1078},
                          {ImageData::IF_R8G8B8, 256, 54},
                          {ImageData::IF_X1R5G5B5, 0, 54}};
    for (const Case& c : cases) {
        SCOPED_TRACE("format " + std::to_string(c.format));
        auto image = Counting(c.format, 3, 2);
        image->SetPalette(Palette(c.entries));
        image->GetPalette()->SetColor(0, 9, 8, 7);
        ASSERT_TRUE(m_Plugin.Save(m_Path.c_str(), image.get(), nullptr));
        const std::string bytes = ReadFileBytes(m_Path);
        // The pixel offset lies at 10, the file size at 2 and colours used at 46, which is 14 +
        // 32. Zero there means the full palette, as the loader reads it.
        EXPECT_EQ(bytes.substr(10, 4), Le32(c.offset));
        EXPECT_EQ(bytes.substr(2, 4), Le32(static_cast<uint32_t>(bytes.size())));
        EXPECT_EQ(bytes.substr(46, 4), Le32(0)) << "colours used";
        const auto back = test::Load(m_Plugin, m_Path);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(Rows(*back), Rows(*image));
        if (c.offset > 54) {
            EXPECT_EQ(back->GetPalette()->Red(0), 9);
            EXPECT_EQ(back->GetPalette()->Blue(0), 7);
        }
    }
}

TEST_F(Bmp, SavedImagesLoadBackUnchanged) {
    const uint32_t formats[] = {ImageData::IF_PALETTED_8, ImageData::IF_X1R5G5B5,
                                ImageData::IF_R8G8B8,     ImageData::IF_X8R8G8B8,
                                ImageData::IF_PALETTED_4, ImageData::IF_PALETTED_1};
    for (const uint32_t format : formats) {
        // With odd widths a 4-bit row ends in a half-used byte, and rows of each format but the
        // 32-bit one need padding.
        for (const int32_t width : {1, 5, 13}) {
            SCOPED_TRACE("format " + std::to_string(format) + " width " + std::to_string(width));
            const auto image = Counting(format, width, 3);
            ASSERT_TRUE(m_Plugin.Save(m_Path.c_str(), image.get(), nullptr));
            quarnel::test::WriteFuzzSeed(
                "bmp", "saved-" + std::to_string(format) + "-" + std::to_string(width),
                ReadFileBytes(m_Path));
            const auto back = test::Load(m_Plugin, m_Path);
            ASSERT_NE(back, nullptr);
            EXPECT_EQ(back->ImageFormat(), format);
            EXPECT_EQ(back->Width(), width);
            EXPECT_EQ(Rows(*back), Rows(*image));
            EXPECT_EQ(*back->GetPalette(), *image->GetPalette());
        }
    }
}

// The two letters are enough: the five-byte file has no complete header and still passes. A file
// shorter than the signature is refused like a missing one.
TEST_F(Bmp, OnlyFilesStartingWithBMAreRecognised) {
    ASSERT_TRUE(WriteFileBytes(m_Path, "BMxyz"));
    EXPECT_TRUE(m_Plugin.IsFileOfType(m_Path.c_str()));
    ASSERT_TRUE(WriteFileBytes(m_Path, "MB"));
    EXPECT_FALSE(m_Plugin.IsFileOfType(m_Path.c_str()));
    ASSERT_TRUE(WriteFileBytes(m_Path, "B"));
    EXPECT_FALSE(m_Plugin.IsFileOfType(m_Path.c_str()));
    EXPECT_FALSE(m_Plugin.IsFileOfType(m_Dir.File("missing.bmp").c_str()));
    EXPECT_EQ(m_Plugin.LoadSet(m_Dir.File("missing.bmp").c_str()), nullptr);
}

TEST_F(Bmp, HostileFilesGiveNullOrTheClippedImage) {
    const std::string onePixel = Headers({.width = 1, .height = 1, .bitCount = 24});
    const std::string rle4x2 = Headers({.compression = 1, .colorsUsed = 1}) + Entries(1);
    struct Case {
        const char* name;
        std::string bytes;
        bool loads;
        std::string logPrefix;
        std::string rows;
    };
    // A run of six in a row of four loses its last two pixels; they are not carried into the next
    // row. The delta 00 02 01 05 moves five rows on in an image of two, so the later run writes
    // nothing. Three end-of-line pairs leave the image and finish decoding without 00 01, while
    // rle-without-end stops inside the image and fails. cut-rows has 14 of 24 bytes;
    // last-row-unpadded lacks just its final padding byte, which is accepted.
    const Case cases[] = {
        {"width-0", Headers({.width = 0, .bitCount = 24}) + std::string(32, '\0'), false,
         "CFormatBMP::Load bad image size 0x2", ""},
        {"height-min", Headers({.height = INT_MIN, .bitCount = 24}) + std::string(32, '\0'), false,
         "CFormatBMP::Load bad image size 4x-2147483648", ""},
        {"huge", Headers({.width = 100000, .height = 100000, .bitCount = 32}), false,
         "CFormatBMP::Load bad image size", ""},
        {"core-header", "BM" + Le32(0) + Le32(0) + Le32(26) + Le32(12) + std::string(20, '\0'),
         false, "CFormatBMP::Load info header size 12", ""},
        {"cut-header", onePixel.substr(0, 30), false, "CFormatBMP::Load header truncated", ""},
        {"colours-used-max", Headers({.colorsUsed = 0xFFFFFFFF}) + Entries(4), false,
         "CFormatBMP::Load 4294967295 palette entries", ""},
        {"cut-rows", Headers({.width = 3, .height = 2, .bitCount = 24}) + std::string(14, '\0'),
         false, "CFormatBMP::Load pixel data truncated", ""},
        {"last-row-unpadded", onePixel + HexBytes("01 02 03"), true, "", HexBytes("01 02 03")},
        {"run-past-row-end", rle4x2 + HexBytes("06 07 00 01"), true, "",
         HexBytes("00 00 00 00 07 07 07 07")},
        {"delta-out-of-image", rle4x2 + HexBytes("01 01 00 02 01 05 01 09 00 01"), true, "",
         HexBytes("00 00 00 00 01 00 00 00")},
        {"end-of-line-past-last-row", rle4x2 + HexBytes("00 00 00 00 00 00 02 03"), true, "",
         HexBytes("00 00 00 00 00 00 00 00")},
        {"rle-without-end", rle4x2 + HexBytes("02 03"), false,
         "CFormatBMP::Load RLE data truncated", ""},
        {"rle-cut-absolute", rle4x2 + HexBytes("00 05 01 02"), false,
         "CFormatBMP::Load RLE data truncated", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        const auto image = LoadBytes(c.bytes, (std::string("hostile-") + c.name).c_str());
        EXPECT_EQ(image != nullptr, c.loads);
        if (image != nullptr) {
            EXPECT_EQ(Rows(*image), c.rows);
        }
        if (!c.logPrefix.empty()) {
            EXPECT_TRUE(log.HasPrefix(c.logPrefix));
        }
    }
}

} // namespace
} // namespace VQ::Graphic
