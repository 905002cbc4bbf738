/*
 * Checks how run lists steer the compressed copies of ContextDescriptor. A list holds, for each
 * row of the area, a run count in two bytes with the low byte first, then one byte per run: the
 * top two bits are its type, the low six its length. The tests send small known rows through such
 * lists and compare the target's bytes, so a misread run shows up as a shifted, missing or extra
 * pixel. Later tests cover null lists, a conversion that fails, and a context copied into itself.
 */
#include "LogCapture.h"
#include "RasterTestSupport.h"
#include "grafik/ContextDescriptor.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace VQ::Graphic {
namespace {

using test::AllBytes;
using test::Bytes;
using test::LogCapture;
using test::MakeContext;
using test::MemoryPage;

// An 8-bit row whose pixels are 1, 2, 3, ...
ContextDescriptor Counting(int32_t width) {
    // Values start at 1, so a 0 in a target means that nothing was drawn there.
    ContextDescriptor context = MakeContext(ImageData::IF_PALETTED_8, width, 1);
    for (int32_t x = 0; x < width; ++x) {
        context.PutDirectPixel(x, 0, static_cast<uint32_t>(x + 1));
    }
    return context;
}

TEST(ContextRuns, RunsSayWhichPixelsAreCopied) {
    struct Case {
        const char* what;
        // Example: 0x85 is type 2 with length 5 and 0x02 is type 0 with length 2, so five pixels
        // are skipped and the sixth and seventh are copied.
        Bytes list;
        // x and width choose the source area, dx the target column of its left edge. With dx at
        // -3, the first three of the six run pixels fall off and 4, 5, 6 land at column 0.
        int32_t x, width, dx;
        Bytes row;
    };
    const Case cases[] = {
        {"0 is the whole width", {1, 0, 0x00}, 0, 8, 0, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"the whole width, clipped", {1, 0, 0x00}, 0, 8, 5, {0, 0, 0, 0, 0, 1, 2, 3}},
        {"a transparent run skips", {2, 0, 0x85, 0x02}, 0, 8, 0, {0, 0, 0, 0, 0, 6, 7, 0}},
        {"type 3 is transparent", {2, 0, 0xC5, 0x02}, 0, 8, 0, {0, 0, 0, 0, 0, 6, 7, 0}},
        {"alpha runs without alpha copy", {1, 0, 0x43}, 0, 8, 0, {1, 2, 3, 0, 0, 0, 0, 0}},
        {"cut 3 on the left", {2, 0, 0x02, 0x04}, 0, 8, -3, {4, 5, 6, 0, 0, 0, 0, 0}},
        {"the area's own left edge", {2, 0, 0x81, 0x02}, 2, 4, 0, {0, 4, 5, 0, 0, 0, 0, 0}},
        {"runs past the width stop", {2, 0, 0x06, 0x06}, 0, 8, 0, {1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ContextDescriptor source = Counting(8);
        ContextDescriptor target = MakeContext(ImageData::IF_PALETTED_8, 8, 1);
        const uint8_t* list = c.list.data();
        source.CopyAreaCompressed(c.x, 0, c.width, 1, c.dx, 0, &list, nullptr, &target);
        EXPECT_EQ(AllBytes(target), c.row);
    }
}

TEST(ContextRuns, ClippedRowsAreSkippedInTheList) {
    ContextDescriptor source = MakeContext(ImageData::IF_PALETTED_8, 2, 2, {1, 2, 3, 4});
    ContextDescriptor target = MakeContext(ImageData::IF_PALETTED_8, 2, 2);
    // One list per row of the area, which starts at row -1. The clipped row must still use up its
    // list: otherwise row 1 would get 0x02 instead of the skipping 0x82, and 3, 4 would appear.
    const Bytes rows{1, 0, 0x02, 1, 0, 0x02, 1, 0, 0x82};
    const uint8_t* list = rows.data();
    source.CopyAreaCompressed(0, -1, 2, 3, 0, -1, &list, nullptr, &target);
    EXPECT_EQ(AllBytes(target), (Bytes{1, 2, 0, 0}));
}

TEST(ContextRuns, AlphaRunsBlendOnFiveSixFivePages) {
    MemoryPage page(4, 1, 16);
    ContextDescriptor target(&page, nullptr);
    ContextDescriptor white = MakeContext(ImageData::IF_R5G6B5, 4, 1, Bytes(8, 0xFF));
    ContextDescriptor alpha = MakeContext(ImageData::IF_PALETTED_8, 4, 1, {128, 128, 255, 0});
    const Bytes rows{2, 0, 0x42, 0xC2};
    // All three copies below take this pointer and the buffer holds a single row, so the test
    // counts on each call leaving it at the start.
    const uint8_t* list = rows.data();
    white.CopyAreaCompressed(0, 0, 4, 1, 0, 0, &list, &alpha, &target);
    // White at alpha 128 over black gives 0x7BEF: red 15, green 31, blue 15. The type 3 run draws
    // nothing here, even where its alpha is 255.
    EXPECT_EQ(page.Row(0, 8), (Bytes{0xEF, 0x7B, 0xEF, 0x7B, 0, 0, 0, 0}));

    // The tinted copy draws type 3 and weighs it by the alpha context too.
    page.Memory().assign(page.Memory().size(), 0);
    white.CopyAreaCompressedTinted(0, 0, 4, 1, 0, 0, &list, 0xFF0000, &alpha, &target);
    EXPECT_EQ(page.Row(0, 8), (Bytes{0x00, 0x78, 0x00, 0x78, 0x00, 0xF8, 0, 0}));

    page.Memory().assign(page.Memory().size(), 0);
    // Without an alpha context the type 1 run is drawn at full weight, while the type 3 run is
    // left out.
    white.CopyAreaCompressedTinted(0, 0, 4, 1, 0, 0, &list, 0xFFFFFFFF, nullptr, &target);
    EXPECT_EQ(page.Row(0, 8), (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}));
}

TEST(ContextRuns, NoListOrAFailedConversionDrawsNothing) {
    LogCapture log;
    ContextDescriptor source = Counting(4);
    ContextDescriptor target = MakeContext(ImageData::IF_PALETTED_8, 4, 1);
    // A pointer to a null list and a null pointer must both end the copy silently.
    const uint8_t* none = nullptr;
    source.CopyAreaCompressed(0, 0, 4, 1, 0, 0, &none, nullptr, &target);
    source.CopyAreaCompressed(0, 0, 4, 1, 0, 0, nullptr, nullptr, &target);
    source.CopyAreaCompressedTinted(0, 0, 4, 1, 0, 0, &none, 0x808080, nullptr, &target);
    EXPECT_EQ(AllBytes(target), Bytes(4, 0));
    EXPECT_TRUE(log.Lines().empty());

    // The set nibbles would leave set bits in the target if anything were drawn after the failed
    // conversion.
    ContextDescriptor nibbles = MakeContext(ImageData::IF_PALETTED_4, 16, 1, Bytes(8, 0xFF));
    ContextDescriptor bits = MakeContext(ImageData::IF_PALETTED_1, 16, 1);
    const Bytes rows{1, 0, 0x00};
    const uint8_t* list = rows.data();
    nibbles.CopyAreaCompressed(0, 0, 16, 1, 0, 0, &list, nullptr, &bits);
    EXPECT_EQ(AllBytes(bits), Bytes(2, 0));
    EXPECT_TRUE(log.Has("ContextDescriptor::CopyAreaCompressed Conversion from 11 to 12 failed"));
}

TEST(ContextRuns, ACopyIntoItselfReadsThePixelsAsTheyWere) {
    ContextDescriptor row = Counting(4);
    const Bytes rows{1, 0, 0x03};
    const uint8_t* list = rows.data();
    // A null target means the context itself. Reading pixels already overwritten would spread the
    // first one and give 1, 1, 1, 1.
    row.CopyAreaCompressed(0, 0, 3, 1, 1, 0, &list, nullptr, nullptr);
    EXPECT_EQ(AllBytes(row), (Bytes{1, 1, 2, 3}));
}

} // namespace
} // namespace VQ::Graphic
