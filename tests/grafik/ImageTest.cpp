/*
 * Checks Image against exact bytes, pixel values and log lines: the igf, BTN and TGA readers,
 * saving, the compress list, depth conversion, copying, sub-images and the exchange with
 * ImageData. File tests build their input as byte strings, load it from a temporary file or a
 * stream, and then compare pixels, list and depth. The failure tests separate two outcomes: a
 * source that cannot be opened leaves the image as it was, while one that opens but holds bad data
 * leaves it empty. Many of the input strings are also passed to WriteFuzzSeed.
 */
#include "grafik/Image.h"
#include "ImageFixtures.h"
#include "LogCapture.h"
#include "PluginTestSupport.h"
#include "foundation/MemoryStream.h"
#include "platform/file.h"
#include "platform/memory.h"
#include "platform/test.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"
#include "support/TestFlags.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace VQ::Graphic {
namespace {

using quarnel::test::HexBytes;
using quarnel::test::ReadFileBytes;
using quarnel::test::TempDir;
using quarnel::test::WriteFileBytes;
using quarnel::test::WriteFuzzSeed;
using test::Body;
using test::Igf;
using test::List;
using test::LogCapture;
using test::Pixels;
using test::U16;
using test::U32;
using test::U8;

using Lines = std::vector<std::string>;

// Overwrites the whole pixel block, so bytes must cover every row. A failed ASSERT returns from
// this helper only: the memcpy is skipped when the sizes differ, but the calling test goes on.
void SetBytes(Image& image, const std::string& bytes) {
    ASSERT_EQ(image.GetDataSize(), bytes.size());
    std::memcpy(image.GetData(), bytes.data(), bytes.size());
}

// Loads from memory and also checks that Load closes the stream it was given, whether or not the
// load succeeds. EXPECT is used because the ASSERT macros cannot return from a function with a
// result.
int LoadBytes(Image& image, const std::string& bytes) {
    IO::MemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), 1);
    const int loaded = image.Load(stream);
    EXPECT_FALSE(stream.IsOpen());
    return loaded;
}

// The state after Reset or after rejected data: depth 0, no pixel block and no list. Width, height
// and transparent colour are left out on purpose of the check; Reset, for one, keeps the colour.
void ExpectEmpty(const Image& image) {
    EXPECT_EQ(image.GetDepth(), 0);
    EXPECT_EQ(image.GetData(), nullptr);
    EXPECT_EQ(image.GetCompressList(), nullptr);
    EXPECT_EQ(image.GetCompressListSize(), 0);
}

// Gives each index a different colour with red rising, green falling and blue fixed, so a swapped
// channel or a shifted entry shows up. Index 3, for example, is 03 FC 07.
Palette Ramp() {
    Palette palette;
    for (uint32_t i = 0; i < 256; ++i) {
        palette.SetColor(i, static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), 7);
    }
    return palette;
}

TEST(ImageFile, SavesTheListedImageByteForByteAndReloadsIt) {
    const TempDir dir;
    Image image(3, 1, 8, nullptr, 0);
    // With transparent colour 0 this row is one opaque pixel and two transparent ones. Its list
    // record is 02 00 01 82: a 16-bit count of two runs, then 01 for one opaque pixel and 82 for
    // two transparent ones, where the high bit marks transparency.
    SetBytes(image, HexBytes("05 00 00"));
    ASSERT_EQ(image.Compress(true), 4);
    Palette palette = Ramp();
    struct Case {
        const char* name;
        Palette* palette;
        size_t size;
    };
    // The 25 bytes are 1 for the kind, 13 for the rest of the header, 3 pixels, 4 for the list
    // size and 4 for the list. A palette adds one zero byte and 256 colours of 3 bytes, so 25 +
    // 769 = 794.
    for (const Case& c : {Case{"listed", nullptr, 25}, Case{"listed-palette", &palette, 794}}) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File(c.name);
        ASSERT_EQ(image.Save(path.c_str(), true, c.palette), 1);
        const std::string bytes = ReadFileBytes(path);
        WriteFuzzSeed("igf_image", c.name, bytes);
        ASSERT_EQ(bytes.size(), c.size);
        // Starts after the kind byte, the only one of the first 25 that differs between the two
        // files. In order: depth 8, a four-byte field holding 1, width 3, height 1, four bytes of
        // transparent colour, the pixels, the list size and the list, with low bytes first.
        EXPECT_EQ(bytes.substr(1, 24), HexBytes("08 01 00 00 00 03 00 01 00 00 00 00 00 05 00 00 "
                                                "04 00 00 00 02 00 01 82"));
        Image loaded;
        ASSERT_EQ(loaded.Load(path.c_str()), 1);
        EXPECT_EQ(loaded.GetDepth(), 8);
        EXPECT_EQ(Pixels(loaded), Pixels(image));
        EXPECT_EQ(List(loaded), HexBytes("02 00 01 82"));
        // Even the file saved with a palette loads without one, so a caller that needs the colours
        // has to supply them itself.
        EXPECT_EQ(loaded.GetPalette(), nullptr);
    }
    EXPECT_EQ(ReadFileBytes(dir.File("listed"))[0], 5);
    const std::string withPalette = ReadFileBytes(dir.File("listed-palette"));
    EXPECT_EQ(withPalette[0], 7);
    // The list comes before the zero byte and the colours.
    EXPECT_EQ(withPalette.substr(25, 4), HexBytes("00 00 FF 07"));
    // Colour 255 is the last entry: the colours begin at offset 26, and 26 + 255 * 3 = 791.
    EXPECT_EQ(withPalette.substr(791), HexBytes("FF 00 07"));
}

TEST(ImageFile, KindFollowsListAndPaletteAndAnEmptyListReloadsAsNone) {
    const TempDir dir;
    // Compress is never called here, so asking Save for a list writes only a size field of zero.
    // That is why withList adds exactly 4 bytes, 22 to 26, and why the image loaded back has no
    // list.
    Image image(2, 2, 16, nullptr, 0xF81F);
    SetBytes(image, HexBytes("1F F8 00 00 34 12 1F F8"));
    Palette palette = Ramp();
    struct Case {
        bool withList;
        Palette* palette;
        uint8_t kind;
        size_t size;
    };
    // The 22 bytes without a list are the 14-byte header and 2 * 2 pixels of 2 bytes. The kind
    // byte is 1 for pixels alone, 5 with a list, 6 with a palette and 7 with both.
    const Case cases[] = {{false, nullptr, 1, 22},
                          {true, nullptr, 5, 26},
                          {false, &palette, 6, 22 + 769},
                          {true, &palette, 7, 26 + 769}};
    for (const Case& c : cases) {
        // The conversion to int makes the trace show a number; a uint8_t would be printed as a
        // character.
        SCOPED_TRACE(int{c.kind});
        const std::string path = dir.File("kind" + std::to_string(c.kind) + ".igf");
        ASSERT_EQ(image.Save(path.c_str(), c.withList, c.palette), 1);
        const std::string bytes = ReadFileBytes(path);
        WriteFuzzSeed("igf_image", "kind" + std::to_string(c.kind), bytes);
        EXPECT_EQ(bytes.size(), c.size);
        EXPECT_EQ(bytes[0], c.kind);
        Image loaded;
        ASSERT_EQ(loaded.Load(path.c_str()), 1);
        EXPECT_EQ(loaded.GetDepth(), 16);
        EXPECT_EQ(loaded.GetNativeTransparentColor(), 0xF81Fu);
        EXPECT_EQ(Pixels(loaded), Pixels(image));
        EXPECT_EQ(loaded.GetCompressList(), nullptr);
        EXPECT_EQ(loaded.GetCompressListSize(), 0);
    }
}

TEST(ImageFile, LoadsFromHandleAndStreamAsFromThePath) {
    const TempDir dir;
    const std::string path = dir.File("a.igf");
    // The text after the list checks that Load stops at the end of the list and accepts further
    // bytes. The single pixel equals the transparent colour 7, so its record is one run, 80, which
    // covers the whole row.
    const std::string bytes =
        Igf(5, 32, 1, 1, 7, HexBytes("07 00 00 00")) + U32(3) + HexBytes("01 00 80") + "trailing";
    ASSERT_TRUE(WriteFileBytes(path, bytes));
    Image fromStream;
    ASSERT_EQ(LoadBytes(fromStream, bytes), 1);
    EXPECT_EQ(fromStream.GetPixel(0, 0), 7u);
    EXPECT_EQ(List(fromStream), HexBytes("01 00 80"));
    const plat::HANDLE file = plat::CreateFileA(path.c_str(), plat::GENERIC_READ, 0, nullptr,
                                                plat::OPEN_EXISTING, 0, nullptr);
    Image fromHandle;
    ASSERT_EQ(fromHandle.Load(file), 1);
    // Load leaves a handle open for its caller, unlike a stream, which it closes; the test
    // therefore closes the handle itself.
    plat::CloseHandle(file);
    EXPECT_EQ(List(fromHandle), List(fromStream));
    EXPECT_EQ(Pixels(fromHandle), Pixels(fromStream));
    EXPECT_EQ(fromHandle.Load(plat::INVALID_HANDLE_VALUE), 0);
}

// Nothing may be released before the source is known to be open. A depth that is still 8 after all
// these calls shows that the old image survived each of them.
TEST(ImageFile, AFileThatCannotBeOpenedKeepsTheImage) {
    const TempDir dir;
    LogCapture log;
    Image image(1, 1, 8, nullptr, 3);
    const std::string missing = dir.File("missing.igf");
    EXPECT_EQ(image.Load(missing.c_str()), 0);
    EXPECT_EQ(image.LoadBTN(missing.c_str(), 8), 0);
    EXPECT_EQ(image.LoadTGA(missing.c_str()), 0);
    EXPECT_EQ(image.GetDepth(), 8);
    // The log text is compared character for character, including the method name, so rewording a
    // message in Image also means changing it here.
    EXPECT_EQ(log.Lines(), (Lines{"Fehler: Image.Load Could'nt load " + missing + ".",
                                  "Fehler: Image.LoadBTN Could'nt load " + missing + ".",
                                  "Fehler: Image.LoadTGA Could'nt load " + missing + "."}));
    // This stream was never opened, which is the stream counterpart of a missing file: Load
    // returns 0 and keeps the image.
    IO::MemoryStream closed;
    EXPECT_EQ(image.Load(closed), 0);
    EXPECT_EQ(image.LoadAt(plat::INVALID_HANDLE_VALUE, 8), 0);
    EXPECT_EQ(image.LoadBTNAt(plat::INVALID_HANDLE_VALUE, 8), 0);
    EXPECT_EQ(image.SaveAt(plat::INVALID_HANDLE_VALUE), 0);
    EXPECT_EQ(image.GetDepth(), 8);
}

TEST(ImageFile, HostileFilesLeaveTheImageEmptyWithOneLine) {
    const std::string row = HexBytes("01 02");
    // A valid file of 23 bytes: 14 of header, 2 pixels, 4 of list size and a 3-byte record. The
    // cut cases below are prefixes of it, so each ends inside a different part.
    const std::string good = Igf(5, 8, 2, 1, 0, row) + U32(3) + HexBytes("01 00 00");
    struct Case {
        const char* name;
        std::string bytes;
    };
    // Rows are 2 pixels wide. In runs-short the only run covers 1 pixel; in runs-long the run 00
    // already fills the row and another follows; record-past-list announces two runs but holds
    // one; row-without-record has two rows and one record. The huge case would need 65535 * 65535
    // * 4 bytes, more than 32 bits can count, from a file with 20 bytes of pixels.
    const Case cases[] = {
        {"cut-header", good.substr(0, 9)},
        {"cut-rows", good.substr(0, 15)},
        {"cut-list-size", good.substr(0, 18)},
        {"cut-list", good.substr(0, good.size() - 1)},
        {"list-size-max", Igf(5, 8, 2, 1, 0, row) + U32(0xFFFFFFFF) + HexBytes("01 00 00")},
        {"huge", Igf(1, 32, 65535, 65535, 0, std::string(20, 'x'))},
        {"runs-short", Igf(5, 8, 2, 1, 0, row) + U32(3) + HexBytes("01 00 01")},
        {"runs-long", Igf(5, 8, 2, 1, 0, row) + U32(4) + HexBytes("02 00 00 01")},
        {"record-past-list", Igf(5, 8, 2, 1, 0, row) + U32(3) + HexBytes("02 00 01")},
        {"row-without-record", Igf(5, 8, 2, 2, 0, row + row) + U32(3) + HexBytes("01 00 00")},
        {"kind-2", Igf(2, 8, 2, 1, 0, row)},
        {"depth-3", Igf(1, 3, 2, 1, 0, row)},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFuzzSeed("igf_image", std::string("hostile-") + c.name, c.bytes);
        LogCapture log;
        Image image(4, 4, 8, nullptr, 0);
        // The image starts with pixels and a list, so the check for emptiness below proves that
        // both are dropped. Each of the 4 rows has a single colour and takes 3 bytes.
        ASSERT_EQ(image.Compress(true), 4 * 3);
        EXPECT_EQ(LoadBytes(image, c.bytes), 0);
        ExpectEmpty(image);
        EXPECT_EQ(log.Lines(), Lines{"Fehler: Image.Load Could'nt load Image."});
    }
}

// Gives a header and then zeros without end, and cannot tell its size.
struct EndlessStream : IO::IIOStream {
    // The constructor opens the stream itself by setting the inherited flag, as there is no
    // separate open step.
    explicit EndlessStream(std::string header) : m_Header(std::move(header)) { isOpen = true; }
    bool IsOpen() const override { return isOpen; }
    // Always delivers the full count, so a reader never meets an end and has to limit itself by
    // what the header asks for. The position is kept in m_At between calls, which lets the header
    // be read in pieces of any size.
    uint32_t ReadBlock(void* destination, uint32_t count) override {
        auto* bytes = static_cast<uint8_t*>(destination);
        for (uint32_t i = 0; i < count; ++i, ++m_At) {
            bytes[i] = m_At < m_Header.size() ? static_cast<uint8_t>(m_Header[m_At]) : 0;
        }
        return count;
    }
    std::string m_Header;
    size_t m_At = 0;
};

TEST(ImageFile, AStreamWithoutASizeIsReadUpToTheLimit) {
    // With no stream size to compare against, the dimensions alone must lead to the refusal. The
    // stream is still closed afterwards.
    EndlessStream huge(Igf(1, 32, 65535, 65535, 0, ""));
    Image image;
    EXPECT_EQ(image.Load(huge), 0);
    EXPECT_FALSE(huge.IsOpen());
    // Two rows of two pixels and two 3-byte records. The second record calls its row transparent
    // although the pixels 03 04 differ from colour 0: Load checks that runs fit the width, not
    // that they agree with the pixels.
    EndlessStream small(Igf(5, 8, 2, 2, 0, "") + "\x01\x02\x03\x04" + U32(6) +
                        HexBytes("01 00 00 01 00 80"));
    ASSERT_EQ(image.Load(small), 1);
    EXPECT_EQ(List(image), HexBytes("01 00 00 01 00 80"));
}

// Load keeps an accepted list byte for byte instead of rebuilding it. It may therefore differ from
// what Compress would produce, and code that walks a list must not expect the canonical form.
TEST(ImageFile, ListRulesThatStillLoad) {
    const std::string row = HexBytes("01 02");
    struct Case {
        const char* name;
        std::string bytes;
        std::string list;
    };
    // In uncanonical, the runs 01 and 81 add up to the width of 2 though both pixels are opaque.
    // The byte 99 after the last row is kept as part of the list. With width 0, a row may have one
    // run of 00 or no runs at all, so 01 00 00 followed by 00 00 is valid for two rows.
    const Case cases[] = {
        {"size-0", Igf(5, 8, 2, 1, 0, row) + U32(0), ""},
        {"uncanonical", Igf(5, 8, 2, 1, 0, row) + U32(4) + HexBytes("02 00 01 81"),
         HexBytes("02 00 01 81")},
        {"bytes-after-last-row", Igf(7, 8, 2, 1, 0, row) + U32(4) + HexBytes("01 00 80 99"),
         HexBytes("01 00 80 99")},
        {"width-0", Igf(5, 8, 0, 2, 0, "") + U32(5) + HexBytes("01 00 00 00 00"),
         HexBytes("01 00 00 00 00")},
        // The palette block is not read, so a cut one does no harm.
        {"cut-palette", Igf(6, 8, 2, 1, 0, row) + U8(0) + std::string(10, 'p'), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFuzzSeed("igf_image", c.name, c.bytes);
        Image image;
        ASSERT_EQ(LoadBytes(image, c.bytes), 1);
        EXPECT_EQ(List(image), c.list);
        EXPECT_EQ(image.GetCompressListSize(), static_cast<int32_t>(c.list.size()));
    }
}

// One row described as runs of pixels, together with the list it must produce. The pixel counts of
// the runs have to add up to width, or the rest of the row stays unset.
struct CompressCase {
    const char* name;
    uint16_t width;
    std::vector<std::pair<uint32_t, bool>> runs; // pixel count, transparent
    std::string list;
};

TEST(ImageCompress, BuildsCanonicalRows) {
    constexpr uint32_t kKey = 0x00FF00FF;
    // A run byte holds at most 127 pixels, so 128 opaque ones become 7F 01, and 72 transparent
    // ones become 80 + 48 = C8. A row of a single kind is written as 00 or 80 without a length,
    // which is how 300 transparent pixels fit into one byte. An empty row still gets the run 00.
    const CompressCase cases[] = {
        {"128-opaque-72-transparent", 200, {{128, false}, {72, true}}, "03 00 7F 01 C8"},
        {"all-transparent", 300, {{300, true}}, "01 00 80"},
        {"uniform-narrow", 5, {{5, false}}, "01 00 00"},
        {"two-then-three", 5, {{2, false}, {3, true}}, "02 00 02 83"},
        {"254-then-1", 255, {{254, false}, {1, true}}, "03 00 7F 7F 81"},
        {"width-0", 0, {}, "01 00 00"},
    };
    for (const CompressCase& c : cases) {
        SCOPED_TRACE(c.name);
        Image image(c.width, 1, 32, nullptr, kKey);
        uint32_t x = 0;
        for (const auto& [count, transparent] : c.runs) {
            for (uint32_t i = 0; i < count; ++i, ++x) {
                image.SetPixel(x, 0, transparent ? kKey : 0x00123456);
            }
        }
        const std::string expected = HexBytes(c.list);
        // Compress(false) only measures: it returns the size the list would have and stores
        // nothing. The second call with false, further down, shows that it does not remove an
        // existing list either.
        EXPECT_EQ(image.Compress(false), static_cast<int32_t>(expected.size()));
        EXPECT_EQ(image.GetCompressList(), nullptr);
        EXPECT_EQ(image.Compress(true), static_cast<int32_t>(expected.size()));
        EXPECT_EQ(List(image), expected);
        EXPECT_EQ(image.Compress(false), static_cast<int32_t>(expected.size()));
        EXPECT_EQ(List(image), expected);
    }
}

TEST(ImageCompress, ComparesAllThirtyTwoBitsAndEveryRow) {
    Image image(2, 2, 32, nullptr, 0x00FF00FF);
    // Differs from the transparent colour only in the top byte, yet counts as opaque. Row 0 thus
    // becomes 02 00 01 81, while row 1 matches throughout and becomes 01 00 80, giving 4 + 3 = 7
    // bytes.
    image.SetPixel(0, 0, 0xFFFF00FF);
    image.SetPixel(1, 0, 0x00FF00FF);
    image.SetPixel(0, 1, 0x00FF00FF);
    image.SetPixel(1, 1, 0x00FF00FF);
    ASSERT_EQ(image.Compress(true), 7);
    EXPECT_EQ(List(image), HexBytes("02 00 01 81 01 00 80"));
}

TEST(ImageCompress, UnsupportedDepthsAndMissingMemoryGiveNoList) {
    LogCapture log;
    // Below 8 bits several pixels share a byte, and Compress refuses such a depth with result 0
    // and a log line.
    Image packed(9, 2, 4, nullptr, 0);
    EXPECT_EQ(packed.Compress(true), 0);
    EXPECT_EQ(packed.GetCompressList(), nullptr);
    EXPECT_EQ(log.Lines(), Lines{"Fehler: Image.Compress Unsupported Format 4."});
    log.Clear();
    plat::test::MemorySeams memory;
    Image image(3, 3, 8, nullptr, 0);
    // Makes the list allocation fail once. The image must then report neither a list nor a size,
    // and must still be usable, because the same call succeeds a few lines later.
    memory.FailNextAllocations(1);
    EXPECT_EQ(image.Compress(true), 0);
    EXPECT_EQ(image.GetCompressList(), nullptr);
    EXPECT_EQ(image.GetCompressListSize(), 0);
    EXPECT_EQ(log.Lines(), Lines{"Fehler: Image.Compress Could'nt allocate memory for List."});
    ASSERT_EQ(image.Compress(true), 9);
    const std::vector<plat::test::AllocationCall> calls = memory.Allocations();
    ASSERT_EQ(calls.size(), 2u);
    // The second recorded call belongs to the attempt that succeeded: zeroed fixed memory of
    // exactly 9 bytes, 3 rows of 3 bytes.
    EXPECT_EQ(calls[1].flags, plat::GMEM_FIXED | plat::GMEM_ZEROINIT);
    EXPECT_EQ(calls[1].bytes, 9u);
    image.Reset();
    // Reset has to give back the very block that was allocated for the list, and do so once; a
    // second free would add an entry here.
    EXPECT_EQ(memory.Frees(), std::vector<void*>{calls[1].block});
}

TEST(Image, LineBytesFollowTheDepth) {
    struct Case {
        uint16_t width;
        uint8_t depth;
        uint32_t bytes;
    };
    // Packed depths round up to whole bytes: 9 pixels of 1 bit need 2 bytes, and 5 pixels of 4
    // bits are 20 bits and need 3. Depth 15 occupies 2 bytes per pixel just like 16. There is no
    // padding between rows, so two rows take exactly twice the line size.
    const Case cases[] = {{9, 1, 2},  {5, 4, 3},  {3, 15, 6},  {5, 2, 2}, {0, 4, 0},
                          {3, 16, 6}, {3, 24, 9}, {3, 32, 12}, {3, 8, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.depth));
        const Image image(c.width, 2, c.depth, nullptr, 0);
        EXPECT_EQ(image.GetLineBytes(), c.bytes);
        EXPECT_EQ(image.GetDataSize(), 2u * c.bytes);
    }
}

TEST(Image, CreateOfNoBytesHasNoPixelsAndResetKeepsTheColour) {
    // An area of zero gives no pixel block but keeps the depth, so a null GetData does not mean
    // that the depth is 0 as well. Only Reset clears the depth.
    Image image(0, 5, 32, nullptr, 0x123);
    EXPECT_EQ(image.GetData(), nullptr);
    EXPECT_EQ(image.GetDepth(), 32);
    image.Reset();
    ExpectEmpty(image);
    EXPECT_EQ(image.GetWidth(), 0);
    EXPECT_EQ(image.GetNativeTransparentColor(), 0x123u);
}

TEST(Image, PixelsInTheirNativeForm) {
    Image image(2, 1, 24, nullptr, 0);
    // At 24 bits the top byte AA is dropped and the rest is stored blue first, as 33 22 11.
    // GetPixel then returns 112233 without the top byte.
    image.SetPixel(1, 0, 0xAA112233);
    EXPECT_EQ(Pixels(image), HexBytes("00 00 00 33 22 11"));
    EXPECT_EQ(image.GetPixel(1, 0), 0x112233u);
    // Column 2 lies just outside a width of 2: the write is ignored and the read gives 0, without
    // touching memory behind the row.
    image.SetPixel(2, 0, 5);
    EXPECT_EQ(image.GetPixel(2, 0), 0u);
    Image words(1, 1, 16, nullptr, 0);
    // Values are native, not RGB: a 16-bit pixel keeps the low 16 bits, and no colour conversion
    // takes place.
    words.SetPixel(0, 0, 0x12345678);
    EXPECT_EQ(words.GetPixel(0, 0), 0x5678u);
    LogCapture log;
    Image packed(4, 1, 4, nullptr, 0);
    packed.SetPixel(0, 0, 1);
    EXPECT_EQ(packed.GetPixel(0, 0), 0u);
    EXPECT_EQ(log.Lines(), (Lines{"Fehler: Image.SetPixel Unsupported Format 4.",
                                  "Fehler: Image.GetPixel Unsupported Format 4."}));
}

TEST(Image, TransparentColourBetweenRgbAndNativeForms) {
    Image deep(1, 1, 16, nullptr, 0);
    // Red and blue at full strength give F800 + 1F = F81F with 5-6-5 bits, and 7C00 + 1F = 7C1F
    // with 5-5-5 bits below.
    deep.SetTransparentColor(0xFF00FF);
    EXPECT_EQ(deep.GetNativeTransparentColor(), 0xF81Fu);
    EXPECT_EQ(deep.GetTransparentColor(nullptr), 0xFF00FFu);
    Image shallow(1, 1, 15, nullptr, 0);
    shallow.SetTransparentColor(0xFF00FF);
    EXPECT_EQ(shallow.GetNativeTransparentColor(), 0x7C1Fu);
    EXPECT_EQ(shallow.GetTransparentColor(nullptr), 0xFF00FFu);
    Image indexed(1, 1, 8, nullptr, 0);
    indexed.SetTransparentColor(3);
    const Palette palette = Ramp();
    // For 8 bits the transparent colour is an index. With a palette it is looked up, here entry 3
    // of the ramp; without one the index itself comes back.
    EXPECT_EQ(indexed.GetTransparentColor(&palette), 0x03FC07u);
    EXPECT_EQ(indexed.GetTransparentColor(nullptr), 3u);

    // Convert must carry the transparent colour over together with the pixels, otherwise pixels
    // that matched it before would stop matching.
    Image to16(shallow);
    ASSERT_EQ(to16.Convert(16, nullptr), 1);
    EXPECT_EQ(to16.GetNativeTransparentColor(), 0xF81Fu);
    Image to24(shallow);
    ASSERT_EQ(to24.Convert(24, nullptr), 1);
    EXPECT_EQ(to24.GetNativeTransparentColor(), 0xFF00FFu);
}

TEST(ImageConvert, PixelRulesOfEveryPair) {
    Palette palette;
    palette.SetColor(1, 0x12, 0x34, 0x56);
    struct Case {
        uint8_t from;
        uint32_t pixel;
        uint8_t to;
        uint32_t converted;
    };
    // Going to fewer bits drops the low ones: 12 34 56 becomes 2, 6, 10 at 15 bits, so 0800 + 00C0
    // + 000A = 08CA. From 15 to 16 bits green grows by one bit, 1 to 2 and 31 to 63. From 15 to 24
    // bits a full channel reaches FF, but from 16 to 24 the low bits stay zero, hence F8 FC F8.
    // The top byte of a 32-bit pixel is lost.
    const Case cases[] = {
        {8, 1, 15, 0x08CA},
        {8, 1, 16, 0x11AA},
        {8, 1, 24, 0x123456},
        {8, 1, 32, 0x123456},
        {15, 0x7FFF, 16, 0xFFFF},
        {15, 0x0020, 16, 0x0040},
        {15, 0x7C00, 24, 0xFF0000},
        {15, 0x0001, 24, 0x000008},
        {15, 0x03E0, 32, 0x00FF00},
        {16, 0xFFFF, 15, 0x7FFF},
        {16, 0x0040, 15, 0x0020},
        {16, 0x0020, 15, 0x0000},
        {16, 0xFFFF, 24, 0xF8FCF8},
        {24, 0xFF8008, 15, 0x7E01},
        {24, 0xFF8008, 16, 0xFC01},
        {24, 0x123456, 32, 0x123456},
        {32, 0xAB123456, 24, 0x123456},
        {32, 0xAB123456, 15, 0x08CA},
        {32, 0xAB123456, 16, 0x11AA},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        // The tested value is also the transparent colour, so one conversion checks both. Pixel 0
        // keeps the value 0, which makes the list 02 00 01 81, 4 bytes, for every depth here.
        Image image(2, 1, c.from, &palette, c.pixel);
        image.SetPixel(1, 0, c.pixel);
        ASSERT_EQ(image.Compress(true), 4);
        const std::string list = List(image);
        ASSERT_EQ(image.Convert(c.to, &palette), 1);
        EXPECT_EQ(image.GetDepth(), c.to);
        EXPECT_EQ(image.GetDataSize(), image.GetLineBytes());
        EXPECT_EQ(image.GetPixel(1, 0), c.converted);
        EXPECT_EQ(image.GetPixel(0, 0), 0u);
        EXPECT_EQ(image.GetNativeTransparentColor(), c.converted);
        // The list is carried over, not rebuilt. It matters for 0020 from 16 to 15 bits: both
        // pixels become 0 and would now look transparent, yet pixel 0 stays opaque in the list.
        EXPECT_EQ(List(image), list);
        // Once an 8-bit image has been converted, its pixels are no longer indices and the palette
        // pointer is cleared. Other depths keep theirs.
        EXPECT_EQ(image.GetPalette(), c.from == 8 ? nullptr : &palette);
    }
}

// Depths 15 and 16 both use 2 bytes per pixel, so the conversion rewrites the existing block.
// Pointers obtained from GetData stay valid here.
TEST(ImageConvert, WordSwapsStayInPlace) {
    Image image(2, 2, 15, nullptr, 0);
    const uint8_t* pixels = image.GetData();
    ASSERT_EQ(image.Convert(16, nullptr), 1);
    EXPECT_EQ(image.GetData(), pixels);
    ASSERT_EQ(image.Convert(15, nullptr), 1);
    EXPECT_EQ(image.GetData(), pixels);
}

TEST(ImageConvert, RefusalsChangeNothing) {
    struct Case {
        uint8_t from;
        uint8_t to;
        std::string line;
    };
    // Which message appears depends on the source as well as the target: 8 to 4 and 15 to 4 fail
    // with different texts. Converting to the current depth also returns 0, but logs nothing, so a
    // result of 0 alone does not mean an error was reported.
    const Case cases[] = {
        {8, 15, "Fehler: Image.Convert No Palette (8 to 15)."},
        {16, 32, "Fehler: Image.Convert Baustelle (16 to 32)."},
        {15, 8, "Fehler: Image.Convert Baustelle (15 to 8)."},
        {8, 4, "Fehler: Image.Convert Baustelle (8 to 4)."},
        {15, 4, "Fehler: Image.Convert Unsupported Format 15."},
        {4, 8, "Fehler: Image.Convert Unsupported Format 4."},
        {24, 24, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        Image image(8, 2, c.from, nullptr, 1);
        std::memset(image.GetData(), 0x5A, static_cast<size_t>(image.GetDataSize()));
        // The 4-bit case has no list, as Compress does not support it. The others get one so that
        // its survival can be checked.
        if (c.from >= 8) {
            ASSERT_GT(image.Compress(true), 0);
        }
        const std::string pixels = Pixels(image);
        const std::string list = List(image);
        LogCapture log;
        EXPECT_EQ(image.Convert(c.to, nullptr), 0);
        EXPECT_EQ(image.GetDepth(), c.from);
        EXPECT_EQ(Pixels(image), pixels);
        EXPECT_EQ(List(image), list);
        EXPECT_EQ(image.GetCompressListSize(), static_cast<int32_t>(list.size()));
        EXPECT_EQ(image.GetNativeTransparentColor(), 1u);
        EXPECT_EQ(log.Lines(), c.line.empty() ? Lines{} : Lines{c.line});
    }
}

TEST(ImageCopy, CopiesPixelsListAndPalettePointer) {
    Palette palette;
    Image source(3, 1, 8, &palette, 0);
    SetBytes(source, HexBytes("05 00 00"));
    source.Compress(true);
    const Image copy(source);
    const Image fromPointer(&source);
    Image assigned;
    assigned = source;
    // Self-assignment must not release the buffers it is about to copy from; the loop below would
    // then find no pixels or list.
    assigned = assigned;
    // The cast gives all three pointers the type const Image*, which the braced list needs to
    // deduce a single element type.
    for (const Image* image : {&copy, &fromPointer, const_cast<const Image*>(&assigned)}) {
        EXPECT_EQ(Pixels(*image), Pixels(source));
        EXPECT_EQ(List(*image), List(source));
        // Each copy owns its own list block, whereas the palette pointer is shared. The palette
        // therefore has to outlive every image that refers to it.
        EXPECT_NE(image->GetCompressList(), source.GetCompressList());
        EXPECT_EQ(image->GetPalette(), &palette);
    }
    LogCapture log;
    const Image empty;
    // Copying an empty image is allowed but logs a line, while default construction logs nothing.
    const Image emptyCopy(empty);
    EXPECT_EQ(log.Lines(),
              Lines{"Fehler: Image::Image( const Image& image ): image.GetData()==NULL!"});
}

TEST(ImageFromData, ImagesFromDataTakePackedRowsAtTheFormatsDepth) {
    struct Case {
        uint32_t format;
        uint8_t depth;
    };
    const Case cases[] = {
        {ImageData::IF_PALETTED_8, 8}, {ImageData::IF_A1R5G5B5, 16}, {ImageData::IF_X1R5G5B5, 15},
        {ImageData::IF_R5G6B5, 16},    {ImageData::IF_R8G8B8, 24},   {ImageData::IF_X8R8G8B8, 32},
        {ImageData::IF_A8R8G8B8, 32},  {ImageData::IF_ALPHA_8, 8},   {ImageData::IF_PALETTED_4, 4},
        {ImageData::IF_PALETTED_1, 1}, {ImageData::IF_PALETTED_2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        ImageData data;
        // A stride wider than the packed row: only the row's own bytes count.
        ASSERT_TRUE(data.CreateData(3, 2, c.format, 16));
        data.SetTransparentColor(9);
        // Numbers every byte of the buffer, padding included. At 24 bits a row has 9 bytes of its
        // own, so a copy that ignored the stride would continue with padding instead of the second
        // row.
        for (int64_t i = 0; i < data.DataSize(); ++i) {
            data.Data()[i] = static_cast<uint8_t>(i);
        }
        const Image image(data);
        ASSERT_EQ(image.GetDepth(), c.depth);
        // The transparent colour 9 set on the data is not taken over, and neither is a palette;
        // the caller has to set both on the new image.
        EXPECT_EQ(image.GetNativeTransparentColor(), 0u);
        EXPECT_EQ(image.GetPalette(), nullptr);
        const auto packed = static_cast<size_t>(data.PackedBytesPerLine());
        ASSERT_EQ(image.GetLineBytes(), packed);
        const std::string pixels = Pixels(image);
        EXPECT_EQ(pixels.substr(0, packed),
                  std::string(reinterpret_cast<char*>(data.RowData(0)), packed));
        EXPECT_EQ(pixels.substr(packed),
                  std::string(reinterpret_cast<char*>(data.RowData(1)), packed));
    }
    LogCapture log;
    ImageData unknown;
    ASSERT_TRUE(unknown.CreateData(2, 2, ImageData::IF_A4R4G4B4));
    // A format without a matching depth gives an empty image and a log line. A constructor has no
    // result to return, so callers must check the depth or the pixels.
    const Image none(unknown);
    ExpectEmpty(none);
    EXPECT_EQ(log.Lines(), Lines{"Cannot create image from ImageData Format 9\n"});
}

TEST(ImageFromData, ImagesBecomeDataOfTheDepthsFormat) {
    Image image(2, 1, 15, nullptr, 0x7C1F);
    SetBytes(image, HexBytes("1F 7C 34 12"));
    // The caller owns the returned object, hence the unique_ptr. As in the other direction, the
    // transparent colour is not passed on, and a depth without a format gives null.
    const std::unique_ptr<ImageData> data(image.ToImageData());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->ImageFormat(), uint32_t{ImageData::IF_X1R5G5B5});
    EXPECT_EQ(data->TransparentColor(), 0u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data->Data()), 4), HexBytes("1F 7C 34 12"));
    const Image back(*data);
    EXPECT_EQ(Pixels(back), Pixels(image));
    EXPECT_EQ(Image(1, 1, 3, nullptr, 0).ToImageData(), nullptr);
}

TEST(ImageSub, CopiesTheOverlapIntoAZeroedImage) {
    Image image(4, 4, 16, nullptr, 0);
    for (uint32_t y = 0; y < 4; ++y) {
        for (uint32_t x = 0; x < 4; ++x) {
            // Puts row and column into the value and avoids 0, so a misplaced pixel can be told
            // from the zero fill: column 3 of row 2 holds 0x304.
            image.SetPixel(x, y, 0x100 * (y + 1) + x + 1);
        }
    }
    const std::unique_ptr<Image> large(image.GetSubImage(0, 0, 10, 10));
    ASSERT_NE(large, nullptr);
    ASSERT_EQ(large->GetWidth(), 10);
    ASSERT_EQ(large->GetHeight(), 10);
    for (uint32_t y = 0; y < 10; ++y) {
        for (uint32_t x = 0; x < 10; ++x) {
            EXPECT_EQ(large->GetPixel(x, y), x < 4 && y < 4 ? image.GetPixel(x, y) : 0u)
                << x << "," << y;
        }
    }
    // Starting at column 3, row 2, only 1 column and 2 rows overlap the 4 by 4 source. The result
    // still has the requested size, with zeros in the rest.
    const std::unique_ptr<Image> corner(image.GetSubImage(3, 2, 2, 5));
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->GetPixel(0, 0), 0x304u);
    EXPECT_EQ(corner->GetPixel(0, 1), 0x404u);
    EXPECT_EQ(corner->GetPixel(1, 0), 0u);
    EXPECT_EQ(corner->GetPixel(0, 2), 0u);
    // A start at or beyond the width or height leaves no overlap and gives null, not a zeroed
    // image.
    EXPECT_EQ(image.GetSubImage(4, 0, 1, 1), nullptr);
    EXPECT_EQ(image.GetSubImage(0, 4, 1, 1), nullptr);
    LogCapture log;
    EXPECT_EQ(Image(4, 4, 4, nullptr, 0).GetSubImage(0, 0, 2, 2), nullptr);
    EXPECT_EQ(log.Lines(), Lines{"Fehler: Image.GetFaktor Unsupported Format 4."});
}

TEST(ImageBtn, ReadsSizeAndRowsWithSixteenBitsAsFifteen) {
    const TempDir dir;
    const std::string path = dir.File("b.btn");
    ASSERT_TRUE(WriteFileBytes(path, U16(2) + U16(1) + HexBytes("1F 7C E0 03")));
    Image image;
    // A BTN file holds only width, height and rows, so the caller must name the depth. Asking for
    // 16 yields an image of depth 15: the words are kept as they are and read as 5-5-5.
    ASSERT_EQ(image.LoadBTN(path.c_str(), 16), 1);
    EXPECT_EQ(image.GetDepth(), 15);
    EXPECT_EQ(image.GetPixel(0, 0), 0x7C1Fu);
    EXPECT_EQ(image.GetPixel(1, 0), 0x03E0u);
    EXPECT_EQ(image.GetNativeTransparentColor(), 0u);
    LogCapture log;
    // At 32 bits two pixels need 8 bytes and the first file has 3; the second ends after the
    // width; the third claims far more than its 20 bytes. Unlike a missing file, each of them
    // empties the image.
    for (const std::string& bytes : {U16(2) + U16(1) + HexBytes("1F 7C E0"), U16(2),
                                     U16(65535) + U16(65535) + std::string(20, 'x')}) {
        ASSERT_TRUE(WriteFileBytes(path, bytes));
        EXPECT_EQ(image.LoadBTN(path.c_str(), 32), 0);
        ExpectEmpty(image);
    }
    EXPECT_EQ(log.Lines(), Lines(3, "Fehler: Image.LoadBTN Could'nt load " + path + "."));
}

// Builds the 18-byte TGA header. The first map index, the origin and the descriptor byte are fixed
// at 0, which means rows are stored from the bottom up.
std::string TgaHeader(uint8_t idLength, uint8_t mapType, uint8_t type, uint16_t mapLength,
                      uint8_t entryBits, uint16_t width, uint16_t height, uint8_t bits) {
    return U8(idLength) + U8(mapType) + U8(type) + U16(0) + U16(mapLength) + U8(entryBits) +
           U32(0) + U16(width) + U16(height) + U8(bits) + U8(0);
}

TEST(ImageTga, ReadsUncompressedRowsBottomUp) {
    const TempDir dir;
    const std::string path = dir.File("t.tga");
    struct Case {
        const char* name;
        std::string bytes;
        uint8_t depth;
        std::string pixels;
    };
    // The first case has two rows, which come out swapped. In the second, the id and the colour
    // map must be skipped to reach the pixels: 3 entries of 15 bits take 2 bytes each, so 6 bytes
    // of map. Pixels of 16 bits are loaded as depth 15.
    const Case cases[] = {
        {"true-colour-24", TgaHeader(0, 0, 2, 0, 0, 1, 2, 24) + HexBytes("01 02 03 04 05 06"), 24,
         HexBytes("04 05 06 01 02 03")},
        {"id-and-map-15",
         TgaHeader(2, 1, 1, 3, 15, 2, 1, 8) + "id" + std::string(6, 'm') + HexBytes("07 08"), 8,
         HexBytes("07 08")},
        {"grey-with-16-bit-pixels", TgaHeader(0, 0, 3, 0, 0, 1, 1, 16) + HexBytes("1F 7C"), 15,
         HexBytes("1F 7C")},
        {"true-colour-32", TgaHeader(0, 0, 2, 0, 0, 1, 1, 32) + HexBytes("01 02 03 04"), 32,
         HexBytes("01 02 03 04")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFuzzSeed("image_tga", c.name, c.bytes);
        ASSERT_TRUE(WriteFileBytes(path, c.bytes));
        Image image;
        ASSERT_EQ(image.LoadTGA(path.c_str()), 1);
        EXPECT_EQ(image.GetDepth(), c.depth);
        EXPECT_EQ(Pixels(image), c.pixels);
    }
}

// Compares the reader with the writer of the TGA plugin, so a change of row order or channel order
// on one side alone fails here.
TEST(ImageTga, ReadsWhatTheTgaPluginWrites) {
    const TempDir dir;
    const std::string path = dir.File("saved.tga");
    for (const uint32_t format : {ImageData::IF_R8G8B8, ImageData::IF_X8R8G8B8}) {
        SCOPED_TRACE(format);
        const auto source = test::Counting(format, 3, 2);
        ASSERT_TRUE(test::Plugin("TGA Image").Save(path.c_str(), source.get(), nullptr));
        WriteFuzzSeed("image_tga", "saved-format-" + std::to_string(format), ReadFileBytes(path));
        Image image;
        ASSERT_EQ(image.LoadTGA(path.c_str()), 1);
        EXPECT_EQ(image.GetDepth(), source->BitsPerPixel());
        EXPECT_EQ(Pixels(image), test::Rows(*source));
    }
}

TEST(ImageTga, HostileFilesLeaveTheImageEmptyWithOneLine) {
    const TempDir dir;
    const std::string path = dir.File("t.tga");
    const std::string good =
        TgaHeader(2, 1, 1, 3, 24, 2, 2, 8) + "id" + std::string(9, 'm') + HexBytes("01 02 03 04");
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"cut-header", good.substr(0, 10)},
        {"cut-id", good.substr(0, 19)},
        {"cut-map", good.substr(0, 25)},
        {"cut-rows", good.substr(0, good.size() - 1)},
        {"huge", TgaHeader(0, 0, 2, 0, 0, 65535, 65535, 32) + std::string(20, 'x')},
        {"run-length", TgaHeader(0, 0, 10, 0, 0, 1, 1, 24) + HexBytes("80 01 02 03")},
        {"bits-12", TgaHeader(0, 0, 2, 0, 0, 1, 1, 12) + HexBytes("01 02")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFuzzSeed("image_tga", std::string("hostile-") + c.name, c.bytes);
        ASSERT_TRUE(WriteFileBytes(path, c.bytes));
        LogCapture log;
        // Starts with pixels so that the check for emptiness shows they were released when the
        // file was rejected.
        Image image(2, 2, 8, nullptr, 0);
        EXPECT_EQ(image.LoadTGA(path.c_str()), 0);
        ExpectEmpty(image);
        EXPECT_EQ(log.Lines(), Lines{"Fehler: Image.LoadTGA Could'nt load " + path + "."});
    }
}

TEST(ImageSave, AFailedSaveKeepsTheOldFile) {
    const TempDir dir;
    const std::string path = dir.File("keep.igf");
    const std::string old = "old contents";
    ASSERT_TRUE(WriteFileBytes(path, old));
    ASSERT_TRUE(WriteFileBytes(dir.File("file"), old));
    Image image(2, 2, 32, nullptr, 0);
    LogCapture log;
    {
        const plat::test::FileSeams seams;
        // Makes one write fail during Save. The old contents must survive and no file with the
        // ending .tmp may remain, so the target must not be truncated before the new data has been
        // written.
        plat::test::FailNextWrite(28);
        EXPECT_EQ(image.Save(path.c_str(), false, nullptr), 0);
    }
    EXPECT_EQ(ReadFileBytes(path), old);
    EXPECT_FALSE(quarnel::test::FileExists(path + ".tmp"));
    // Uses a plain file as if it were a directory, so the save fails without any injected error,
    // and that file must stay unchanged too.
    const std::string inFile = dir.File("file") + "/x.igf";
    EXPECT_EQ(image.Save(inFile.c_str(), false, nullptr), 0);
    EXPECT_EQ(ReadFileBytes(dir.File("file")), old);
    EXPECT_EQ(log.Lines(), (Lines{"Fehler: Image.Save Could'nt save " + path + ".",
                                  "Fehler: Image.Save Could'nt save " + inFile + "."}));
}

TEST(ImageSave, BodyThroughAHandleAndAShortWrite) {
    const TempDir dir;
    const std::string path = dir.File("body");
    Image image(1, 1, 32, nullptr, 0x11);
    image.SetPixel(0, 0, 0x44332211);
    const plat::HANDLE file = plat::CreateFileA(path.c_str(), plat::GENERIC_WRITE, 0, nullptr,
                                                plat::CREATE_ALWAYS, 0, nullptr);
    ASSERT_EQ(image.SaveAt(file), 1);
    LogCapture log;
    {
        const plat::test::FileSeams seams;
        plat::test::FailNextWrite(28);
        // The handle stays open after the successful call, and the failed one must add nothing:
        // the file is compared with exactly one body below. Closing it is left to the caller.
        EXPECT_EQ(image.SaveAt(file), 0);
    }
    plat::CloseHandle(file);
    EXPECT_EQ(ReadFileBytes(path), Body(1, 1, 0x11, HexBytes("11 22 33 44")));
    EXPECT_EQ(log.Lines(), Lines{"Fehler: Image.SaveAt Could'nt save Image."});
}

} // namespace
} // namespace VQ::Graphic
