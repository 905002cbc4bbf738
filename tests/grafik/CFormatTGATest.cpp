/*
 * Checks the TGA plug-in and, at the end, how the format manager chooses among plug-ins. Bytes
 * turns a Header into the 18 bytes at the start of a file; id, colour map and pixel data are
 * appended in that order, and LoadBytes decodes the whole. Results are compared as packed rows
 * with the top row first, as palettes and as log lines. Files written by the plug-in are checked
 * at fixed offsets or loaded again.
 */
#include "grafik/CFormatTGA.h"
#include "LogCapture.h"
#include "PluginTestSupport.h"
#include "platform/test.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"
#include "support/TestFlags.h"

#include <gtest/gtest.h>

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
using test::LogCapture;
using test::Rows;
using namespace std::string_literals;

// The defaults describe an uncompressed true-colour image of 2x1 pixels without id or map. Tests
// override single members with designated initialisers, which must keep the declaration order.
// Descriptor 0 means bottom row first, 0x20 top row first.
struct Header {
    uint8_t idLength = 0;
    uint8_t mapType = 0;
    uint8_t imageType = 2;
    uint16_t mapFirst = 0;
    uint16_t mapLength = 0;
    uint8_t mapEntrySize = 0;
    uint16_t width = 2;
    uint16_t height = 1;
    uint8_t bits = 24;
    uint8_t descriptor = 0;
};

std::string Bytes(const Header& h) {
    return std::string{static_cast<char>(h.idLength), static_cast<char>(h.mapType),
                       static_cast<char>(h.imageType)} +
           Le16(h.mapFirst) + Le16(h.mapLength) +
           std::string(1, static_cast<char>(h.mapEntrySize)) + Le16(0) + Le16(0) + Le16(h.width) +
           Le16(h.height) + std::string{static_cast<char>(h.bits), static_cast<char>(h.descriptor)};
}

// 26 bytes: eight zeros, the 16-character signature, a dot and a zero byte. The s suffix keeps
// that last zero, which a plain literal would lose.
const std::string kFooter = std::string(8, '\0') + "TRUEVISION-XFILE" + ".\0"s;

class Tga : public test::PluginFile {
protected:
    Tga() : PluginFile("TGA Image", "image.tga", "tga") {}
};

TEST_F(Tga, TrueColourSaveWritesTheHeaderAndBottomUpRows) {
    const auto image = Counting(ImageData::IF_R8G8B8, 2, 1);
    ASSERT_TRUE(m_Plugin.Save(m_Path.c_str(), image.get(), nullptr));
    const std::string bytes = ReadFileBytes(m_Path);
    // Type 2, 2x1 pixels and 0x18 = 24 bits. The 01 at offset 9 is part of the expected output,
    // although Bytes writes zeros there. Neither padding nor a footer follows, so the file ends
    // after 18 + 6 bytes.
    EXPECT_EQ(bytes,
              HexBytes("00 00 02 00 00 00 00 00 00 01 00 00 02 00 01 00 18 00") + Rows(*image));
    quarnel::test::WriteFuzzSeed("tga", "saved-24", bytes);
}

// The high bit of a packet byte marks a run, and the low seven bits hold the count less one: 83 is
// a run of four, 01 means two raw pixels. Packets do not stop at row ends, so one run fills the
// 2x2 image. raw-top-down and raw-bottom-up have the same data and differ in descriptor bit 0x20,
// which reverses the row order.
TEST_F(Tga, RunLengthPacketsRepeatAndCrossRows) {
    struct Case {
        const char* name;
        Header header;
        std::string data;
        std::string rows;
    };
    const Case cases[] = {
        {"run-16",
         {.imageType = 10, .width = 4, .bits = 16},
         HexBytes("83 34 12"),
         HexBytes("34 12 34 12 34 12 34 12")},
        {"raw-24",
         {.imageType = 10, .bits = 24},
         HexBytes("01 01 02 03 04 05 06"),
         HexBytes("01 02 03 04 05 06")},
        {"run-bottom-up",
         {.imageType = 10, .width = 2, .height = 2, .bits = 24},
         HexBytes("83 0A 0B 0C"),
         HexBytes("0A 0B 0C 0A 0B 0C 0A 0B 0C 0A 0B 0C")},
        {"raw-top-down",
         {.imageType = 10, .width = 1, .height = 2, .bits = 24, .descriptor = 0x20},
         HexBytes("01 01 02 03 04 05 06"),
         HexBytes("01 02 03 04 05 06")},
        {"raw-bottom-up",
         {.imageType = 10, .width = 1, .height = 2, .bits = 24},
         HexBytes("01 01 02 03 04 05 06"),
         HexBytes("04 05 06 01 02 03")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto image = LoadBytes(Bytes(c.header) + c.data, c.name);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(Rows(*image), c.rows);
    }
}

// Pixels are little-endian: 34 92 reads as 9234. Its top bit stays set although the format is
// X1R5G5B5, and 15 and 16 bits give the same result. 32 bits choose a format with alpha, where 80
// lands in the top byte.
TEST_F(Tga, DepthsChooseTheFormat) {
    struct Case {
        uint8_t bits;
        std::string pixel;
        uint32_t format;
        uint32_t value;
    };
    const Case cases[] = {
        {32, HexBytes("01 02 03 80"), ImageData::IF_A8R8G8B8, 0x80030201},
        {24, HexBytes("01 02 03"), ImageData::IF_R8G8B8, 0x030201},
        {16, HexBytes("34 92"), ImageData::IF_X1R5G5B5, 0x9234},
        {15, HexBytes("34 92"), ImageData::IF_X1R5G5B5, 0x9234},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bits) + " bits");
        const auto image = LoadBytes(Bytes({.width = 1, .bits = c.bits}) + c.pixel);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->ImageFormat(), c.format);
        EXPECT_EQ(image->GetPixel(0, 0), c.value);
    }
}

TEST_F(Tga, EightBitImagesTakeTheMapOrAGreyRamp) {
    const auto grey = LoadBytes(Bytes({.imageType = 3, .width = 1, .bits = 8}) + "\x05", "grey");
    ASSERT_NE(grey, nullptr);
    EXPECT_EQ(*grey->GetPalette(), *Palette::GreyPalette(256));
    std::string map;
    // Entries are stored blue, green, red, so entry i has red i + 2. With mapFirst 16 it lands at
    // index 16 + i: index 17 gets red 3 and index 31 red 17, while 15 and 32 on either side stay
    // black.
    for (int i = 0; i < 16; ++i) {
        map += {static_cast<char>(i), static_cast<char>(i + 1), static_cast<char>(i + 2)};
    }
    const auto mapped = LoadBytes(Bytes({.idLength = 2,
                                         .mapType = 1,
                                         .imageType = 1,
                                         .mapFirst = 16,
                                         .mapLength = 16,
                                         .mapEntrySize = 24,
                                         .width = 1,
                                         .bits = 8}) +
                                      "id" + map + "\x11",
                                  "map-16");
    ASSERT_NE(mapped, nullptr);
    const Palette& p = *mapped->GetPalette();
    // 0x11 is index 17. The two id bytes lie before the map; a loader that did not skip them would
    // misread both map and pixel.
    EXPECT_EQ(mapped->GetPixel(0, 0), 0x11u);
    EXPECT_EQ(p.Blue(16), 0);
    EXPECT_EQ(p.Red(17), 3);
    EXPECT_EQ(p.Red(31), 17);
    EXPECT_EQ(p.Red(15), 0);
    EXPECT_EQ(p.Red(32), 0);
}

// The entry is stored twice and the pixel uses index 1, so a wrong entry size shows as a shifted
// second entry. 1F 7C is 7C1F in 5-5-5, where red and blue of 31 scale to 255. The fourth byte of
// a 32-bit entry is ignored, and the result has alpha FF.
TEST_F(Tga, MapEntriesAreReadByTheirSize) {
    struct Case {
        uint8_t entrySize;
        std::string entry;
        uint8_t r, g, b;
    };
    const Case cases[] = {
        {24, HexBytes("01 02 03"), 3, 2, 1},
        {32, HexBytes("01 02 03 04"), 3, 2, 1},
        {16, HexBytes("1F 7C"), 255, 0, 255},
        {15, HexBytes("E0 03"), 0, 255, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.entrySize) + "-bit entries");
        const auto image = LoadBytes(Bytes({.mapType = 1,
                                            .imageType = 1,
                                            .mapLength = 2,
                                            .mapEntrySize = c.entrySize,
                                            .width = 1,
                                            .bits = 8}) +
                                     c.entry + c.entry + "\x01");
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->GetPixelRGB(0, 0), 0xFF000000u | c.r << 16 | c.g << 8 | c.b);
    }
    // Maps in true-colour files are passed over.
    const auto skipped = LoadBytes(
        Bytes({.mapType = 1, .mapLength = 3, .mapEntrySize = 15, .width = 1, .bits = 24}) +
        std::string(6, '\x55') + HexBytes("01 02 03"));
    // Entries of 15 bits take two bytes each, so three of them are the six filler bytes in front
    // of the pixel.
    ASSERT_NE(skipped, nullptr);
    EXPECT_EQ(Rows(*skipped), HexBytes("01 02 03"));
}

// Either sign is enough. The footer counts under a foreign name; the name counts even for five
// bytes of text, in any case and without a dot. plain.dat starts with a complete header but has
// neither, so it is refused. A missing file is refused in spite of its name.
TEST_F(Tga, FooterOrNameMakeTheFileATarga) {
    const std::string footerFile = m_Dir.File("picture.dat");
    ASSERT_TRUE(WriteFileBytes(footerFile, Bytes({}) + std::string(6, '\0') + kFooter));
    EXPECT_TRUE(m_Plugin.IsFileOfType(footerFile.c_str()));
    const std::string plain = m_Dir.File("plain.dat");
    ASSERT_TRUE(WriteFileBytes(plain, Bytes({}) + std::string(60, '\0')));
    EXPECT_FALSE(m_Plugin.IsFileOfType(plain.c_str()));
    for (const char* name : {"small.tga", "SMALL.TGA", "smallTgA"}) {
        SCOPED_TRACE(name);
        const std::string small = m_Dir.File(name);
        ASSERT_TRUE(WriteFileBytes(small, "short"));
        EXPECT_TRUE(m_Plugin.IsFileOfType(small.c_str()));
    }
    const std::string smallDat = m_Dir.File("small.dat");
    ASSERT_TRUE(WriteFileBytes(smallDat, "short"));
    EXPECT_FALSE(m_Plugin.IsFileOfType(smallDat.c_str()));
    EXPECT_FALSE(m_Plugin.IsFileOfType(m_Dir.File("missing.tga").c_str()));
}

TEST_F(Tga, SavedImagesLoadBackUnchanged) {
    const uint32_t formats[] = {ImageData::IF_PALETTED_8, ImageData::IF_X1R5G5B5,
                                ImageData::IF_R8G8B8, ImageData::IF_A8R8G8B8};
    for (const uint32_t format : formats) {
        SCOPED_TRACE("format " + std::to_string(format));
        const auto image = Counting(format, 3, 2);
        ASSERT_TRUE(m_Plugin.Save(m_Path.c_str(), image.get(), nullptr));
        quarnel::test::WriteFuzzSeed("tga", "saved-" + std::to_string(format),
                                     ReadFileBytes(m_Path));
        const auto back = test::Load(m_Plugin, m_Path);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->ImageFormat(), format);
        EXPECT_EQ(Rows(*back), Rows(*image));
        EXPECT_EQ(*back->GetPalette(), *image->GetPalette());
    }
    // X8R8G8B8 is written with 32 bits, which load as A8R8G8B8. The bytes stay the same but the
    // format changes, so this case does not fit the loop above.
    const auto x8 = Counting(ImageData::IF_X8R8G8B8, 2, 2);
    ASSERT_TRUE(m_Plugin.Save(m_Path.c_str(), x8.get(), nullptr));
    const auto back = test::Load(m_Plugin, m_Path);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->ImageFormat(), ImageData::IF_A8R8G8B8);
    EXPECT_EQ(Rows(*back), Rows(*x8));
}

TEST_F(Tga, AMaskBecomesTheAlphaOfATrueColourImage) {
    const auto image = Counting(ImageData::IF_R8G8B8, 2, 2);
    auto mask = Counting(ImageData::IF_ALPHA_8, 2, 2, 0x40);
    ASSERT_TRUE(m_Plugin.Save(m_Path.c_str(), image.get(), mask.get()));
    EXPECT_EQ(ReadFileBytes(m_Path)[16], 32);
    const auto back = test::Load(m_Plugin, m_Path);
    ASSERT_NE(back, nullptr);
    for (int32_t y = 0; y < 2; ++y) {
        for (int32_t x = 0; x < 2; ++x) {
            // A 24-bit pixel leaves the top byte clear, so OR can put the mask value there.
            // Widening to 32 unsigned bits first keeps the shift out of the sign bit of an int.
            EXPECT_EQ(back->GetPixel(x, y),
                      image->GetPixel(x, y) | uint32_t{mask->RowData(y)[x]} << 24);
        }
    }
    // A mask of another size or depth is refused before anything is written.
    const std::string other = m_Dir.File("other.tga");
    const auto small = Counting(ImageData::IF_ALPHA_8, 1, 2);
    const auto wide = Counting(ImageData::IF_R5G6B5, 2, 2);
    // The first mask has the right depth but the wrong size, the second the right size but the
    // wrong depth.
    for (const ImageData* bad : {small.get(), wide.get()}) {
        LogCapture log;
        EXPECT_FALSE(m_Plugin.Save(other.c_str(), image.get(), const_cast<ImageData*>(bad)));
        EXPECT_TRUE(log.Has("CFormatTGA::Save alpha mask does not fit the image"));
        EXPECT_FALSE(FileExists(other));
    }
    // Other formats ignore the mask.
    const auto rgb32 = Counting(ImageData::IF_A8R8G8B8, 2, 2);
    ASSERT_TRUE(m_Plugin.Save(other.c_str(), rgb32.get(), small.get()));
}

// A palette of 0 entries leaves map type, length and entry size at zero, and the file is just 18 +
// 2 bytes. With 256 entries the map type is 1, the length bytes 00 01 mean 256 and the entry size
// 0x18 is 24 bits.
TEST_F(Tga, AnIndexedImageWithoutPaletteIsWrittenWithoutMap) {
    ImageData image;
    ASSERT_TRUE(image.CreateData(2, 1, ImageData::IF_PALETTED_8));
    image.SetPalette(Palette(0));
    ASSERT_TRUE(m_Plugin.Save(m_Path.c_str(), &image, nullptr));
    const std::string bytes = ReadFileBytes(m_Path);
    EXPECT_EQ(bytes.substr(0, 8), HexBytes("00 00 01 00 00 00 00 00"));
    EXPECT_EQ(bytes.size(), 18u + 2u);
    const auto mapped = Counting(ImageData::IF_PALETTED_8, 2, 1);
    ASSERT_TRUE(m_Plugin.Save(m_Path.c_str(), mapped.get(), nullptr));
    EXPECT_EQ(ReadFileBytes(m_Path).substr(0, 8), HexBytes("00 01 01 00 00 00 01 18"));
}

TEST_F(Tga, HostileFilesGiveNullOrTheCutImage) {
    struct Case {
        const char* name;
        std::string bytes;
        bool loads;
        std::string logPrefix;
    };
    // Too little data gives null, too much still gives an image. cut-raw has 40 of 48 bytes, and
    // in rle-cut the packet 02 promises three pixels that are not there. In rle-overrun the run 85
    // has six pixels for an image of two; the first two are kept and a line is logged. map-cut
    // announces 200 * 3 = 600 map bytes with 3 present, and cut-id 200 id bytes with 2.
    const Case cases[] = {
        {"huge-rle",
         Bytes({.imageType = 10, .width = 65535, .height = 65535, .bits = 32}) +
             HexBytes("FF 00 00 00 00"),
         false, "CFormatTGA::Load bad image size 65535x65535"},
        {"zero-width", Bytes({.width = 0}), false, "CFormatTGA::Load bad image size 0x1"},
        {"cut-raw", Bytes({.width = 4, .height = 4}) + std::string(40, '\0'), false,
         "CFormatTGA::Load pixel data truncated"},
        {"rle-overrun", Bytes({.imageType = 10, .width = 2, .bits = 24}) + HexBytes("85 01 02 03"),
         true, "CFormatTGA::Load RLE data overrun"},
        {"rle-cut", Bytes({.imageType = 10, .width = 4, .bits = 24}) + HexBytes("81 01 02 03 02"),
         false, "CFormatTGA::Load RLE data truncated"},
        {"map-entry-8",
         Bytes({.mapType = 1,
                .imageType = 1,
                .mapLength = 2,
                .mapEntrySize = 8,
                .width = 1,
                .bits = 8}) +
             HexBytes("01 02 00"),
         false, "CFormatTGA::Load colour map entry size 8"},
        {"map-cut",
         Bytes({.mapType = 1,
                .imageType = 1,
                .mapLength = 200,
                .mapEntrySize = 24,
                .width = 1,
                .bits = 8}) +
             HexBytes("01 02 00"),
         false, "CFormatTGA::Load header truncated"},
        {"bits-12", Bytes({.bits = 12}) + std::string(8, '\0'), false,
         "CFormatTGA::Load bits per pixel 12"},
        {"cut-header", Bytes({}).substr(0, 10), false, "CFormatTGA::Load header truncated"},
        {"cut-id", Bytes({.idLength = 200}) + "id", false, "CFormatTGA::Load header truncated"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        const auto image = LoadBytes(c.bytes, (std::string("hostile-") + c.name).c_str());
        EXPECT_EQ(image != nullptr, c.loads);
        EXPECT_TRUE(log.HasPrefix(c.logPrefix));
    }
    // Looks at the overrun once more: both pixels are filled, and the four surplus ones cause one
    // log line, not one each.
    LogCapture log;
    const auto cut =
        LoadBytes(Bytes({.imageType = 10, .width = 2, .bits = 24}) + HexBytes("85 01 02 03"));
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(Rows(*cut), HexBytes("01 02 03 01 02 03"));
    EXPECT_EQ(log.Lines().size(), 1u);
}

// The extension plays no part in saving: the first plug-in that takes the format writes the file,
// so shot1.tga becomes a BMP. Loading it picks the BMP plug-in by content, although the TGA
// plug-in would accept the name. A1R5G5B5 is taken by none of the plug-ins, so SaveImage returns
// false.
TEST(ImageLoaderFiles, TheManagerPicksByContentAndSavesWithTheFirstTaker) {
    const TempDir dir;
    ImageFormatManager* manager = ImageFormatManager::Instance();
    const auto x1 = Counting(ImageData::IF_X1R5G5B5, 2, 2);
    const std::string shot = dir.File("shot1.tga");
    ASSERT_TRUE(manager->SaveImage(shot.c_str(), x1.get()));
    EXPECT_EQ(ReadFileBytes(shot).substr(0, 2), "BM") << "the BMP plug-in comes first";
    EXPECT_EQ(manager->GetDescription(shot.c_str()), "BMP Image");
    CAbstractFormat* used = nullptr;
    const std::unique_ptr<ImageData> loaded(manager->LoadImage(shot.c_str(), &used));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(used, &test::Plugin("BMP Image"));
    const auto a1 = Counting(ImageData::IF_A1R5G5B5, 2, 2);
    EXPECT_FALSE(manager->SaveImage(dir.File("a1.tga").c_str(), a1.get()));
}

} // namespace
} // namespace VQ::Graphic
