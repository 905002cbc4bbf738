/*
 * Checks how a ContextDescriptor gets its pixels and keeps depth, stride, clip and palette in step
 * with them. The pixels come from its own allocation, from borrowed memory, from a page seen
 * through the page's origin and clip, or from a copy or conversion of another context. Many cases
 * then draw through the context and look at the bytes behind it, so a wrong address shows as well
 * as a wrong getter. Where no pixels can be had, the tests expect a flag, false or null, and
 * drawing that changes nothing.
 */
#include "grafik/ContextDescriptor.h"
#include "LogCapture.h"
#include "RasterTestSupport.h"
#include "grafik/GFXPage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace VQ::Graphic {
namespace {

using test::Bytes;
using test::LogCapture;
using test::MakeContext;
using test::MemoryPage;
using test::RowOf;

// Edges are inclusive: a context 13 pixels wide and 2 high has the clip (0,0,12,1). The defaulted
// == lets EXPECT_EQ compare four edges at once, and the stream operator makes a failure print
// them.
struct Clip {
    int32_t left, top, right, bottom;
    bool operator==(const Clip&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Clip& c) {
    return out << "(" << c.left << "," << c.top << "," << c.right << "," << c.bottom << ")";
}
Clip ClipOf(const ContextDescriptor& c) {
    return {c.ClipLeft(), c.ClipTop(), c.ClipRight(), c.ClipBottom()};
}

TEST(ContextDescriptor, RowsArePackedForTheDepth) {
    struct Case {
        uint32_t format;
        int32_t width;
        uint32_t depth;
        int32_t stride;
    };
    // A stride is the row's bits rounded up to a whole byte, with no wider alignment: 13 pixels of
    // 1 bit need 2 bytes, and 5 pixels of 4 bits are 20 bits, so 3 bytes. Depth 15 still stores 2
    // bytes a pixel, so 3 pixels give 6.
    const Case cases[] = {{12, 13, 1, 2}, {11, 5, 4, 3},  {1, 5, 8, 5},
                          {3, 3, 15, 6},  {2, 3, 16, 6},  {9, 3, 16, 6},
                          {5, 3, 24, 9},  {7, 3, 32, 12}, {13, 5, 2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format);
        ContextDescriptor context;
        ASSERT_TRUE(context.CreateData(c.width, 2, c.format));
        EXPECT_EQ(context.Depth(), c.depth);
        EXPECT_EQ(context.BytesPerLine(), c.stride);
        EXPECT_FALSE(context.NoData());
        EXPECT_EQ(ClipOf(context), (Clip{0, 0, c.width - 1, 1}));
    }
}

TEST(ContextDescriptor, AGivenStrideOutlastsTheRoutineSetup) {
    ContextDescriptor context;
    ASSERT_TRUE(context.CreateData(10, 10, ImageData::IF_X8R8G8B8, 64));
    EXPECT_EQ(context.BytesPerLine(), 64);
    EXPECT_EQ(context.PackedBytesPerLine(), 40);
    context.PutPixel(9, 9, 0x123456);
    // By the given stride row 9 starts at 9 x 64 = 576, and pixel 9 lies 9 x 4 = 36 bytes into it.
    // The low byte of the colour, blue, is stored first, hence 0x56.
    EXPECT_EQ(context.Data()[9 * 64 + 36], 0x56);

    Bytes memory(2 * 8);
    context.SetData(2, 2, 8, ImageData::IF_R5G6B5, memory.data());
    EXPECT_EQ(context.BytesPerLine(), 8);
    // A direct call puts the packed stride, 2 pixels x 2 bytes = 4, in place of the 8 given to
    // SetData, so a padded stride does not survive this call.
    context.SetupRoutines();
    EXPECT_EQ(context.BytesPerLine(), 4);
}

TEST(ContextDescriptor, EachClipEdgeFallsBackOnItsOwn) {
    struct Case {
        Clip asked;
        Clip expected;
    };
    // An edge outside 0..9 goes back to the border on its own side, while the others keep their
    // values. In the first case left 5 lies beyond right 2, so left becomes 0 and right stays 2.
    // In the third, top 3 is compared with the bottom as asked, -1, and not with the repaired 9,
    // so both edges fall back.
    const Case cases[] = {
        {{5, 5, 2, 2}, {0, 0, 2, 2}},     {{-1, 3, 20, 12}, {0, 3, 9, 9}},
        {{2, 3, 8, -1}, {2, 0, 8, 9}},    {{1, 2, 3, 4}, {1, 2, 3, 4}},
        {{10, 10, 10, 10}, {0, 0, 9, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.asked);
        ContextDescriptor context = MakeContext(ImageData::IF_PALETTED_8, 10, 10);
        context.SetClipRect(c.asked.left, c.asked.top, c.asked.right, c.asked.bottom);
        EXPECT_EQ(ClipOf(context), c.expected);
    }
}

TEST(ContextDescriptor, NativeColoursFollowTheDepth) {
    Palette grey(3);
    grey.SetColor(1, 128, 128, 128);
    grey.SetColor(2, 255, 255, 255);
    struct Case {
        const char* what;
        uint32_t format;
        const Palette* palette;
        uint32_t colour;
        uint32_t native;
    };
    // The two green rows tell 5-5-5 from 5-6-5: five bits of green give 31 << 5 = 0x03E0, six give
    // 63 << 5 = 0x07E0. At 8 bits the result is a palette index, and without entries it is 0
    // whatever the colour.
    const Case cases[] = {
        {"white at 15", 3, nullptr, 0xFFFFFF, 0x7FFF},
        {"white at 16", 4, nullptr, 0xFFFFFF, 0xFFFF},
        {"green at 15", 3, nullptr, 0x00FF00, 0x03E0},
        {"green at 16", 4, nullptr, 0x00FF00, 0x07E0},
        {"8 bits without entries", 1, nullptr, 0xFFFFFF, 0},
        {"8 bits, nearest entry", 1, &grey, 0x808080, 1},
        {"24 bits drop the top byte", 5, nullptr, 0xAB123456, 0x123456},
        {"32 bits keep it", 6, nullptr, 0xAB123456, 0xAB123456},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes memory(8);
        ContextDescriptor context;
        context.SetData(1, 1, 0, c.format, memory.data());
        if (c.palette != nullptr) {
            context.SetPalette(*c.palette);
        }
        EXPECT_EQ(context.ToNativeColor(c.colour), c.native);
    }
}

TEST(ContextDescriptor, ViewsReadTheirPixelsByTheDepthOfTheFormat) {
    struct Case {
        const char* what;
        uint32_t format;
        Bytes pixel;
        uint32_t depth;
        uint32_t colour;
    };
    // Bytes are stored low byte first, so {0x00, 0x7C} is 0x7C00. Full fields widen to 255 when
    // read: red 31 at 15 bits and green 63 at 16 bits both come back as 0xFF.
    const Case cases[] = {
        {"format 3 is 5-5-5", 3, {0x00, 0x7C}, 15, 0xFF0000},
        {"format 2 reads as 5-6-5", 2, {0xE0, 0x07}, 16, 0x00FF00},
        {"format 9 reads as 5-6-5", 9, {0xE0, 0x07}, 16, 0x00FF00},
        {"format 5", 5, {0x56, 0x34, 0x12}, 24, 0x123456},
        {"format 7 keeps the top byte", 7, {0x56, 0x34, 0x12, 0x80}, 32, 0x80123456},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes memory = c.pixel;
        ContextDescriptor context;
        context.SetData(1, 1, 0, c.format, memory.data());
        // SetData borrows: the context points at the caller's buffer, which therefore has to
        // outlive it.
        EXPECT_EQ(context.Data(), memory.data());
        EXPECT_EQ(context.Depth(), c.depth);
        EXPECT_EQ(context.GetPixel(0, 0), c.colour);
    }
}

TEST(ContextDescriptor, PageViewsStartAtTheOrigin) {
    MemoryPage page(100, 10, 8);
    ContextDescriptor whole(&page, nullptr);
    EXPECT_EQ(whole.Width(), 100);
    EXPECT_EQ(whole.BytesPerLine(), 100);
    EXPECT_EQ(ClipOf(whole), (Clip{0, 0, 99, 9}));

    page.SetOrigin(10, 0);
    page.SetClipRect(20, 2, 99, 8);
    ContextDescriptor view(&page, nullptr);
    EXPECT_FALSE(view.NoData());
    EXPECT_EQ(view.Width(), 90);
    EXPECT_EQ(view.Height(), 10);
    // The page's clip counts from the page's corner and the view's from the origin, so 20..99
    // becomes 10..89 once the origin's 10 is taken off.
    EXPECT_EQ(ClipOf(view), (Clip{10, 2, 89, 8}));
    view.PutDirectPixel(10, 2, 0x7F);
    // The page's GetPixel counts from the origin too, so the same (10, 2) names the pixel just
    // written through the view.
    EXPECT_EQ(page.GetPixel(10, 2), 0x7Fu);

    page.SetOrigin(30, 4);
    // With -1 for every edge the page falls back to its full area, so the last view is clipped by
    // its own size alone: 100 - 30 = 70 by 10 - 4 = 6.
    page.SetClipRect(-1, -1, -1, -1);
    ContextDescriptor corner(&page, nullptr);
    EXPECT_EQ(corner.Width(), 70);
    EXPECT_EQ(corner.Height(), 6);
    EXPECT_EQ(corner.PackedBytesPerLine(), 70);
    EXPECT_EQ(ClipOf(corner), (Clip{0, 0, 69, 5}));
}

TEST(ContextDescriptor, PageViewsOutsideThePageOrItsClipDrawNothing) {
    struct Case {
        const char* what;
        uint8_t depth;
        int32_t ox, oy;
        Clip pageClip;
        bool noData;
    };
    // A view needs an origin on the page, a page clip that reaches it and a start on a byte
    // boundary. With origin x 6, a page clip of 0..5 would become -6..-1, which leaves nothing. At
    // 1 bit origin 3 falls inside byte 0, while origin 8 is the start of byte 1.
    const Case cases[] = {
        {"negative x", 8, -1, 0, {0, 0, 15, 7}, true},
        {"negative y", 8, 0, -3, {0, 0, 15, 7}, true},
        {"right of the page", 8, 16, 0, {0, 0, 15, 7}, true},
        {"below the page", 8, 0, 8, {0, 0, 15, 7}, true},
        {"clip left of the view", 8, 6, 0, {0, 0, 5, 7}, true},
        {"clip above the view", 8, 0, 6, {0, 0, 15, 5}, true},
        {"inside", 8, 6, 6, {0, 0, 15, 7}, false},
        {"1 bit inside a byte", 1, 3, 0, {0, 0, 15, 7}, true},
        {"4 bits on an odd pixel", 4, 3, 0, {0, 0, 15, 7}, true},
        {"1 bit on a whole byte", 1, 8, 0, {0, 0, 15, 7}, false},
    };
    // White needs a nonzero index here: without entries it becomes 0 at 8 bits, and a page that
    // had been drawn on would still look untouched.
    Palette blackAndWhite(2);
    blackAndWhite.SetColor(1, 255, 255, 255);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryPage page(16, 8, c.depth);
        page.SetClipRect(c.pageClip.left, c.pageClip.top, c.pageClip.right, c.pageClip.bottom);
        page.SetOrigin(c.ox, c.oy);
        const Bytes before = page.Memory();
        ContextDescriptor view(&page, &blackAndWhite);
        EXPECT_EQ(view.NoData(), c.noData);
        view.FillRect(0, 0, 16, 8, 0xFFFFFF);
        view.HLine(0, 15, 0, 1);
        // The comparison works both ways: a view without data must leave the page as it was, and a
        // usable one must change it.
        EXPECT_EQ(page.Memory() == before, c.noData);
    }
    ContextDescriptor none;
    EXPECT_FALSE(none.AttachPage(nullptr, nullptr));
}

TEST(ContextDescriptor, ASubBytePageViewStartsAtItsByte) {
    MemoryPage page(24, 1, 1);
    page.SetOrigin(8, 0);
    ContextDescriptor view(&page, nullptr);
    EXPECT_EQ(view.Width(), 16);
    view.HLine(0, 2, 0, 1);
    // The leftmost pixel is the highest bit of its byte, so pixels 0 to 2 of the view set 0xE0 in
    // byte 1, which is where origin 8 falls.
    EXPECT_EQ(page.Row(0, 3), (Bytes{0x00, 0xE0, 0x00}));
}

TEST(ContextDescriptor, PageViewsTakeAPaletteOnlyUpToEightBits) {
    Palette colours(4);
    MemoryPage indexed(4, 4, 8);
    ContextDescriptor withPalette(&indexed, &colours);
    EXPECT_EQ(withPalette.GetPalette()->Entries(), 4u);
    MemoryPage rgb(4, 4, 16);
    ContextDescriptor without(&rgb, &colours);
    EXPECT_FALSE(without.HasPalette());
    EXPECT_EQ(without.ImageFormat(), ImageData::IF_R5G6B5);
}

TEST(ContextDescriptor, CopiesOwnTheirPixels) {
    // 0xEE marks the padding byte that ends each 4-byte row. The copy keeps the stride of 4, but
    // the rows compared below hold just the 3 pixels.
    Bytes memory = {1, 2, 3, 0xEE, 4, 5, 6, 0xEE};
    ImageData source;
    source.SetData(3, 2, 4, ImageData::IF_PALETTED_8, memory.data());
    Palette colours(2);
    colours.SetColor(1, 9, 8, 7);
    source.SetPalette(colours);
    source.SetTransparentColor(5);

    ContextDescriptor copy(source);
    EXPECT_NE(copy.Data(), memory.data());
    EXPECT_EQ(copy.BytesPerLine(), 4);
    EXPECT_EQ(RowOf(copy, 1), (Bytes{4, 5, 6}));
    EXPECT_EQ(copy.GetPixel(0, 0), 0x090807u);
    EXPECT_EQ(copy.TransparentColor(), 0u);

    copy.SetClipRect(1, 1, 1, 1);
    const ContextDescriptor second(copy);
    // The clip is not copied: the source was narrowed to one pixel, yet the new context starts
    // with its full area. The transparent colour was likewise left behind in the copy above.
    EXPECT_EQ(ClipOf(second), (Clip{0, 0, 2, 1}));
    EXPECT_EQ(second.BytesPerLine(), 4);
    EXPECT_EQ(RowOf(second, 0), RowOf(copy, 0));
    EXPECT_EQ(RowOf(second, 1), RowOf(copy, 1));
    EXPECT_EQ(*second.GetPalette(), *copy.GetPalette());
}

TEST(ContextDescriptor, CopiesOfAnOffsetViewStayInsideThePage) {
    // The view's rows end before its stride does; ASan sees any overrun.
    MemoryPage page(16, 4, 8);
    for (size_t i = 0; i < page.Memory().size(); ++i) {
        page.Memory()[i] = static_cast<uint8_t>(i);
    }
    // The view is 11 by 3 and its last row starts at byte 5 + 3 x 16 = 53 of 64. Copying 16 bytes
    // from there would run 5 past the page, so a copy has to stop after 11.
    page.SetOrigin(5, 1);
    const ContextDescriptor view(&page, nullptr);
    // The cast selects the constructor for ImageData; without it this would be the copy
    // constructor, which the next line tests.
    const ContextDescriptor fromImage(static_cast<const ImageData&>(view));
    const ContextDescriptor fromContext(view);
    for (int32_t y = 0; y < 3; ++y) {
        EXPECT_EQ(RowOf(fromImage, y), RowOf(view, y));
        EXPECT_EQ(RowOf(fromContext, y), RowOf(view, y));
    }
    EXPECT_EQ(fromImage.GetDirectPixel(10, 2), 16u * 3 + 15);
}

TEST(ContextDescriptor, AFailedAllocationLeavesTheNoDataFlag) {
    const LogCapture log;
    Bytes memory(8);
    ImageData narrow;
    // A stride of 3 cannot hold 10 pixels of 8 bits, so the copy's CreateData refuses it and there
    // are no pixels to draw on.
    narrow.SetData(10, 2, 3, ImageData::IF_PALETTED_8, memory.data());
    ContextDescriptor copy(narrow);
    EXPECT_TRUE(copy.NoData());
    copy.FillRect(0, 0, 10, 2, 0);
    copy.PutDirectPixel(0, 0, 1);
    EXPECT_EQ(copy.GetPixel(0, 0), 0u);
    EXPECT_TRUE(log.HasPrefix("ImageData::CreateData bad size"));
}

TEST(ContextDescriptor, ConversionsChangeTheRoutinesButNotTheClip) {
    ContextDescriptor context = MakeContext(ImageData::IF_R8G8B8, 3, 3);
    context.PutPixel(1, 1, 0xFF0000);
    context.SetClipRect(1, 1, 2, 2);
    ASSERT_TRUE(context.ConvertSelfTo(ImageData::IF_R5G6B5));
    EXPECT_EQ(context.Depth(), 16u);
    EXPECT_EQ(context.BytesPerLine(), 6);
    EXPECT_EQ(ClipOf(context), (Clip{1, 1, 2, 2}));
    // The same red is followed through the formats: 0xFF0000 is 31 << 11 = 0xF800 at 5-6-5 and 31
    // << 10 = 0x7C00 at 5-5-5.
    EXPECT_EQ(context.GetDirectPixel(1, 1), 0xF800u);
    EXPECT_EQ(context.GetPixel(1, 1), 0xFF0000u);
    ASSERT_TRUE(context.ConvertSelfToDepth(15));
    EXPECT_EQ(context.ImageFormat(), ImageData::IF_X1R5G5B5);
    EXPECT_EQ(context.GetDirectPixel(1, 1), 0x7C00u);

    // The converted context belongs to the caller, so it goes straight into a unique_ptr.
    const std::unique_ptr<ContextDescriptor> wide(context.ConvertToDepth(32));
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->ImageFormat(), ImageData::IF_X8R8G8B8);
    EXPECT_EQ(wide->GetPixel(1, 1) & 0xFFFFFF, 0xFF0000u);
}

TEST(ContextDescriptor, FailedConversionsAreLoggedAndGiveNull) {
    const LogCapture log;
    const ContextDescriptor context = MakeContext(ImageData::IF_R5G6B5, 2, 2);
    EXPECT_EQ(context.ConvertTo(ImageData::IF_X8R8G8B8), nullptr);
    EXPECT_EQ(log.Lines().back(), "ContextDescriptor::ConvertTo: ConvertInto failed");
    // A stride of 1 is less than the 2 x 4 = 8 bytes a row needs, so this call fails earlier than
    // the one above, before converting anything. The last log line tells the two failures apart.
    EXPECT_EQ(context.ConvertTo(ImageData::IF_X8R8G8B8, 1), nullptr);
    EXPECT_EQ(log.Lines().back(), "ContextDescriptor::ConvertTo: CreateData failed");
}

TEST(ContextDescriptor, ClearingLeavesAnEmptyContext) {
    ContextDescriptor context = MakeContext(ImageData::IF_R8G8B8, 4, 4);
    context.Clear();
    EXPECT_EQ(context.Width(), 0);
    EXPECT_EQ(context.Height(), 0);
    EXPECT_EQ(context.Depth(), 0u);
    context.PutPixel(0, 0, 1);
    context.HLine(0, 5, 0, 1);
    EXPECT_EQ(context.GetPixel(0, 0), 0u);

    const ContextDescriptor source = MakeContext(ImageData::IF_R5G6B5, 2, 1, {0x00, 0xF8});
    // Assigning to a cleared context makes it usable again, with the depth and pixel routines of
    // the source.
    context = source;
    EXPECT_EQ(context.Depth(), 16u);
    EXPECT_EQ(context.GetPixel(0, 0), 0xFF0000u);
}

} // namespace
} // namespace VQ::Graphic
