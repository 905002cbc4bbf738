/*
 * Checks the IGF plug-in, which stores one image or a set of them. A single-image file is a
 * 14-byte header, the packed rows and, depending on the kind in the first byte, a list with its
 * length in front and a zero byte followed by 768 colour bytes. Tests build such files with Igf,
 * U32 and U8, load them through LoadBytes or LoadSetBytes and compare pixels, palette and log.
 * Sets of several frames are written as animation files instead and read back with Animation.
 */
#include "grafik/CFormatIGF.h"
#include "ImageFixtures.h"
#include "LogCapture.h"
#include "PluginTestSupport.h"
#include "grafik/Animation.h"
#include "grafik/Image.h"
#include "platform/test.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"
#include "support/TestFlags.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace VQ::Graphic {
namespace {

using quarnel::test::FileExists;
using quarnel::test::HexBytes;
using quarnel::test::ReadFileBytes;
using quarnel::test::WriteFileBytes;
using quarnel::test::WriteFuzzSeed;
using test::Counting;
using test::Igf;
using test::Load;
using test::LogCapture;
using test::Rows;
using test::U32;
using test::U8;

using Lines = std::vector<std::string>;

// 768 bytes are 256 entries of three. The values are i * 5 cut to 8 bits, and no two entries start
// with the same byte, so a palette read from a shifted position does not compare equal.
std::string Colors() {
    std::string colors;
    for (uint32_t i = 0; i < 768; ++i) {
        colors += static_cast<char>(i * 5);
    }
    return colors;
}

bool AllBlack(const Palette& palette) {
    for (uint32_t i = 0; i < palette.Entries(); ++i) {
        if (palette.Red(i) != 0 || palette.Green(i) != 0 || palette.Blue(i) != 0) {
            return false;
        }
    }
    return true;
}

class Igfs : public test::PluginFile {
protected:
    Igfs() : PluginFile("IGF Image", "image.igf", "igf_plugin") {}

    // Replaces the contents of m_Path and writes the seed before loading, so it exists even if the
    // load fails. LoadSet returns a raw pointer that the caller has to own. EXPECT_TRUE is used
    // because ASSERT macros need a function returning void.
    std::unique_ptr<ImageSet> LoadSetBytes(const std::string& bytes, const char* seed) {
        EXPECT_TRUE(WriteFileBytes(m_Path, bytes));
        WriteFuzzSeed(m_FuzzTarget, seed, bytes);
        return std::unique_ptr<ImageSet>(m_Plugin.LoadSet(m_Path.c_str()));
    }
};

TEST(IgfPlugin, TheProcessManagerListsTheThreePlugins) {
    std::vector<std::string> descriptions;
    for (const auto& [description, plugin] : ImageFormatManager::Instance()->Formats()) {
        descriptions.push_back(description);
    }
    EXPECT_EQ(descriptions, (std::vector<std::string>{"BMP Image", "IGF Image", "TGA Image"}));
    CAbstractFormat& igf = test::Plugin("IGF Image");
    EXPECT_NE(dynamic_cast<CFormatIGF*>(&igf), nullptr);
    EXPECT_STREQ(igf.GetFilter(), "*.igf");
}

// The transparent colour is set to a value with FF bytes, and none of it may appear in the file:
// the last four header bytes are zero. The first two bytes are the kind, 1, and the depth, 0x20 =
// 32.
TEST_F(Igfs, SavesKindOneWithoutTransparentColour) {
    const auto image = std::make_unique<ImageData>();
    ASSERT_TRUE(image->CreateData(1, 1, ImageData::IF_X8R8G8B8));
    image->SetTransparentColor(0x00FF00FF);
    std::memcpy(image->Data(), HexBytes("33 22 11 00").data(), 4);
    ASSERT_TRUE(m_Plugin.Save(m_Path.c_str(), image.get(), nullptr));
    const std::string bytes = ReadFileBytes(m_Path);
    WriteFuzzSeed(m_FuzzTarget, "saved-32", bytes);
    EXPECT_EQ(bytes, HexBytes("01 20 01 00 00 00 01 00 01 00 00 00 00 00 33 22 11 00"));
    const auto loaded = Load(m_Plugin, m_Path);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->ImageFormat(), uint32_t{ImageData::IF_X8R8G8B8});
    EXPECT_EQ(Rows(*loaded), HexBytes("33 22 11 00"));
}

// The depth byte picks the format on reload, so A8R8G8B8 comes back as X8R8G8B8 with the same
// bytes. The paletted image is written as kind 6 with its colours, the others as kind 1 without.
TEST_F(Igfs, FormatsKeepTheirBytesAndReloadAtTheDepthsFormat) {
    struct Case {
        uint32_t format;
        uint8_t depth;
        uint32_t reloaded;
        uint8_t kind;
    };
    const Case cases[] = {
        {ImageData::IF_PALETTED_8, 8, ImageData::IF_PALETTED_8, 6},
        {ImageData::IF_X1R5G5B5, 15, ImageData::IF_X1R5G5B5, 1},
        {ImageData::IF_R5G6B5, 16, ImageData::IF_R5G6B5, 1},
        {ImageData::IF_R8G8B8, 24, ImageData::IF_R8G8B8, 1},
        {ImageData::IF_X8R8G8B8, 32, ImageData::IF_X8R8G8B8, 1},
        {ImageData::IF_A8R8G8B8, 32, ImageData::IF_X8R8G8B8, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        const auto source = Counting(c.format, 3, 2);
        // A stride wider than the row: only the packed bytes are written.
        ImageData padded;
        ASSERT_TRUE(padded.CreateData(3, 2, c.format, 32));
        ASSERT_TRUE(source->ConvertInto(&padded, false, 0));
        padded.SetPalette(*source->GetPalette());
        ASSERT_TRUE(m_Plugin.Save(m_Path.c_str(), &padded, nullptr));
        const std::string bytes = ReadFileBytes(m_Path);
        WriteFuzzSeed(m_FuzzTarget, "saved-format-" + std::to_string(c.format), bytes);
        EXPECT_EQ(bytes[0], c.kind);
        EXPECT_EQ(bytes[1], c.depth);
        // For 3x2 pixels with 8 bits this is 14 + 6 + 769 = 789: header, rows, one zero byte and
        // 768 colours. With 24 bits it is 14 + 18 = 32.
        EXPECT_EQ(bytes.size(), 14 + Rows(*source).size() + (c.kind == 6 ? 769 : 0));
        const auto loaded = Load(m_Plugin, m_Path);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->ImageFormat(), c.reloaded);
        EXPECT_EQ(Rows(*loaded), Rows(*source));
        // The comparison must fail for kind 1, because the file holds no palette to restore.
        EXPECT_EQ(*loaded->GetPalette() == *source->GetPalette(), c.kind == 6);
        EXPECT_EQ(loaded->GetPalette()->Entries(), 256u);
    }
}

TEST_F(Igfs, ReadsEveryKindAndPassesOverTheList) {
    const std::string rows = HexBytes("1F F8 34 12");
    const std::string list = U32(4) + HexBytes("02 00 01 81");
    struct Case {
        const char* name;
        std::string bytes;
        bool colors;
    };
    // The list is skipped by its length, which may be 0. In kind 7 the palette is found only if
    // exactly 4 + 4 bytes are passed over. Kinds 6 and 7 carry colours even at 16 bits; the others
    // leave 256 black entries. The header names F81F, the first pixel, as transparent, yet the
    // loaded image must report 0.
    const Case cases[] = {
        {"kind-1", Igf(1, 16, 2, 1, 0xF81F, rows), false},
        {"kind-5", Igf(5, 16, 2, 1, 0xF81F, rows) + list, false},
        {"kind-6", Igf(6, 16, 2, 1, 0xF81F, rows) + U8(0) + Colors(), true},
        {"kind-7", Igf(7, 16, 2, 1, 0xF81F, rows) + list + U8(0) + Colors(), true},
        {"kind-5-no-list", Igf(5, 16, 2, 1, 0xF81F, rows) + U32(0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto image = LoadBytes(c.bytes, c.name);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->ImageFormat(), uint32_t{ImageData::IF_R5G6B5});
        EXPECT_EQ(image->TransparentColor(), 0u);
        EXPECT_EQ(Rows(*image), rows);
        const Palette& palette = *image->GetPalette();
        ASSERT_EQ(palette.Entries(), 256u);
        if (c.colors) {
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(palette.Data()), 768), Colors());
        } else {
            EXPECT_TRUE(AllBlack(palette));
        }
    }
}

// Loading gives a 16-bit image a palette of 256 black entries, and the writer stores that palette
// although the pixels do not use it. A kind 1 file of 16 bytes therefore grows by 769 bytes when
// it is saved again.
TEST_F(Igfs, ALoadedImageWithBlackEntriesIsSavedAsKindSix) {
    const auto image = LoadBytes(Igf(1, 16, 1, 1, 0, HexBytes("34 12")));
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(m_Plugin.Save(m_Path.c_str(), image.get(), nullptr));
    const std::string bytes = ReadFileBytes(m_Path);
    EXPECT_EQ(bytes.size(), 16u + 769u);
    EXPECT_EQ(bytes[0], 6);
}

// An unknown kind or depth is no error: the result is a set with one frame that has neither format
// nor data. An unsupported depth ends the reading before the list, so the length FFFFFFFF does not
// make the load fail. For kind 8 six bytes are enough, although a full header has 14, and nothing
// is logged.
TEST_F(Igfs, OtherKindsAndDepthsGiveOneFrameWithoutPixels) {
    struct Case {
        const char* name;
        std::string bytes;
        Lines lines;
    };
    const std::string depthLine = "CFormatIGF::LoadSet " + m_Path + ": depth ";
    const Case cases[] = {
        {"depth-4", Igf(1, 4, 2, 1, 0, HexBytes("12")), {depthLine + "4 is not supported"}},
        {"depth-3", Igf(5, 3, 2, 1, 0, "") + U32(0xFFFFFFFF), {depthLine + "3 is not supported"}},
        {"kind-8", HexBytes("08 20 00 00 00 00"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        const auto set = LoadSetBytes(c.bytes, c.name);
        ASSERT_NE(set, nullptr);
        ASSERT_EQ(set->FrameCount(), 1u);
        const ImageData* image = set->FrameImage(0, 0);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->ImageFormat(), uint32_t{ImageData::IF_UNKNOWN});
        EXPECT_EQ(image->Data(), nullptr);
        EXPECT_EQ(log.Lines(), c.lines);
    }
}

TEST_F(Igfs, HostileFilesGiveNullWithOneLine) {
    const std::string rows = HexBytes("01 02 03 04 05 06");
    // The parts end at these offsets: header 14, rows 20, list length 24, list 27, zero byte 28,
    // palette 796. Each cut in the table falls inside or right before the part it is named after.
    const std::string good =
        Igf(7, 24, 2, 1, 0, rows) + U32(3) + HexBytes("01 00 00") + U8(0) + Colors();
    struct Case {
        const char* name;
        std::string bytes;
    };
    // hostile-list-size-max promises 4294967295 bytes with 3 left, and hostile-huge would need
    // about 17 GB of rows with 20 bytes present. Both must end like a short file, with null and
    // one line.
    const Case cases[] = {
        {"hostile-empty", ""},
        {"hostile-cut-header", good.substr(0, 9)},
        {"hostile-cut-rows", good.substr(0, 17)},
        {"hostile-cut-list-size", good.substr(0, 22)},
        {"hostile-cut-list", good.substr(0, 25)},
        {"hostile-cut-zero-byte", good.substr(0, 27)},
        {"hostile-cut-palette", good.substr(0, good.size() - 1)},
        {"hostile-list-size-max", Igf(5, 24, 2, 1, 0, rows) + U32(0xFFFFFFFF) + "xyz"},
        {"hostile-huge", Igf(1, 32, 65535, 65535, 0, std::string(20, 'x'))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_EQ(LoadSetBytes(c.bytes, c.name), nullptr);
        EXPECT_EQ(log.Lines(), Lines{"CFormatIGF::LoadSet Could not load " + m_Path});
    }
    // The list itself is not looked at.
    EXPECT_NE(LoadSetBytes(Igf(5, 24, 2, 1, 0, rows) + U32(2) + "??", "unchecked-list"), nullptr);
}

// LoadSet goes by the last three letters, in any case and even without a dot, so xigf loads and gf
// does not. IsFileOfType goes by the content and accepts a.png with the same bytes.
TEST_F(Igfs, TheNameDecidesBeforeAnythingIsOpened) {
    const std::string bytes = Igf(1, 8, 1, 1, 0, "\x07");
    struct Case {
        const char* name;
        bool loads;
    };
    for (const Case& c : {Case{"x.IGF", true}, Case{"x.igf", true}, Case{"xigf", true},
                          Case{"x.iGf", true}, Case{"a.png", false}, Case{"gf", false}}) {
        SCOPED_TRACE(c.name);
        const std::string path = m_Dir.File(c.name);
        ASSERT_TRUE(WriteFileBytes(path, bytes));
        EXPECT_TRUE(m_Plugin.IsFileOfType(path.c_str()));
        const std::unique_ptr<ImageSet> set(m_Plugin.LoadSet(path.c_str()));
        EXPECT_EQ(set != nullptr, c.loads);
    }
    const plat::test::FileSeams seams;
    EXPECT_EQ(m_Plugin.LoadSet(m_Dir.File("a.png").c_str()), nullptr);
    // The file a.png exists from the loop above, so zero reads show that the name alone caused the
    // refusal.
    EXPECT_EQ(plat::test::GetFileCounts().readFileCalls, 0u);
    EXPECT_EQ(m_Plugin.LoadSet(m_Dir.File("missing.igf").c_str()), nullptr);
}

TEST_F(Igfs, TheTypeTestLooksAtTheFirstByteOnly) {
    for (const uint8_t first : {0, 1, 2, 4, 5, 6, 7, 8, 255}) {
        ASSERT_TRUE(WriteFileBytes(m_Path, U8(first) + "\x20"));
        EXPECT_EQ(m_Plugin.IsFileOfType(m_Path.c_str()),
                  first == 1 || first == 5 || first == 6 || first == 7)
            << int{first};
    }
    EXPECT_FALSE(m_Plugin.IsFileOfType(m_Dir.File("missing.igf").c_str()));
}

TEST_F(Igfs, OnlyWrittenFormatsCanBeSaved) {
    for (uint32_t format : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 11u, 12u, 13u}) {
        SCOPED_TRACE(format);
        ImageData image;
        image.CreateData(1, 1, format);
        const bool writable = format == 1 || (format >= 3 && format <= 7);
        EXPECT_EQ(m_Plugin.CanSave(&image), writable);
        EXPECT_EQ(m_Plugin.Save(m_Path.c_str(), &image, nullptr), writable);
        // The next format must not find the file of this one. Removing a file that was never
        // written is no error.
        std::filesystem::remove(m_Path);
    }
    ImageSet set;
    // An empty set is accepted here; whether frames can be stored is decided in SaveSet.
    EXPECT_TRUE(m_Plugin.CanSaveSet(&set));
    EXPECT_FALSE(m_Plugin.CanSaveSet(nullptr));
}

// The first save fails in the injected write, the second because its folder is a regular file. Old
// contents must survive both, no .tmp file may be left behind, and each failure logs one line.
TEST_F(Igfs, AFailedSaveKeepsTheOldFile) {
    const std::string old = "old contents";
    ASSERT_TRUE(WriteFileBytes(m_Path, old));
    ASSERT_TRUE(WriteFileBytes(m_Dir.File("file"), old));
    const auto image = Counting(ImageData::IF_R8G8B8, 2, 2);
    LogCapture log;
    {
        const plat::test::FileSeams seams;
        plat::test::FailNextWrite(28);
        EXPECT_FALSE(m_Plugin.Save(m_Path.c_str(), image.get(), nullptr));
    }
    const std::string inFile = m_Dir.File("file") + "/x.igf";
    EXPECT_FALSE(m_Plugin.Save(inFile.c_str(), image.get(), nullptr));
    EXPECT_EQ(ReadFileBytes(m_Path), old);
    EXPECT_EQ(ReadFileBytes(m_Dir.File("file")), old);
    EXPECT_FALSE(FileExists(m_Path + ".tmp"));
    EXPECT_EQ(log.Lines(), (Lines{"CFormatIGF::Save Could not save " + m_Path,
                                  "CFormatIGF::Save Could not save " + inFile}));
}

// Gives up ownership of a 2x1 image; the tests pass the pointer on to AddFrame. Different seeds
// tell the frames of a set apart.
ImageData* Frame(uint32_t format, uint8_t seed) { return Counting(format, 2, 1, seed).release(); }

TEST_F(Igfs, SetsOfSeveralFramesBecomeAnimations) {
    ImageSet set;
    // Delays are milliseconds in the set and seconds in the animation: 40 becomes 0.04.
    set.AddFrame(Frame(ImageData::IF_X8R8G8B8, 1), nullptr)->delay = 40;
    set.AddFrame(Frame(ImageData::IF_X8R8G8B8, 2), nullptr)->delay = 100;
    ASSERT_TRUE(m_Plugin.SaveSet(m_Path.c_str(), &set));
    Animation animation(m_Path.c_str());
    ASSERT_EQ(animation.GetFrameCount(), 2u);
    EXPECT_EQ(animation.GetMode(), 3u);
    EXPECT_EQ(animation.GetDuration(0), static_cast<float>(0.04));
    EXPECT_EQ(animation.GetDuration(1), static_cast<float>(0.1));
    EXPECT_EQ(test::Pixels(*animation.GetImage(1)), Rows(*set.FrameImage(1, 0)));
    EXPECT_FALSE(m_Plugin.SaveSet(nullptr, &set));
    EXPECT_FALSE(m_Plugin.SaveSet(m_Path.c_str(), nullptr));
}

// F81F is red 31, green 0, blue 31 in 5-6-5; in 5-5-5 red moves down one bit, which gives 7C1F.
// The top bit of A1R5G5B5 survives at depth 15, so FC1F stays FC1F.
TEST_F(Igfs, SixteenBitFramesReloadWithTheirColours) {
    struct Case {
        uint32_t format;
        uint16_t pixel;
        uint8_t depth;
        uint32_t reloaded;
    };
    // The animation file holds 16 bits as 5-5-5, so 5-6-5 frames go in at 15.
    const Case cases[] = {{ImageData::IF_R5G6B5, 0xF81F, 15, 0x7C1F},
                          {ImageData::IF_A1R5G5B5, 0xFC1F, 15, 0xFC1F},
                          {ImageData::IF_X1R5G5B5, 0x7C1F, 15, 0x7C1F}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        ImageSet set;
        // Two frames are needed, since a set with a single frame is written as a plain image.
        for (int i = 0; i < 2; ++i) {
            ImageData* frame = Frame(c.format, 1);
            std::memcpy(frame->Data(), &c.pixel, 2);
            set.AddFrame(frame, nullptr);
        }
        ASSERT_TRUE(m_Plugin.SaveSet(m_Path.c_str(), &set));
        WriteFuzzSeed("animation", "plugin-format-" + std::to_string(c.format),
                      ReadFileBytes(m_Path));
        const Animation animation(m_Path.c_str());
        ASSERT_EQ(animation.GetFrameCount(), 2u);
        EXPECT_EQ(animation.GetImage(0)->GetDepth(), c.depth);
        EXPECT_EQ(animation.GetImage(0)->GetPixel(0, 0), c.reloaded);
    }
}

// A frame without an image is refused by the plug-in, frames of different formats by the animation
// code, and neither attempt may create the file. A single frame that has an image is stored as a
// plain file of kind 1.
TEST_F(Igfs, SetsThatCannotBeStoredFailAndTouchNothing) {
    LogCapture log;
    ImageSet single;
    single.AddFrame(nullptr, nullptr);
    EXPECT_FALSE(m_Plugin.SaveSet(m_Path.c_str(), &single));
    ImageSet mixed;
    mixed.AddFrame(Frame(ImageData::IF_X8R8G8B8, 1), nullptr);
    mixed.AddFrame(Frame(ImageData::IF_R8G8B8, 1), nullptr);
    EXPECT_FALSE(m_Plugin.SaveSet(m_Path.c_str(), &mixed));
    EXPECT_FALSE(FileExists(m_Path));
    EXPECT_EQ(log.Lines(), (Lines{"CFormatIGF::SaveSet " + m_Path + ": frame 0 has no image",
                                  "Fehler: Animation.Save Could'nt save " + m_Path + "."}));
    ImageSet one;
    one.AddFrame(Frame(ImageData::IF_R8G8B8, 3), nullptr);
    ASSERT_TRUE(m_Plugin.SaveSet(m_Path.c_str(), &one));
    EXPECT_EQ(ReadFileBytes(m_Path)[0], 1);
}

// Image writes the file and the plug-in reads it, so both must agree on the format. The file is
// saved under a path with forward slashes and loaded with backslashes, and both spellings must
// reach it.
TEST(IgfRoad, TheTileTextureLoadsThroughTheManager) {
    const quarnel::test::TempDir dir;
    std::filesystem::create_directory(dir.File("images"));
    Image tiles(256, 256, 32, nullptr, 0);
    for (uint32_t i = 0; i < 256; ++i) {
        // Sets one diagonal, each pixel with its own colour: i = 2 gives FF020406. At 255 the
        // product needs 25 bits, but the top byte is already FF, so the carry changes nothing.
        tiles.SetPixel(i, 255 - i, 0xFF000000 | i * 0x010203);
    }
    ASSERT_EQ(tiles.Save(dir.File("images/tiles.igf").c_str(), false, nullptr), 1);
    CAbstractFormat* format = nullptr;
    const std::unique_ptr<ImageData> image(ImageFormatManager::Instance()->LoadImage(
        (dir.Path() + "\\images\\tiles.igf").c_str(), &format));
    ASSERT_NE(image, nullptr);
    EXPECT_STREQ(format->GetDescription(), "IGF Image");
    EXPECT_EQ(image->ImageFormat(), uint32_t{ImageData::IF_X8R8G8B8});
    EXPECT_EQ(image->Width(), 256);
    EXPECT_EQ(image->Height(), 256);
    EXPECT_EQ(Rows(*image), test::Pixels(tiles));
}

} // namespace
} // namespace VQ::Graphic
