/*
 * Checks the blending copies of ContextDescriptor on rows a few pixels wide, comparing the
 * target's whole byte buffer with results worked out by hand. The table-driven tests pass
 * BlendCase entries to RunCases, which builds a fresh source and target for each entry, so no case
 * sees what another wrote. Alpha, KeyedAlpha and Masked pack the arguments of one copy into a
 * Blend closure that RunCases calls later. The other tests build their contexts directly, since
 * they need overlapping areas, several calls on one target or a 16-bit memory page.
 */
#include "RasterTestSupport.h"
#include "grafik/ContextDescriptor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

namespace VQ::Graphic {
namespace {

using test::AllBytes;
using test::Bytes;
using test::MakeContext;
using test::MemoryPage;

constexpr uint32_t k8 = ImageData::IF_PALETTED_8;
constexpr uint32_t k15 = ImageData::IF_X1R5G5B5;
constexpr uint32_t k16 = ImageData::IF_R5G6B5;
constexpr uint32_t k24 = ImageData::IF_R8G8B8;
constexpr uint32_t k32 = ImageData::IF_X8R8G8B8;

using Blend = std::function<void(ContextDescriptor& source, ContextDescriptor* target)>;

// Both contexts share one format, and the byte lists hold each pixel lowest byte first: {0xEF,
// 0x7B} is the 16-bit word 0x7BEF.
struct BlendCase {
    const char* what;
    uint32_t format;
    Bytes source;
    Bytes target;
    Blend run;
    Bytes expected;
};

// One 1 x 1 (or wider) blend per case, target bytes compared whole.
void RunCases(const std::vector<BlendCase>& cases, int32_t width = 1) {
    for (const BlendCase& c : cases) {
        SCOPED_TRACE(c.what);
        ContextDescriptor source = MakeContext(c.format, width, 1, c.source);
        ContextDescriptor target = MakeContext(c.format, width, 1, c.target);
        c.run(source, &target);
        EXPECT_EQ(AllBytes(target), c.expected);
    }
}

Blend Alpha(int32_t alpha) {
    // Captured by value, because the closure runs after Alpha has returned.
    return [alpha](ContextDescriptor& s, ContextDescriptor* t) {
        s.CopyAreaAlpha(0, 0, s.Width(), 1, 0, 0, alpha, t);
    };
}

Blend KeyedAlpha(int32_t alpha, uint32_t key) {
    return [alpha, key](ContextDescriptor& s, ContextDescriptor* t) {
        s.CopyAreaKeyedAlpha(0, 0, s.Width(), 1, 0, 0, alpha, key, t);
    };
}

// White in 16 bits has the fields 31, 63, 31; at 128 they drop to 15, 31, 15, which pack to
// 0x7BEF. In 15 bits three fields of 15 give 0x3DEF.
TEST(ContextBlends, AlphaCopiesBlendEachDepth) {
    RunCases({
        {"8 bits, 255 is the plain copy", k8, {7}, {3}, Alpha(255), {7}},
        {"8 bits, 0 copies nothing", k8, {7}, {3}, Alpha(0), {3}},
        {"16 bits, 128 of white over black", k16, {0xFF, 0xFF}, {0, 0}, Alpha(128), {0xEF, 0x7B}},
        {"15 bits, 128 of white over black", k15, {0xFF, 0x7F}, {0, 0}, Alpha(128), {0xEF, 0x3D}},
        {"24 bits, above 255 counts as 255", k24, {1, 2, 3}, {9, 9, 9}, Alpha(999), {1, 2, 3}},
        {"32 bits keep the top byte",
         k32,
         {0xFF, 0xFF, 0xFF, 0xFF},
         {0, 0, 0, 0x55},
         Alpha(128),
         {0x80, 0x80, 0x80, 0x55}},
    });
}

// The key is a colour for 16 bits, so 0xFFFFFF matches the word 0xFFFF. At 24 and 32 bits it
// equals the pixel bytes read lowest first: {1, 2, 3} is 0x030201, and at 32 bits the top byte
// takes part as well.
TEST(ContextBlends, KeyedAlphaCopiesLeaveTheKeyOut) {
    RunCases({
        {"16 bits, 128 of white over black",
         k16,
         {0xFF, 0xFF},
         {0, 0},
         KeyedAlpha(128, 0x123456),
         {0xEF, 0x7B}},
        {"16 bits, the key stays out",
         k16,
         {0xFF, 0xFF},
         {0, 0},
         KeyedAlpha(128, 0xFFFFFF),
         {0, 0}},
        {"24 bits compare the three bytes",
         k24,
         {1, 2, 3},
         {9, 9, 9},
         KeyedAlpha(255, 0x030201),
         {9, 9, 9}},
        {"32 bits blend by 255ths and keep the top byte",
         k32,
         {0xFF, 0xFF, 0xFF, 0xFF},
         {0, 0, 0, 0x55},
         KeyedAlpha(128, 0),
         {0x80, 0x80, 0x80, 0x55}},
        {"32 bits compare the whole pixel",
         k32,
         {1, 2, 3, 4},
         {9, 9, 9, 9},
         KeyedAlpha(255, 0x04030201),
         {9, 9, 9, 9}},
        {"8 bits have no keyed blend", k8, {7}, {3}, KeyedAlpha(255, 0), {3}},
        {"alpha 0", k24, {1, 2, 3}, {9, 9, 9}, KeyedAlpha(0, 0), {9, 9, 9}},
    });
}

TEST(ContextBlends, ACopyIntoItselfReadsThePixelsAsTheyWere) {
    ContextDescriptor row = MakeContext(k24, 3, 1, {1, 1, 1, 2, 2, 2, 3, 3, 3});
    // A null target means the context itself. Pixels 0 and 1 land on 1 and 2, so a plain
    // left-to-right loop would read the 1 it had just written and end with 1, 1, 1 instead of 1,
    // 1, 2.
    row.CopyAreaAlpha(0, 0, 2, 1, 1, 0, 255, nullptr);
    EXPECT_EQ(AllBytes(row), (Bytes{1, 1, 1, 1, 1, 1, 2, 2, 2}));
    ContextDescriptor mask = MakeContext(k8, 3, 1, {255, 255, 255});
    row.CopyAreaMasked(0, 0, 2, 1, 1, 0, 255, &mask, nullptr);
    EXPECT_EQ(AllBytes(row), (Bytes{1, 1, 1, 1, 1, 1, 1, 1, 1}));
}

Blend Masked(int32_t alpha, Bytes maskBytes, int32_t maskWidth = 1) {
    return [=](ContextDescriptor& s, ContextDescriptor* t) {
        // The mask is built inside the closure so that it lives until the copy has finished; the
        // closure itself holds just the bytes and the width.
        ContextDescriptor mask = MakeContext(k8, maskWidth, 1, maskBytes);
        s.CopyAreaMasked(0, 0, s.Width(), 1, 0, 0, alpha, &mask, t);
    };
}

// Index bytes blend as plain numbers: 100 + (200 - 100) * 128 / 255 gives 150. In 16 bits white
// widens to 255 per channel, becomes 128 and narrows to 16, 32, 16, or 0x8410, one step above the
// 0x7BEF of the plain alpha copy. The 15-bit case has a weight too small to move a field, yet
// 0xFFFF still becomes 0x7FFF.
TEST(ContextBlends, MaskedCopiesWeighEachPixelByItsMaskByte) {
    RunCases({
        {"8 bits, 255 and 255 copy the byte", k8, {7}, {3}, Masked(255, {255}), {7}},
        {"8 bits, mask 0 keeps the pixel", k8, {7}, {3}, Masked(255, {0}), {3}},
        {"8 bits blend the index bytes", k8, {200}, {100}, Masked(255, {128}), {150}},
        {"a mask of another size", k8, {7}, {3}, Masked(255, {255, 255}, 2), {3}},
        {"16 bits widen the fields first",
         k16,
         {0xFF, 0xFF},
         {0, 0},
         Masked(128, {255}),
         {0x10, 0x84}},
        {"15 bits clear the top bit",
         k15,
         {0x00, 0x00},
         {0xFF, 0xFF},
         Masked(1, {1}),
         {0xFF, 0x7F}},
        {"32 bits keep the top byte",
         k32,
         {0xFF, 0xFF, 0xFF, 0xFF},
         {0, 0, 0, 0x55},
         Masked(255, {128}),
         {0x80, 0x80, 0x80, 0x55}},
        {"alpha 0", k24, {1, 2, 3}, {9, 9, 9}, Masked(0, {255}), {9, 9, 9}},
    });
    // At 1 and 4 bits neither masked copy writes anything, even with a full mask and full alpha,
    // so the target keeps its zero bytes.
    for (const uint32_t format : {ImageData::IF_PALETTED_1, ImageData::IF_PALETTED_4}) {
        ContextDescriptor source = MakeContext(format, 8, 1, {0xFF, 0xFF, 0xFF, 0xFF});
        ContextDescriptor target = MakeContext(format, 8, 1);
        ContextDescriptor mask = MakeContext(k8, 8, 1, Bytes(8, 255));
        source.CopyAreaMasked(0, 0, 8, 1, 0, 0, 255, &mask, &target);
        source.CopyAreaMaskedTinted(0, 0, 8, 1, 0, 0, 255, 0, &mask, &target);
        EXPECT_EQ(AllBytes(target), Bytes(target.DataSize(), 0)) << format;
    }
}

TEST(ContextBlends, TheTintedMaskedCopyIsTheMaskedCopy) {
    ContextDescriptor source = MakeContext(k24, 1, 1, {10, 20, 30});
    ContextDescriptor mask = MakeContext(k8, 1, 1, {255});
    ContextDescriptor target = MakeContext(k24, 1, 1);
    // A black tint would turn the pixel black if it were applied; the source colour arrives
    // unchanged.
    source.CopyAreaMaskedTinted(0, 0, 1, 1, 0, 0, 255, 0x000000, &mask, &target);
    EXPECT_EQ(AllBytes(target), (Bytes{10, 20, 30}));
}

TEST(ContextBlends, TintedMaskRowsCarryTheirAlphaInTheTopByte) {
    ContextDescriptor source = MakeContext(k32, 2, 1, {0x80, 0x40, 0x20, 0xFF, 1, 1, 1, 0xFF});
    ContextDescriptor mask = MakeContext(k8, 2, 1, {255, 0});
    ContextDescriptor target = MakeContext(k32, 2, 1, Bytes(8, 9));
    // With mask and alpha both at 255, the written top byte is the tint's 0x80, and the white tint
    // leaves the colour bytes alone. The pixel under mask 0 keeps its 9s.
    source.MaskRowsTinted(0, 0, 2, 1, 0, 0, 255, 0x80FFFFFF, &mask, &target);
    EXPECT_EQ(AllBytes(target), (Bytes{0x80, 0x40, 0x20, 0x80, 9, 9, 9, 9}));
    // A mask that is not 8 bits deep, or a null one, makes the call do nothing, here even with a
    // rectangle far outside the contexts.
    ContextDescriptor wide = MakeContext(k16, 2, 1, Bytes(4, 255));
    source.MaskRowsTinted(0, 0, 2, 1, 0, 0, 255, 0, &wide, &target);
    source.MaskRowsTinted(-5, -5, 100, 100, 0, 0, 255, 0, nullptr, &target);
    EXPECT_EQ(AllBytes(target), (Bytes{0x80, 0x40, 0x20, 0x80, 9, 9, 9, 9}));
}

TEST(ContextBlends, AMaskPaintsAColourOntoDepthsOfFifteenBitsAndMore) {
    ContextDescriptor mask = MakeContext(k8, 3, 1, {0, 128, 255});
    ContextDescriptor rgb = MakeContext(k24, 3, 1);
    mask.PaintThroughMask(0, 0, 3, 1, 0, 0, 0xFFFFFF, &rgb);
    EXPECT_EQ(AllBytes(rgb), (Bytes{0, 0, 0, 128, 128, 128, 255, 255, 255}));

    MemoryPage page(3, 1, 16);
    ContextDescriptor words(&page, nullptr);
    // Starting at mask column 1 uses the weights 128 and 255. Red has the field 31, which gives 15
    // and 31, or 0x7800 and 0xF800; the third pixel lies beyond the width of 2 and stays 0.
    mask.PaintThroughMask(1, 0, 2, 1, 0, 0, 0xFF0000, &words);
    EXPECT_EQ(page.Row(0, 6), (Bytes{0x00, 0x78, 0x00, 0xF8, 0, 0}));

    // An 8-bit target is left alone, and a null target does not make the mask paint onto itself.
    ContextDescriptor bytes = MakeContext(k8, 3, 1);
    mask.PaintThroughMask(0, 0, 3, 1, 0, 0, 0xFFFFFF, &bytes);
    mask.PaintThroughMask(0, 0, 3, 1, 0, 0, 0xFFFFFF, nullptr);
    EXPECT_EQ(AllBytes(bytes), Bytes(3, 0));
    EXPECT_EQ(AllBytes(mask), (Bytes{0, 128, 255}));
}

} // namespace
} // namespace VQ::Graphic
