/*
 * Checks GFXPage's drawing on small pages in plain memory, reading back raw bytes, single pixels
 * or the set of pixels that are not 0. A coordinate is moved by the origin unless the call marks
 * it as absolute, is held against the clip rectangle and is then stored in the layout of the
 * page's depth. Tests of sizes, clipping rules and colour packing use a bare GFXPage after Setup
 * and touch no pixels. Table cases each get a new page, so none sees what another drew.
 */
#include "grafik/GFXPage.h"
#include "LogCapture.h"
#include "RasterTestSupport.h"
#include "platform/gdi.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <utility>
#include <vector>

namespace VQ::Graphic {
namespace {

using test::Bytes;
using test::LogCapture;
using test::MemoryPage;
using Points = std::set<std::pair<int32_t, int32_t>>;

// The pixels of an 8-bit page that are not 0.
Points Drawn(const GFXPage& page) {
    Points points;
    for (int32_t y = 0; y < page.GetHeight(); ++y) {
        for (int32_t x = 0; x < page.GetWidth(); ++x) {
            // One byte is one pixel only at depth 8, and rows are stepped by the pitch because
            // they may end in padding.
            if (page.GetData()[static_cast<size_t>(y) * page.GetPitch() + x] != 0) {
                points.insert({x, y});
            }
        }
    }
    return points;
}

TEST(GFXPage, SetupRoundsThePitchToFourBytesAndClipsToThePage) {
    struct Case {
        uint32_t width;
        uint8_t depth;
        uint32_t pitch;
    };
    // Rows fill whole 4-byte units: 10 pixels at 24 bits take 30 bytes and become 32, and 33
    // pixels at 1 bit need a fifth byte and become 8. The last width has 2^34 bits in a row, more
    // than 32 bits can count, although the pitch itself still fits.
    const Case cases[] = {{10, 8, 12}, {10, 24, 32}, {10, 1, 4},
                          {3, 15, 8},  {10, 4, 8},   {9, 1, 4},
                          {33, 1, 8},  {5, 32, 20},  {0x20000000, 32, 0x80000000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " at " << int{c.depth});
        GFXPage page;
        EXPECT_TRUE(page.Setup(nullptr, c.width, 7, c.depth));
        EXPECT_EQ(page.GetPitch(), c.pitch);
        EXPECT_EQ(page.GetClipRight(), static_cast<int32_t>(c.width) - 1);
        EXPECT_EQ(page.GetClipBottom(), 6);
    }
}

TEST(GFXPage, ClipRectanglesAreOrderedAndHeldInsideThePage) {
    struct Case {
        int32_t x1, y1, x2, y2;
        int32_t left, top, right, bottom;
    };
    // Each axis is ordered on its own and then held to 0..29 or 0..19, so the third case turns y 3
    // and -7 into 0 to 3. Four times -1 selects the whole page, where plain clamping would leave
    // just pixel 0,0.
    const Case cases[] = {
        {50, 40, 10, 5, 10, 5, 29, 19},
        {-1, -1, -1, -1, 0, 0, 29, 19},
        {-5, 3, 4, -7, 0, 0, 4, 3},
        {2, 3, 4, 5, 2, 3, 4, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2);
        GFXPage page;
        page.Setup(nullptr, 30, 20, 8);
        page.SetClipRect(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(page.GetClipLeft(), c.left);
        EXPECT_EQ(page.GetClipTop(), c.top);
        EXPECT_EQ(page.GetClipRight(), c.right);
        EXPECT_EQ(page.GetClipBottom(), c.bottom);
    }
}

TEST(GFXPage, RelativeCoordinatesAddTheOriginOnce) {
    MemoryPage page(30, 30, 8);
    page.SetOrigin(10, 10);
    // The last argument says whether coordinates are absolute: false adds the origin, true does
    // not. GetPixel has no such argument and adds it, so below it reads the 1 at 10,10 and not the
    // 2 at 0,0.
    page.PutPixel(0, 0, 1, false);
    page.PutPixel(0, 0, 2, true);
    page.HLine(5, 5, 5, 3, false);
    EXPECT_EQ(Drawn(page), (Points{{10, 10}, {0, 0}, {15, 15}}));
    EXPECT_EQ(page.GetPixel(0, 0), 1u);

    MemoryPage box(10, 10, 8);
    box.SetOrigin(2, 3);
    box.FillBox(1, 1, 0, 0, 4, false);
    EXPECT_EQ(Drawn(box), (Points{{2, 3}, {3, 3}, {2, 4}, {3, 4}}));

    // Two of the smallest coordinates add up to -2^32, which 32 bits would
    // wrap onto column 0.
    constexpr int32_t far = std::numeric_limits<int32_t>::min();
    MemoryPage wrapped(4, 4, 8);
    wrapped.SetOrigin(far, 0);
    wrapped.PutPixel(far, 0, 1, false);
    // Wrapped sums would put this span on columns 0 to 3, the whole width of the page.
    wrapped.HLine(far, far + 3, 1, 1, false);
    wrapped.Line(far, 2, far + 3, 2, 1, false);
    wrapped.ClippedLine(far, 3, far + 3, 3, 1, false);
    wrapped.FillBox(far, 0, far + 3, 3, 1, false);
    EXPECT_TRUE(Drawn(wrapped).empty());
}

TEST(GFXPage, PutPixelKeepsToTheClipWhileGetPixelReadsThePage) {
    MemoryPage page(10, 10, 8);
    page.SetClipRect(0, 0, 4, 4);
    page.PutPixel(5, 0, 9, true);
    EXPECT_TRUE(Drawn(page).empty());
    // A 10-pixel row has a pitch of 12, so this is pixel 7,7, outside the clip but on the page.
    page.Memory()[7 * 12 + 7] = 0x42;
    EXPECT_EQ(page.GetPixel(7, 7), 0x42u);
    EXPECT_EQ(page.GetPixel(10, 0), 0u);
    EXPECT_EQ(page.GetPixel(-1, 0), 0u);
}

TEST(GFXPage, PixelsAreStoredInTheLayoutOfTheDepth) {
    struct Case {
        uint8_t depth;
        uint32_t colour;
        Bytes row;
    };
    // The leftmost pixel sits in the high bits of a byte, so pixel 1 is bit 0x40 at depth 1 and
    // the low nibble at depth 4. Wider pixels are stored lowest byte first. Colour 5 at depth 1
    // just sets the bit and reads back as 1.
    const Case cases[] = {
        {1, 5, {0x40}},
        {4, 0xB, {0x0B}},
        {8, 0x1AB, {0x00, 0xAB}},
        {16, 0x1234, {0x00, 0x00, 0x34, 0x12}},
        {24, 0x123456, {0, 0, 0, 0x56, 0x34, 0x12}},
        {32, 0x80123456, {0, 0, 0, 0, 0x56, 0x34, 0x12, 0x80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.depth});
        MemoryPage page(2, 1, c.depth);
        page.PutPixel(1, 0, c.colour, true);
        EXPECT_EQ(page.Row(0, c.row.size()), c.row);
        EXPECT_EQ(page.GetPixel(1, 0), c.depth == 1 ? 1 : c.colour & (c.depth == 8 ? 0xFF : ~0u));
    }
}

TEST(GFXPage, LinesPlotTheirBresenhamPoints) {
    struct Case {
        int32_t x1, y1, x2, y2;
        Points points;
    };
    // Ties step away from the start: the first line rounds its halfway points at x 1 and 3 to y 1
    // and 2, while the same line drawn backwards rounds them to 0 and 1. A line and its reverse
    // can therefore cover different pixels.
    const Case cases[] = {
        {0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
        {4, 2, 0, 0, {{4, 2}, {3, 1}, {2, 1}, {1, 0}, {0, 0}}},
        {3, 3, 3, 3, {{3, 3}}},
        {0, 0, 2, 2, {{0, 0}, {1, 1}, {2, 2}}},
        {1, 0, 1, 3, {{1, 0}, {1, 1}, {1, 2}, {1, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2);
        MemoryPage page(8, 8, 8);
        page.Line(c.x1, c.y1, c.x2, c.y2, 1, true);
        EXPECT_EQ(Drawn(page), c.points);
    }
}

TEST(GFXPage, ClippedLinesStartAtTheClipEdge) {
    struct Case {
        const char* what;
        int32_t x1, y1, x2, y2;
        Points points;
    };
    Points across;
    for (int32_t x = 0; x <= 10; ++x) {
        across.insert({x, 5});
    }
    Points diagonal;
    for (int32_t i = 5; i <= 14; ++i) {
        diagonal.insert({i, i});
    }
    // The far-off line spans 4,000,000,000 in each direction, more than a signed 32-bit difference
    // can hold, and must still meet the diagonal exactly.
    const Case cases[] = {
        {"from the left", -10, 5, 10, 5, across},
        {"wholly above", 0, -5, 19, -1, {}},
        {"wholly left", -9, 0, -1, 19, {}},
        {"through the clip", 0, 0, 19, 19, diagonal},
        {"reversed through the clip", 19, 19, 0, 0, diagonal},
        {"through the clip from far off", -2000000000, -2000000000, 2000000000, 2000000000,
         diagonal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryPage page(20, 20, 8);
        // The expected points double as the switch for the smaller clip.
        if (c.points == diagonal) {
            page.SetClipRect(5, 5, 14, 14);
        }
        page.ClippedLine(c.x1, c.y1, c.x2, c.y2, 1, true);
        EXPECT_EQ(Drawn(page), c.points);
    }
}

TEST(GFXPage, OutCodesNameTheSidesOutsideTheClip) {
    GFXPage page;
    page.Setup(nullptr, 10, 10, 8);
    // The bits add up: 1 past the bottom, 2 above the top, 4 left and 8 right, so the corner 10,10
    // gives 8 + 1 = 9. The clip edges themselves count as inside.
    EXPECT_EQ(page.OutCode(5, 5), 0);
    EXPECT_EQ(page.OutCode(5, 10), 1);
    EXPECT_EQ(page.OutCode(5, -1), 2);
    EXPECT_EQ(page.OutCode(-1, 5), 4);
    EXPECT_EQ(page.OutCode(10, 5), 8);
    EXPECT_EQ(page.OutCode(10, 10), 9);
    EXPECT_EQ(page.OutCode(-1, -1), 6);
}

TEST(GFXPage, SubByteSpansSetExactlyTheirPixels) {
    struct Case {
        const char* what;
        uint8_t depth;
        int32_t x1, x2;
        uint32_t colour;
        Bytes row;
    };
    // A span can have partial bytes at its ends and whole bytes between. Pixels 5 to 10 at 1 bit
    // are the low three bits of byte 0 (0x07) and the high three of byte 1 (0xE0). At 4 bits, 0x1C
    // is cut to C and doubled to 0xCC for whole bytes.
    const Case cases[] = {
        {"4 bits, two pixels in two bytes", 4, 3, 4, 0xC, {0x00, 0x0C, 0xC0, 0x00}},
        {"4 bits, whole bytes take the low nibble", 4, 1, 6, 0x1C, {0x0C, 0xCC, 0xCC, 0xC0}},
        {"1 bit, pixels 5 to 10", 1, 5, 10, 1, {0x07, 0xE0, 0x00}},
        {"1 bit, any colour but 0 sets whole bytes", 1, 2, 20, 2, {0x3F, 0xFF, 0xF8}},
        {"1 bit, 0 clears", 1, 20, 2, 0, {0xC0, 0x00, 0x07}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryPage page(24, 1, c.depth);
        // Clearing shows only against set bits, so the page starts full of ones, and the span's
        // neighbours must keep theirs.
        if (c.colour == 0) {
            page.Memory().assign(page.Memory().size(), 0xFF);
        }
        page.HLine(c.x1, c.x2, 0, c.colour, true);
        EXPECT_EQ(page.Row(0, c.row.size()), c.row);
    }
}

TEST(GFXPage, HalvingDarkeningAndBrighteningWorkOnTheColourFields) {
    struct Case {
        const char* what;
        uint8_t depth;
        uint32_t before;
        void (*change)(GFXPage&);
        uint32_t after;
    };
    // Fields change separately, with no borrow or carry between them. Darkening 0x7FFF by 3 takes
    // each 31 to 28, giving 0x739C, while 0x0821 holds 1 in each field and stops at 0. Halving
    // 0xFFFF gives red 15, green 30 and blue 15, which is 0x7BCF.
    const Case cases[] = {
        {"halve 16", 16, 0xFFFF, [](GFXPage& p) { p.Halve(0, 0); }, 0x7BCF},
        {"halve 15", 15, 0x7FFF, [](GFXPage& p) { p.Halve(0, 0); }, 0x3DEF},
        {"halve 8 leaves it", 8, 0xFF, [](GFXPage& p) { p.Halve(0, 0); }, 0xFF},
        {"darken 15 by 3", 15, 0x7FFF, [](GFXPage& p) { p.Darken(0, 0, 3); }, 0x739C},
        {"darken 16 by 1", 16, 0xFFFF, [](GFXPage& p) { p.Darken(0, 0, 1); }, 0xF7DE},
        {"darken stops at 0", 16, 0x0821, [](GFXPage& p) { p.Darken(0, 0, 5); }, 0},
        {"brighten 16 by 2", 16, 0, [](GFXPage& p) { p.Brighten(0, 0, 2); }, 0x1042},
        {"brighten 16 stops at the field maxima", 16, 0, [](GFXPage& p) { p.Brighten(0, 0, 1000); },
         0xFFFF},
        {"brighten 15 is capped at 64 steps", 15, 0, [](GFXPage& p) { p.Brighten(0, 0, 1000); },
         0x7FFF},
        {"darken 32 leaves it", 32, 0xFFFFFF, [](GFXPage& p) { p.Darken(0, 0, 3); }, 0xFFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryPage page(2, 2, c.depth);
        // With this origin pixel 0,0 lands on the page's last corner, so a change that ignored the
        // origin or added it twice would miss the pixel read below.
        page.SetOrigin(1, 1);
        page.PutPixel(0, 0, c.before, false);
        c.change(page);
        EXPECT_EQ(page.GetPixel(0, 0), c.after);
    }
}

TEST(GFXPage, ColoursArePackedForTheDepth) {
    struct Case {
        const char* what;
        uint8_t depth;
        uint32_t (*pack)(const GFXPage&);
        uint32_t expected;
    };
    // PackColor8 shortens 8-bit components to the fields, while PackColor takes values already in
    // field units: 1, 2, 3 at depth 16 is 1<<11 | 2<<5 | 3 = 0x0843. A COLORREF holds red in its
    // lowest byte, the reverse of an RGB value.
    const auto white8 = [](const GFXPage& p) { return p.PackColor8(255, 255, 255, 0); };
    const auto redRef = [](const GFXPage& p) { return p.ColorFromCOLORREF(0x0000FF); };
    const auto red = [](const GFXPage& p) { return p.ColorFromRGB(0xFF0000); };
    const auto fields = [](const GFXPage& p) { return p.PackColor(1, 2, 3, 4); };
    const Case cases[] = {
        {"white at 16", 16, white8, 0xFFFF},
        {"white at 15", 15, white8, 0x7FFF},
        {"COLORREF red at 16", 16, redRef, 0xF800},
        {"COLORREF red at 24", 24, redRef, 0xFF0000},
        {"COLORREF red at 32", 32, redRef, 0xFF0000},
        {"red at 15", 15, red, 0x7C00},
        {"red at 16", 16, red, 0xF800},
        {"fields at 15", 15, fields, 0x0443},
        {"fields at 16", 16, fields, 0x0843},
        {"fields at 32", 32, fields, 0x04010203},
        {"nothing at 8", 8, white8, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GFXPage page;
        page.Setup(nullptr, 1, 1, c.depth);
        EXPECT_EQ(c.pack(page), c.expected);
    }
}

TEST(GFXPage, OnlyExactlyRgb555FlagsMakeAFifteenBitPage) {
    GFXPage page;
    page.Setup(nullptr, 4, 4, 16);
    // The flag word is compared as a whole, so the extra lock bit keeps the page at 16 bits.
    // SetFlags replaces earlier flags rather than adding to them.
    page.SetFlags(GFXPage::PF_LOCK | GFXPage::PF_RGB555);
    EXPECT_EQ(page.GetDepth(), 16);
    page.SetFlags(GFXPage::PF_RGB555);
    EXPECT_EQ(page.GetDepth(), 15);
    EXPECT_EQ(page.GetFlags(), GFXPage::PF_RGB555);
}

TEST(GFXPage, EllipsesFollowTheIntegerWalk) {
    MemoryPage outline(12, 12, 8);
    outline.Ellipse(5, 5, 2, 1, 1);
    EXPECT_EQ(Drawn(outline),
              (Points{{3, 5}, {7, 5}, {4, 4}, {4, 6}, {6, 4}, {6, 6}, {5, 4}, {5, 6}}));
    MemoryPage filled(12, 12, 8);
    filled.FillEllipse(5, 5, 2, 1, 1);
    EXPECT_EQ(Drawn(filled), (Points{{3, 5},
                                     {4, 5},
                                     {5, 5},
                                     {6, 5},
                                     {7, 5},
                                     {4, 4},
                                     {5, 4},
                                     {6, 4},
                                     {4, 6},
                                     {5, 6},
                                     {6, 6}}));
    MemoryPage centre(12, 12, 8);
    // A zero radius in x reduces the ellipse to its centre, even with a radius of 3 in y.
    centre.Ellipse(5, 5, 0, 3, 1);
    EXPECT_EQ(Drawn(centre), (Points{{5, 5}}));
}

TEST(GFXPage, LargeEllipsesStayOnTheirCurve) {
    // 3000^3 does not fit 32 bits; the arc crosses the page near its right end.
    constexpr int32_t r = 3000;
    MemoryPage page(16, 16, 8);
    // The centre moves to x -2992, which puts the right end of the curve at 8,8. There the arc is
    // almost upright and crosses all 16 rows, hence at least 16 pixels.
    page.SetOrigin(-r + 8, 8);
    page.Ellipse(0, 0, r, r, 1);
    const Points drawn = Drawn(page);
    EXPECT_GE(drawn.size(), 16u);
    for (const auto& [x, y] : drawn) {
        const double distance = std::hypot(x - 8.0 + r, y - 8.0);
        EXPECT_NEAR(distance, r, 1.0) << x << "," << y;
    }
    MemoryPage large(16, 16, 8);
    large.SetOrigin(-r + 8, 8);
    large.EllipseLarge(0, 0, r, r, 1);
    EXPECT_EQ(large.Memory(), page.Memory());

    MemoryPage huge(16, 16, 8);
    // A radius of 1048577 draws nothing, although an ellipse of that size would reach across the
    // page.
    huge.FillEllipse(8, 8, (1 << 20) + 1, 2, 1);
    EXPECT_TRUE(Drawn(huge).empty());
}

TEST(GFXPage, DestroyGivesBackTheDeviceContextAndKeepsTheOrigin) {
    struct CountingPage : GFXPage {
        explicit CountingPage(int& count) : destroyed(count) {}
        ~CountingPage() override { ++destroyed; }
        int& destroyed;
    };
    int destroyed = 0;
    GFXPage* page = new CountingPage(destroyed);
    page->Setup(nullptr, 4, 4, 8);
    const plat::HDC first = plat::CreateCompatibleDC(nullptr);
    const plat::HDC second = plat::CreateCompatibleDC(nullptr);
    // SetDC takes over the context: the second call deletes the first one, and Destroy deletes the
    // second. DeleteDC returning FALSE shows that a handle is already gone.
    page->SetDC(first);
    page->SetDC(second);
    EXPECT_EQ(plat::DeleteDC(first), plat::FALSE);
    page->SetOrigin(3, 4);
    EXPECT_TRUE(page->Destroy());
    EXPECT_EQ(page->GetDC(), nullptr);
    EXPECT_EQ(plat::DeleteDC(second), plat::FALSE);
    EXPECT_EQ(page->GetWidth(), 0);
    EXPECT_EQ(page->GetPitch(), 0u);
    EXPECT_EQ(page->GetOriginX(), 3);
    EXPECT_EQ(page->GetOriginY(), 4);
    delete page;
    EXPECT_EQ(destroyed, 1);
}

TEST(GFXPage, DepthsWithoutALayoutAreLogged) {
    const LogCapture log;
    MemoryPage page(4, 4, 2);
    page.PutPixel(0, 0, 1, true);
    page.HLine(0, 3, 0, 1, true);
    EXPECT_EQ(page.GetPixel(0, 0), 0u);
    // HLine reports the span once and under its own name, not once for each of its four pixels.
    // Making the page at this depth logs nothing.
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"GFXPage::PutPixel unsupported depth 2\n",
                                                     "GFXPage::HLine unsupported depth 2\n",
                                                     "GFXPage::GetPixel unsupported depth 2\n"}));
}

} // namespace
} // namespace VQ::Graphic
