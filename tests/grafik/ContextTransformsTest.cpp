/*
 * Checks where the rotated and scaled copies of ContextDescriptor put each pixel, and what each
 * variant then does with it. Rotated copies take the target position of the source's centre, an
 * angle in degrees and two scale factors; scaled copies take a source size, a target corner and a
 * target size. Placement is tested on 8-bit contexts with numbered pixels, against a formula or a
 * written row, and the pixel operations on tiny images with hand-worked bytes. The remaining tests
 * cover input that must draw nothing and copies of a context into itself.
 */
#include "RasterTestSupport.h"
#include "grafik/ContextDescriptor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

namespace VQ::Graphic {
namespace {

using test::AllBytes;
using test::Bytes;
using test::MakeContext;
using test::MemoryPage;

constexpr uint32_t k8 = ImageData::IF_PALETTED_8;
constexpr uint32_t k24 = ImageData::IF_R8G8B8;

// An 8-bit context whose pixel (x, y) is 1 + x + width * y.
ContextDescriptor Counting(int32_t width, int32_t height) {
    // The contexts made here have at most 16 pixels, so no value reaches the 0xEE that marks an
    // untouched target pixel. A larger source could hide a wrong pixel behind that value.
    ContextDescriptor context = MakeContext(k8, width, height);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            context.PutDirectPixel(x, y, static_cast<uint32_t>(1 + x + width * y));
        }
    }
    return context;
}

// The target filled with 0xEE, then every pixel checked against where the
// mapping says it comes from (-1: unchanged).
void ExpectMapping(const ContextDescriptor& source, const ContextDescriptor& target,
                   const std::function<int64_t(int32_t, int32_t)>& sourceIndexOf) {
    // The caller must have filled the target with 0xEE before the copy; this helper only reads.
    // The callback returns a row-by-row source index, so with a width of 4 index 6 is column 2 of
    // row 1.
    for (int32_t ty = 0; ty < target.Height(); ++ty) {
        for (int32_t tx = 0; tx < target.Width(); ++tx) {
            const int64_t index = sourceIndexOf(tx, ty);
            const uint32_t expected =
                index < 0 ? 0xEE
                          : source.GetDirectPixel(static_cast<int32_t>(index % source.Width()),
                                                  static_cast<int32_t>(index / source.Width()));
            // A failed ASSERT leaves this helper only, at the first wrong pixel; the calling test
            // goes on with its next step.
            ASSERT_EQ(target.GetDirectPixel(tx, ty), expected) << tx << "," << ty;
        }
    }
}

TEST(ContextTransforms, UnrotatedCopiesPutTheCentreOnThePosition) {
    ContextDescriptor source = Counting(4, 2);
    ContextDescriptor target = MakeContext(k8, 10, 6, Bytes(60, 0xEE));
    // Half of 4 x 2 is (2, 1), so the top left corner lands at (5 - 2, 3 - 1) = (3, 2), which is
    // what the mapping subtracts.
    source.CopyRotated(5, 3, 0.0f, 1.0f, 1.0f, &target);
    ExpectMapping(source, target, [](int32_t tx, int32_t ty) -> int64_t {
        const int32_t i = tx - 3;
        const int32_t j = ty - 2;
        return i >= 0 && i < 4 && j >= 0 && j < 2 ? i + 4 * j : -1;
    });

    ContextDescriptor dot = MakeContext(k8, 1, 1, {7});
    ContextDescriptor box = MakeContext(k8, 5, 5, Bytes(25, 0xEE));
    // Half of a one-pixel side rounds down to 0, so the dot lands exactly on the position.
    dot.CopyRotated(2, 2, 0.0f, 1.0f, 1.0f, &box);
    ExpectMapping(dot, box,
                  [](int32_t tx, int32_t ty) -> int64_t { return tx == 2 && ty == 2 ? 0 : -1; });
}

TEST(ContextTransforms, AQuarterTurnUsesFloatSines) {
    ContextDescriptor source = Counting(4, 2);
    ContextDescriptor target = MakeContext(k8, 9, 9, Bytes(81, 0xEE));
    source.CopyRotated(4, 4, 90.0f, 1.0f, 1.0f, &target);
    // Target (4 + a, 4 + b) shows source (2 - b, 1 + a).
    ExpectMapping(source, target, [](int32_t tx, int32_t ty) -> int64_t {
        // The source column depends on the target row and the source row on the target column. The
        // 4 x 2 image thus fills columns 3 to 4 and rows 3 to 6, and target (4, 4) shows source
        // (2, 1), which holds 7.
        const int32_t su = 2 - (ty - 4);
        const int32_t sv = 1 + (tx - 4);
        return su >= 0 && su < 4 && sv >= 0 && sv < 2 ? su + 4 * sv : -1;
    });
}

TEST(ContextTransforms, RotatedVariantsApplyTheirPixelOperation) {
    // Bytes are stored blue first, so the two pixels are the colours 0x102030 and 0x030201, which
    // serve as keys below. The mask lets the first pixel through and stops the second.
    ContextDescriptor source = MakeContext(k24, 2, 1, {0x30, 0x20, 0x10, 1, 2, 3});
    ContextDescriptor mask = MakeContext(k8, 2, 1, {255, 0});
    const Bytes black(6, 0);
    struct Case {
        const char* what;
        // Each case calls its own method at position (1, 0) with no turn and scale 1. Half the
        // width of 2 is 1, so the source covers the target exactly and only the pixel operation
        // can change the bytes.
        std::function<void(ContextDescriptor&)> run;
        Bytes expected;
    };
    const Case cases[] = {
        {"copy",
         [&](ContextDescriptor& t) { source.CopyRotated(1, 0, 0, 1, 1, &t); },
         {0x30, 0x20, 0x10, 1, 2, 3}},
        {"keyed",
         [&](ContextDescriptor& t) { source.CopyRotatedKeyed(1, 0, 0, 1, 1, 0x030201, &t); },
         {0x30, 0x20, 0x10, 0, 0, 0}},
        {"blend",
         [&](ContextDescriptor& t) { source.CopyRotatedBlend(1, 0, 0, 1, 1, 255, &t); },
         {0x30, 0x20, 0x10, 1, 2, 3}},
        {"masked 255",
         [&](ContextDescriptor& t) { source.CopyRotatedMasked(1, 0, 0, 1, 1, 255, &mask, &t); },
         {0x30, 0x20, 0x10, 0, 0, 0}},
        {"masked 0",
         [&](ContextDescriptor& t) { source.CopyRotatedMasked(1, 0, 0, 1, 1, 0, &mask, &t); },
         black},
        {"masked tinted",
         [&](ContextDescriptor& t) {
             // The tint has no green, so 0x20 becomes 0 while blue and red keep their values.
             source.CopyRotatedMaskedTinted(1, 0, 0, 1, 1, 255, 0x00FF00FF, &mask, &t);
         },
         {0x30, 0, 0x10, 0, 0, 0}},
        {"added",
         [&](ContextDescriptor& t) { source.CopyRotatedAddKeyed(1, 0, 0, 1, 1, 0x102030, &t); },
         {0, 0, 0, 1, 2, 3}},
        {"added tinted",
         [&](ContextDescriptor& t) {
             // The key drops the first pixel. The blue tint leaves only the 1 of the second, which
             // is then added to black.
             source.CopyRotatedAddKeyedTinted(1, 0, 0, 1, 1, 0x102030, 0x0000FF, &t);
         },
         {0, 0, 0, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh black target for each case keeps the adding variants from building on earlier
        // results.
        ContextDescriptor target = MakeContext(k24, 2, 1);
        c.run(target);
        EXPECT_EQ(AllBytes(target), c.expected);
    }
}

TEST(ContextTransforms, DegenerateMappingsDrawNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    ContextDescriptor source = Counting(4, 4);
    // The mask is opaque all over but one column narrower than the source, so its size alone must
    // stop the copy.
    ContextDescriptor small = MakeContext(k8, 3, 4, Bytes(12, 255));
    // Zero, infinite and tiny scales, an angle that is not a number, a mask too small or null, an
    // empty source, a negative target height and a huge source width must each leave the target
    // alone.
    const std::function<void(ContextDescriptor&)> runs[] = {
        [&](ContextDescriptor& t) { source.CopyRotated(4, 4, 0, 0, 1, &t); },
        [&](ContextDescriptor& t) { source.CopyRotated(4, 4, nan, 1, 1, &t); },
        [&](ContextDescriptor& t) { source.CopyRotated(4, 4, 0, inf, 1, &t); },
        [&](ContextDescriptor& t) { source.CopyRotated(4, 4, 0, 1e-6f, 1, &t); },
        [&](ContextDescriptor& t) { source.CopyRotatedMasked(4, 4, 0, 1, 1, 255, &small, &t); },
        [&](ContextDescriptor& t) { source.CopyRotatedMasked(4, 4, 0, 1, 1, 255, nullptr, &t); },
        [&](ContextDescriptor& t) { source.CopyScaled(0, 4, 0, 0, 8, 8, &t); },
        [&](ContextDescriptor& t) { source.CopyScaled(4, 4, 0, 0, 8, -1, &t); },
        [&](ContextDescriptor& t) { source.CopyScaled(INT32_MAX, 4, 0, 0, 1, 8, &t); },
    };
    for (size_t i = 0; i < std::size(runs); ++i) {
        ContextDescriptor target = MakeContext(k8, 8, 8, Bytes(64, 0xEE));
        runs[i](target);
        EXPECT_EQ(AllBytes(target), Bytes(64, 0xEE)) << "case " << i;
    }
}

TEST(ContextTransforms, ScaledCopiesStepThroughTheSource) {
    ContextDescriptor source = Counting(4, 1);
    ContextDescriptor target = MakeContext(k8, 8, 1);
    source.CopyScaled(4, 1, 0, 0, 8, 1, &target);
    // Four pixels over eight give a step of one half, so target column t shows source column t /
    // 2, rounded down.
    EXPECT_EQ(AllBytes(target), (Bytes{1, 1, 2, 2, 3, 3, 4, 4}));
    target = MakeContext(k8, 8, 1);
    source.CopyScaled(4, 1, -3, 0, 8, 1, &target);
    // The three columns cut off on the left still count in the stepping: column 0 shows source
    // column 3 / 2 = 1, the value 2. The last three columns lie past the end of the copy.
    EXPECT_EQ(AllBytes(target), (Bytes{2, 3, 3, 4, 4, 0, 0, 0}));
    target = MakeContext(k8, 8, 1);
    source.CopyScaledKeyed(4, 1, 0, 0, 4, 1, 0, &target);
    EXPECT_EQ(AllBytes(target), (Bytes{1, 2, 3, 4, 0, 0, 0, 0}));
}

TEST(ContextTransforms, ScaledMaskedCopiesWeighInThirtySeconds) {
    struct Case {
        uint32_t format;
        // Here 32 is full weight, not 255. At 16 the blue bytes 0x30 and 0x70 meet at 0x50, and
        // 255 gives the same result as 32.
        int32_t alpha;
        // The fourth byte of a 32-bit target keeps its 9. In X1R5G5B5, half of 31 is cut to 15,
        // giving 0x3DEF. The 565 and 8-bit targets stay unchanged even at full weight.
        Bytes source, target, expected;
    };
    const Case cases[] = {
        {k24, 32, {0x30, 0x20, 0x10}, {0x70, 0x50, 0x30}, {0x30, 0x20, 0x10}},
        {k24, 16, {0x30, 0x20, 0x10}, {0x70, 0x50, 0x30}, {0x50, 0x38, 0x20}},
        {k24, 255, {0x30, 0x20, 0x10}, {0x70, 0x50, 0x30}, {0x30, 0x20, 0x10}},
        {ImageData::IF_X8R8G8B8, 16, {0, 0, 0, 1}, {0x40, 0x40, 0x40, 9}, {0x20, 0x20, 0x20, 9}},
        {ImageData::IF_X1R5G5B5, 16, {0xFF, 0x7F}, {0, 0}, {0xEF, 0x3D}},
        {ImageData::IF_R5G6B5, 32, {0xFF, 0xFF}, {0, 0}, {0, 0}},
        {k8, 32, {7}, {3}, {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format << " alpha " << c.alpha);
        ContextDescriptor source = MakeContext(c.format, 1, 1, c.source);
        ContextDescriptor target = MakeContext(c.format, 1, 1, c.target);
        ContextDescriptor mask = MakeContext(k8, 1, 1, {255});
        source.CopyScaledMasked(1, 1, 0, 0, 1, 1, c.alpha, &mask, &target);
        EXPECT_EQ(AllBytes(target), c.expected);
    }
}

TEST(ContextTransforms, CopiesIntoThemselvesReadThePixelsAsTheyWere) {
    ContextDescriptor row = Counting(4, 1);
    // The centre column is 2, so the row moves right by one and its last pixel falls off. With a
    // null target the context is its own target, so the old pixels must be read before they are
    // overwritten.
    row.CopyRotated(3, 0, 0, 1, 1, nullptr);
    EXPECT_EQ(AllBytes(row), (Bytes{1, 1, 2, 3}));
    MemoryPage page(4, 1, 16);
    ContextDescriptor words(&page, nullptr);
    for (int32_t x = 0; x < 4; ++x) {
        words.PutDirectPixel(x, 0, static_cast<uint32_t>(0x1000 + x));
    }
    // Columns 2 and 3 both need old column 1, which the stretch overwrites with column 0 on the
    // way. Without a copy of the source, all four pixels would become 0x1000.
    words.CopyScaled(2, 1, 0, 0, 4, 1, nullptr);
    EXPECT_EQ(page.Row(0, 8), (Bytes{0x00, 0x10, 0x00, 0x10, 0x01, 0x10, 0x01, 0x10}));
}

} // namespace
} // namespace VQ::Graphic
