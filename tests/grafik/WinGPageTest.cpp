/*
 * Creates bitmap pages at several depths and compares what a caller sees of them: size, pitch,
 * flags, memory, palette and the log line of a refusal. The painting tests then write raw pixels
 * into a page's memory, paint it into a window of 4 x 2 and read the window's surface back as
 * 32-bit colours. Create has to succeed first, since it provides the memory, the bitmap and the
 * palette handle together.
 */
#include "grafik/WinGPage.h"
#include "LogCapture.h"
#include "grafik/Palette.h"
#include "platform/gdi.h"
#include "platform/windowtest.h"
#include "support/TestWindow.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace VQ::Graphic {
namespace {

using test::LogCapture;

// The pitch is the packed row rounded up to 4 bytes: 33 pixels of 1 bit need 5 bytes and get 8, 3
// pixels of 24 bits need 9 and get 12. Asking for 0 x 0 still gives a page one pixel wide, and 16
// bits are kept as depth 15.
TEST(WinGPage, CreateGivesTheDepthSizeAndPitch) {
    struct Case {
        int32_t width;
        int32_t height;
        uint8_t depth;
        int32_t pageWidth;
        uint8_t pageDepth;
        uint32_t pitch;
        uint32_t flags;
    } const cases[] = {
        {0, 0, 8, 1, 8, 4, 0},
        {33, 2, 1, 33, 1, 8, 0},
        {9, 2, 4, 9, 4, 8, 0},
        {3, 2, 16, 3, 15, 8, 0x40000000u},
        {3, 2, 15, 3, 15, 8, 0x40000000u},
        {3, 2, 24, 3, 24, 12, 0},
        {3, 2, 32, 3, 32, 12, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.depth));
        WinGPage page;
        ASSERT_TRUE(page.Create(nullptr, c.width, c.height, c.depth));
        EXPECT_EQ(page.GetWidth(), c.pageWidth);
        EXPECT_EQ(page.GetDepth(), c.pageDepth);
        EXPECT_EQ(page.GetPitch(), c.pitch);
        EXPECT_EQ(page.GetFlags(), c.flags);
        ASSERT_NE(page.GetData(), nullptr);
        plat::BITMAP bitmap{};
        ASSERT_EQ(plat::GetObjectA(page.GetBitmap(), sizeof bitmap, &bitmap),
                  static_cast<int>(sizeof bitmap));
        EXPECT_EQ(bitmap.bmBits, page.GetData());
        EXPECT_EQ(static_cast<uint32_t>(bitmap.bmWidthBytes), page.GetPitch());
        EXPECT_EQ(page.GetPaletteHandle() != nullptr, c.depth <= 8);
    }
}

// A refusal returns false and leaves no memory. 0 x 0 is accepted, but a zero on one side alone is
// not. 16384 x 16385 at 8 bits would be 268451840 bytes, one row above 2^28.
TEST(WinGPage, RefusedShapesAreLogged) {
    struct Case {
        int32_t width;
        int32_t height;
        uint8_t depth;
        const char* line;
    } const cases[] = {
        {4, 4, 12, "WinGPage::Create Unsupported Bit Depth 12."},
        {0, 5, 8, "WinGPage::Create failed (0 x 5, 8 bits)."},
        {-1, 5, 8, "WinGPage::Create failed (-1 x 5, 8 bits)."},
        {5, -1, 32, "WinGPage::Create failed (5 x -1, 32 bits)."},
        {16384, 16385, 8, "WinGPage::Create failed (16384 x 16385, 8 bits)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        LogCapture log;
        WinGPage page;
        EXPECT_FALSE(page.Create(nullptr, c.width, c.height, c.depth));
        EXPECT_TRUE(log.Has(c.line));
        EXPECT_EQ(page.GetData(), nullptr);
        page.FillBox(0, 0, 10, 10, 1, true); // draws nothing without memory
    }
}

TEST(WinGPage, ASecondCreateReplacesTheBitmap) {
    WinGPage page;
    ASSERT_TRUE(page.Create(nullptr, 4, 4, 8));
    const plat::HBITMAP first = page.GetBitmap();
    ASSERT_TRUE(page.Create(nullptr, 2, 2, 24));
    plat::BITMAP bitmap{};
    EXPECT_EQ(plat::GetObjectA(first, sizeof bitmap, &bitmap), 0); // deleted
    EXPECT_EQ(page.GetPaletteHandle(), nullptr);
    EXPECT_EQ(page.GetDepth(), 24);
}

TEST(WinGPage, PalettesTakeTheEntriesTheDepthHas) {
    struct Case {
        uint8_t depth;
        uint32_t entries;
    } const cases[] = {{1, 256}, {4, 3}, {8, 256}, {8, 16}, {24, 256}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.depth));
        WinGPage page;
        ASSERT_TRUE(page.Create(nullptr, 2, 2, c.depth));
        Palette given(c.entries);
        for (uint32_t i = 0; i < c.entries; ++i) {
            given.SetColor(i, static_cast<uint8_t>(i), 1, static_cast<uint8_t>(255 - i));
        }
        page.SetPalette(given);
        Palette back(c.entries);
        page.GetPalette(back);
        // Depth 1 keeps 2 of 256 entries, depth 4 keeps the 3 it is given, depth 24 keeps none.
        // Green is 1 in every given entry, so a 0 read back marks one the page did not take.
        const uint32_t kept = c.depth <= 8 ? std::min(c.entries, 1u << c.depth) : 0;
        for (uint32_t i = 0; i < c.entries; ++i) {
            EXPECT_EQ(back.Green(i), i < kept ? 1 : 0) << i;
        }
    }
}

class WinGPagePaint : public ::testing::Test {
protected:
    quarnel::test::TestWindow m_Window{4, 2};
};

TEST_F(WinGPagePaint, AStretchedPageFillsTheClientArea) {
    WinGPage page;
    // Two pixels by one stretched over 4 x 2 double in both directions, so columns 0 and 1 show
    // the first pixel.
    ASSERT_TRUE(page.Create(m_Window.Handle(), 2, 1, 24));
    const uint8_t pixels[] = {0x30, 0x20, 0x10, 0x03, 0x02, 0x01}; // B G R
    std::memcpy(page.GetData(), pixels, sizeof pixels);
    EXPECT_TRUE(page.Paint(true, false, nullptr, nullptr, false));
    const plat::test::SurfacePixels shown = plat::test::Surface(m_Window.Handle());
    ASSERT_EQ(shown.width, 4);
    ASSERT_EQ(shown.height, 2);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(shown.At(x, y), x < 2 ? 0xFF102030u : 0xFF010203u) << x << "," << y;
        }
    }
}

// Palette depths point their first pixel at entry 1: the top bit (0x80) at 1 bit, the high half
// byte (0x10) at 4. Pixels of 15 and 16 bits are stored low byte first, so 0x7C00 is full red and
// 0x03E0 full green. At 32 bits the fourth byte, 0x77, does not reach the shown colour.
TEST_F(WinGPagePaint, EveryDepthReachesTheWindowInItsColours) {
    struct Case {
        uint8_t depth;
        uint8_t first[4]; // the bytes of the first pixels
        uint32_t shown;
    } const cases[] = {
        {1, {0x80}, 0xFF0A141Eu},
        {4, {0x10}, 0xFF0A141Eu},
        {8, {0x01}, 0xFF0A141Eu},
        {16, {0x00, 0x7C}, 0xFFFF0000u},
        {15, {0xE0, 0x03}, 0xFF00FF00u},
        {24, {0x1E, 0x14, 0x0A}, 0xFF0A141Eu},
        {32, {0x1E, 0x14, 0x0A, 0x77}, 0xFF0A141Eu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.depth));
        WinGPage page;
        ASSERT_TRUE(page.Create(m_Window.Handle(), 8, 8, c.depth));
        Palette palette;
        palette.SetColor(1, 10, 20, 30);
        page.SetPalette(palette);
        // Four bytes are copied at every depth. That fits even at 1 bit, where a row of 8 pixels
        // has a pitch of 4.
        std::memcpy(page.GetData(), c.first, sizeof c.first);
        plat::HDC dc = plat::GetDC(m_Window.Handle());
        // Only what fits is copied: the page is larger than the client area.
        EXPECT_TRUE(page.Paint(false, true, m_Window.Handle(), dc, true));
        plat::ReleaseDC(m_Window.Handle(), dc);
        const plat::test::SurfacePixels shown = plat::test::Surface(m_Window.Handle());
        EXPECT_EQ(shown.At(0, 0), c.shown);
        EXPECT_EQ(shown.At(3, 1), 0xFF000000u);
    }
}

} // namespace
} // namespace VQ::Graphic
