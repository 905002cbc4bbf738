/*
 * Checks a colour table in memory and on disk: bounds, copying, comparing, nearest colour search,
 * grey ramps, and loading and saving with or without a header. Make and Ramp build the palettes,
 * ExpectColor reads entries back through the accessors, and ColorBytes gives the raw bytes that
 * the file tests write or compare. Failures are judged by the return value, the logged lines and
 * what the palette or file still holds afterwards. A LogCapture therefore has to exist before the
 * call whose message is checked.
 */
#include "grafik/Palette.h"
#include "LogCapture.h"
#include "platform/file.h"
#include "platform/test.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"
#include "support/TestFlags.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace VQ::Graphic {
namespace {

using quarnel::test::FileExists;
using quarnel::test::HexBytes;
using quarnel::test::ReadFileBytes;
using quarnel::test::TempDir;
using quarnel::test::WriteFileBytes;
using test::LogCapture;

struct Rgb {
    uint8_t r, g, b;
};

// The entry count is the list's length, so the indices passed to SetColor stay in range.
Palette Make(const std::vector<Rgb>& colors) {
    Palette p(static_cast<uint32_t>(colors.size()));
    for (uint32_t i = 0; i < colors.size(); ++i) {
        p.SetColor(i, colors[i].r, colors[i].g, colors[i].b);
    }
    return p;
}

// The trace adds the index to a failure, since the three channel checks look alike for any entry.
void ExpectColor(const Palette& p, uint32_t i, Rgb c) {
    SCOPED_TRACE("entry " + std::to_string(i));
    EXPECT_EQ(p.Red(i), c.r);
    EXPECT_EQ(p.Green(i), c.g);
    EXPECT_EQ(p.Blue(i), c.b);
}

// Two ways to have no entries: the constructor with 0 leaves Data() null, Create(0) leaves it
// non-null. Only Entries() tells in both cases that a palette is empty.
TEST(Palette, DefaultHas256BlackEntriesWhileZeroHasNoMemory) {
    const Palette full;
    ASSERT_EQ(full.Entries(), 256u);
    ExpectColor(full, 0, {0, 0, 0});
    ExpectColor(full, 255, {0, 0, 0});
    const Palette none(0);
    EXPECT_EQ(none.Entries(), 0u);
    EXPECT_EQ(none.Data(), nullptr);
    Palette created;
    created.Create(0);
    EXPECT_EQ(created.Entries(), 0u);
    EXPECT_NE(created.Data(), nullptr);
}

// 256 is the first index past the end. Reads out of range return 0, which is also a valid channel
// value, so the log line is what tells them apart. LogCapture strips one line feed from a line;
// the SetColor text still ends in one, so that message carries its own.
TEST(Palette, IndexErrorsLogAndChangeNothing) {
    LogCapture log;
    Palette p;
    EXPECT_FALSE(p.SetColor(256, 1, 2, 3));
    EXPECT_EQ(p.Red(300), 0);
    EXPECT_EQ(p.Green(256), 0);
    EXPECT_EQ(p.Blue(1000), 0);
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                               "Palette::SetColor Index out of bounds (256>256)\n",
                               "Palette::Red Index out of bounds (300 > 256)",
                               "Palette::Green Index out of bounds (256 > 256)",
                               "Palette::Blue Index out of bounds (1000 > 256)",
                           }));
    EXPECT_EQ(p, Palette());
}

TEST(Palette, AssignmentCopiesEntriesAndAnEmptySourceEmptiesTheTarget) {
    const Palette colors = Make({{1, 2, 3}, {4, 5, 6}});
    Palette target;
    target = colors;
    EXPECT_EQ(target, colors);
    ExpectColor(target, 1, {4, 5, 6});
    // Assigning a palette to itself would lose the colours if the old entries were released before
    // the copy.
    const Palette& self = target;
    target = self;
    EXPECT_EQ(target, colors) << "assigning itself keeps the entries";
    const Palette copy(colors);
    EXPECT_EQ(copy, colors);
    target = Palette(0);
    EXPECT_EQ(target.Entries(), 0u);
    EXPECT_EQ(target.Data(), nullptr);
}

TEST(Palette, EqualityNeedsTheSameCountAndColours) {
    EXPECT_EQ(Palette(0), Palette(0));
    EXPECT_EQ(Make({{1, 2, 3}}), Make({{1, 2, 3}}));
    EXPECT_FALSE(Make({{1, 2, 3}}) == Make({{1, 2, 4}}));
    EXPECT_FALSE(Palette(16) == Palette(256));
}

// The search returns an index, and 0 is also the answer when no entry is close enough, so a caller
// can't tell that from a match at entry 0. Equal distances go to the lower index: for black,
// entries 1 and 2 are both {10, 0, 0} and 1 is returned.
TEST(Palette, FindNearestColorTakesOnlyCloseEntries) {
    struct Case {
        const char* what;
        std::vector<Rgb> colors;
        uint32_t rgb;
        int32_t expected;
    };
    const Case cases[] = {
        {"near red wins", {{0, 0, 0}, {250, 0, 0}}, 0x00FF0000, 1},
        {"grey too far, fallback 0", {{0, 0, 0}, {100, 100, 100}}, 0x00FF0000, 0},
        {"both 1530 away", {{0, 0, 255}, {0, 255, 0}}, 0x00FF0000, 0},
        {"exact match first", {{9, 9, 9}, {1, 2, 3}, {1, 2, 3}}, 0x00010203, 1},
        {"ties go to the lower index", {{200, 0, 0}, {10, 0, 0}, {10, 0, 0}}, 0x00000000, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Make(c.colors).FindNearestColor(c.rgb), c.expected);
    }
}

// GreyPalette hands out one shared object and refills it on the next call, so a result must be
// read before asking for another size. Here two has 2 entries until GreyPalette(256) runs, and
// then points to the 256-entry ramp. A single entry is black, the start of the ramp.
TEST(Palette, GreyRampsSpreadFromBlackToWhite) {
    const Palette* two = Palette::GreyPalette(2);
    ASSERT_EQ(two->Entries(), 2u);
    ExpectColor(*two, 0, {0, 0, 0});
    ExpectColor(*two, 1, {255, 255, 255});
    const Palette* full = Palette::GreyPalette(256);
    EXPECT_EQ(full, two) << "one shared palette";
    ExpectColor(*full, 128, {128, 128, 128});
    const Palette* one = Palette::GreyPalette(1);
    ASSERT_EQ(one->Entries(), 1u);
    ExpectColor(*one, 0, {0, 0, 0});
    EXPECT_EQ(Palette::GreyPalette(0)->Entries(), 0u);
}

// The channels differ by one, so swapped channels show. Values wrap at 256: with a step of 1,
// entry 255 is 255, 0, 1.
Palette Ramp(uint32_t n, uint8_t step) {
    Palette p(n);
    for (uint32_t i = 0; i < n; ++i) {
        const auto v = static_cast<uint8_t>(i * step);
        p.SetColor(i, v, static_cast<uint8_t>(v + 1), static_cast<uint8_t>(v + 2));
    }
    return p;
}

// Relies on Data() being tightly packed, three bytes to an entry in red, green, blue order.
std::string ColorBytes(const Palette& p) {
    return std::string(reinterpret_cast<const char*>(p.Data()), p.Entries() * 3);
}

// The header takes 6 bytes and 16 entries take 48. Its size field, 00 03 with the low byte first,
// is 768 or 256 * 3, even though only 16 entries follow.
TEST(PaletteFile, SaveWritesTheHeaderAndTheEntriesItHas) {
    const TempDir dir;
    const std::string path = dir.File("small.pal");
    ASSERT_TRUE(Ramp(16, 3).Save(path.c_str()));
    const std::string bytes = ReadFileBytes(path);
    ASSERT_EQ(bytes.size(), 6u + 48u);
    EXPECT_EQ(bytes.substr(0, 6), HexBytes("04 08 00 03 00 00"));
    EXPECT_EQ(bytes.substr(6), ColorBytes(Ramp(16, 3)));
    EXPECT_FALSE(FileExists(path + ".tmp"));
    quarnel::test::WriteFuzzSeed("palette", "saved-16", bytes);
}

TEST(PaletteFile, SavedPalettesLoadBack) {
    const TempDir dir;
    const std::string path = dir.File("full.pal");
    const Palette colors = Ramp(256, 1);
    ASSERT_TRUE(colors.Save(path.c_str()));
    // Starts with 3 entries, so equality also shows that Load changes the count to 256.
    Palette loaded(3);
    ASSERT_TRUE(loaded.Load(path.c_str()));
    EXPECT_EQ(loaded, colors);
    quarnel::test::WriteFuzzSeed("palette", "saved-256", ReadFileBytes(path));
    // The raw form is the colour bytes alone.
    const std::string raw = dir.File("raw.pal");
    ASSERT_TRUE(WriteFileBytes(raw, ColorBytes(colors)));
    Palette fromRaw(0);
    ASSERT_TRUE(fromRaw.LoadPAL(raw.c_str()));
    EXPECT_EQ(fromRaw, colors);
    quarnel::test::WriteFuzzSeed("palette", "raw-256", ColorBytes(colors));
}

TEST(PaletteFile, HeaderChecksAndShortFiles) {
    const TempDir dir;
    const std::string path = dir.File("p.pal");
    struct Case {
        const char* what;
        std::string bytes;
        bool loads;
        Palette expected;
    };
    const std::string colors = ColorBytes(Ramp(256, 1));
    const Case cases[] = {
        {"first byte is not looked at", HexBytes("99 08 00 03 00 00") + colors, true, Ramp(256, 1)},
        {"four bits per channel", HexBytes("04 04 00 03 00 00") + colors, false, Ramp(2, 9)},
        {"another size", HexBytes("04 08 00 02 00 00") + colors, false, Ramp(2, 9)},
        {"cut header", HexBytes("04 08 00"), false, Ramp(2, 9)},
        {"short colours stay black", HexBytes("04 08 00 03 00 00 01 02 03"), true,
         Make({{1, 2, 3}})},
    };
    // A refused file must leave the palette as it was, which is why the failing rows expect
    // Ramp(2, 9), the value p starts with.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WriteFileBytes(path, c.bytes));
        // A new capture for each row, so a message from an earlier row can't satisfy the check.
        LogCapture log;
        Palette p = Ramp(2, 9);
        EXPECT_EQ(p.Load(path.c_str()), c.loads);
        // One expected entry marks the short file, which holds colours for entry 0 only. The
        // palette still gets 256 entries, and entry 1 was 9, 10, 11 before the load, so black
        // shows that old colours don't survive.
        if (c.expected.Entries() == 1) {
            ASSERT_EQ(p.Entries(), 256u);
            ExpectColor(p, 0, {1, 2, 3});
            ExpectColor(p, 1, {0, 0, 0});
            ExpectColor(p, 255, {0, 0, 0});
        } else {
            EXPECT_EQ(p, c.expected);
        }
        EXPECT_EQ(log.Has("Fehler: Palette.Load Wrong Paletteformat."), !c.loads);
    }
}

TEST(PaletteFile, LoadAtReadsFromTheHandlesPosition) {
    const TempDir dir;
    const std::string path = dir.File("inside.bin");
    const Palette colors = Ramp(256, 1);
    ASSERT_TRUE(WriteFileBytes(path, "abc" + ColorBytes(colors)));
    const plat::HANDLE file = plat::CreateFileA(path.c_str(), plat::GENERIC_READ, 0, nullptr,
                                                plat::OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, plat::INVALID_HANDLE_VALUE);
    // Skips "abc". LoadAt takes bare colour bytes from here, without the header that Load expects
    // of a path.
    ASSERT_EQ(plat::SetFilePointer(file, 3, nullptr, plat::FILE_BEGIN), 3u);
    Palette p(0);
    EXPECT_TRUE(p.LoadAt(file));
    plat::CloseHandle(file);
    EXPECT_EQ(p, colors);
}

TEST(PaletteFile, MissingFilesAndInvalidHandlesLog) {
    LogCapture log;
    const TempDir dir;
    const std::string missing = dir.File("none.pal");
    Palette p = Ramp(2, 9);
    EXPECT_FALSE(p.Load(missing.c_str()));
    EXPECT_FALSE(p.LoadPAL(missing.c_str()));
    EXPECT_FALSE(p.Load(plat::INVALID_HANDLE_VALUE));
    EXPECT_FALSE(p.LoadAt(plat::INVALID_HANDLE_VALUE));
    EXPECT_FALSE(p.LoadPALAt(plat::INVALID_HANDLE_VALUE));
    EXPECT_FALSE(p.SaveAt(plat::INVALID_HANDLE_VALUE));
    EXPECT_EQ(p, Ramp(2, 9));
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                               "Fehler: Palette.Load Could'nt load " + missing + ".",
                               "Fehler: Palette.LoadPAL Could'nt load " + missing + ".",
                               "Fehler: Palette.LoadAt Could'nt load Palette.",
                               "Fehler: Palette.LoadPALAt Could'nt load Palette.",
                               "Fehler: Palette.SaveAt Could'nt save Palette.",
                           }));
}

TEST(PaletteFile, FailedSavesKeepTheOldFile) {
    const TempDir dir;
    const std::string path = dir.File("good.pal");
    ASSERT_TRUE(Ramp(256, 1).Save(path.c_str()));
    const std::string good = ReadFileBytes(path);
    {
        LogCapture log;
        // The forced write failure is confined to this block, so the file checks after it run
        // without the seams.
        const plat::test::FileSeams seams;
        plat::test::FailNextWrite(112);
        EXPECT_FALSE(Ramp(16, 5).Save(path.c_str()));
        EXPECT_TRUE(log.Has("Fehler: Palette.Save Could'nt save " + path + "."));
    }
    // The old bytes survive a failed write, and no temporary file stays behind.
    EXPECT_EQ(ReadFileBytes(path), good);
    EXPECT_FALSE(FileExists(path + ".tmp"));
    ASSERT_TRUE(WriteFileBytes(dir.File("plain"), "x"));
    // A plain file stands where a folder is needed, so nothing can be created under this path.
    const std::string inFile = dir.File("plain") + "/p.pal";
    LogCapture log;
    EXPECT_FALSE(Ramp(16, 5).Save(inFile.c_str()));
    EXPECT_TRUE(log.Has("Fehler: Palette.Save Could'nt save " + inFile + "."));
}

} // namespace
} // namespace VQ::Graphic
