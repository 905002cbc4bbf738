/*
 * Checks the helpers that make grey icons, icons and window regions out of bitmaps, and the one
 * that opens a resource as a stream. Small pixel lists go in, and the results are read back as
 * pixels, rectangles or bytes and compared exactly. Colours come in two byte orders here: pixels
 * are 0x00RRGGBB, while a COLORREF has red in the lowest byte. Several expectations depend on
 * which of the two a helper compares.
 */
#include "WindowLayerSupport.h"
#include "frame/CApp.h"
#include "frame/CWinUtils.h"
#include "support/GdiTestObjects.h"

#include <array>
#include <vector>

namespace quarnel::test {
namespace {

using Brakko::CWinUtils;

// A 32-bit bitmap of 0x00RRGGBB pixels, row by row from the top.
plat::HBITMAP MakeBitmap(int width, int height, const std::vector<uint32_t>& pixels) {
    // The list must hold width * height entries. At 32 bits a pixel the rows need no padding, so
    // it can be passed as it is.
    return plat::CreateBitmap(width, height, 1, 32, pixels.data());
}

// The colour and mask pixels of an icon.
struct IconPixels {
    std::vector<uint32_t> colour;
    std::vector<uint32_t> mask;
};

// GetIconInfo hands out new bitmaps that the caller owns, so they are deleted here, after their
// pixels have been copied out.
IconPixels PartsOf(plat::HICON icon) {
    plat::ICONINFO info{};
    EXPECT_TRUE(plat::GetIconInfo(icon, &info));
    IconPixels parts{PixelsOf(info.hbmColor), PixelsOf(info.hbmMask)};
    plat::DeleteObject(info.hbmColor);
    plat::DeleteObject(info.hbmMask);
    return parts;
}

using IconUtils = WindowLayerTest;

TEST_F(IconUtils, GreyIconsKeepBlackAndTheMask) {
    const std::vector<uint32_t> pixels{0x000000, 0xFF0000, 0x808080, 0xFFFFFF,
                                       0x00FF00, 0x0000FF, 0x010000, 0x102030};
    // The second pixel, pure red, is the transparent one. It still gets a grey level in the colour
    // part, since transparency is held by the mask alone.
    const std::vector<bool> clear{false, true, false, false, false, false, false, false};
    const plat::HMODULE self = plat::GetModuleHandleA(nullptr);
    RegisterIcon32(self, 106, 1, 4, 2, pixels, clear);
    const plat::HICON icon = Brakko::LoadAppIcon(106);
    ASSERT_NE(icon, nullptr);
    struct Case {
        const char* name;
        // Gives each pixel that is not black the level 128. 0x010000 shows the difference: its
        // weighted level is 0.299 cut to 0, yet flat makes it 128, so the test is on the colour
        // and not on its brightness.
        bool flat;
        std::vector<uint32_t> levels; // of each pixel
    };
    // 0.299 R + 0.587 G + 0.114 B cut to an integer: (128, 128, 128) is 128.
    const Case cases[] = {
        {"weighted", false, {0, 76, 128, 255, 149, 29, 0, 29}},
        {"flat", true, {0, 128, 128, 128, 128, 128, 128, 128}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const plat::HICON grey = CWinUtils::CreateGreyIcon(icon, c.flat);
        ASSERT_NE(grey, nullptr);
        const IconPixels parts = PartsOf(grey);
        std::vector<uint32_t> expected;
        for (const uint32_t level : c.levels) {
            // Puts the level into all three channels: 76 is 0x4C and becomes 0x4C4C4C.
            expected.push_back(level << 16 | level << 8 | level);
        }
        EXPECT_EQ(parts.colour, expected);
        EXPECT_EQ(parts.mask, PartsOf(icon).mask);
        plat::DestroyIcon(grey);
    }
    EXPECT_EQ(CWinUtils::CreateGreyIcon(nullptr, false), nullptr);
    plat::test::ClearResources();
    // With the resource gone the same id no longer loads, though an icon made from it was loaded
    // before.
    EXPECT_EQ(Brakko::LoadAppIcon(106), nullptr);
}

TEST_F(IconUtils, AnIconFromABitmapIsClearAndBlackWhereTheKeyColourWas) {
    // 0xFF00FE differs from the key by one step of blue and must stay opaque, so the match is
    // exact. The key 0xFF00FF reads the same in both byte orders, which keeps that question out of
    // this test.
    const std::vector<uint32_t> pixels{0xFF00FF, 0x123456, 0xFF00FE, 0xFF00FF};
    const plat::HBITMAP bitmap = MakeBitmap(2, 2, pixels);
    plat::ICONINFO info{};
    EXPECT_EQ(CWinUtils::CreateIconParts(nullptr, bitmap, &info, plat::RGB(255, 0, 255)), 1);
    EXPECT_TRUE(info.fIcon);
    EXPECT_EQ(info.xHotspot, 0u);
    // A white mask pixel keeps the screen and a black one clears it for the colour. The colour
    // must be black where the mask is white, or it would be mixed into the background.
    EXPECT_EQ(PixelsOf(info.hbmMask), (std::vector<uint32_t>{0xFFFFFF, 0, 0, 0xFFFFFF}));
    EXPECT_EQ(PixelsOf(info.hbmColor), (std::vector<uint32_t>{0, 0x123456, 0xFF00FE, 0}));
    plat::BITMAP part{};
    plat::GetObjectA(info.hbmColor, sizeof part, &part);
    EXPECT_NE(part.bmBits, nullptr); // a DIB section
    plat::GetObjectA(info.hbmMask, sizeof part, &part);
    // The mask has one bit a pixel, although it reads back as 0 and 0xFFFFFF.
    EXPECT_EQ(part.bmBitsPixel, 1);
    EXPECT_EQ(PixelsOf(bitmap), pixels); // the bitmap itself is untouched

    const plat::HICON icon =
        CWinUtils::CreateIconFromBitmap(nullptr, bitmap, plat::RGB(255, 0, 255));
    ASSERT_NE(icon, nullptr);
    const IconPixels parts = PartsOf(icon);
    // The finished icon must hold the same two parts that CreateIconParts gives for this bitmap
    // and key.
    EXPECT_EQ(parts.mask, PixelsOf(info.hbmMask));
    EXPECT_EQ(parts.colour, PixelsOf(info.hbmColor));
    EXPECT_EQ(CWinUtils::CreateIconFromBitmap(nullptr, nullptr, 0), nullptr);
}

// RECT has no comparison of its own. Arrays can be compared, and they print readably when a test
// fails.
std::vector<std::array<int, 4>> Corners(const std::vector<plat::RECT>& rects) {
    std::vector<std::array<int, 4>> corners;
    for (const plat::RECT& r : rects) {
        corners.push_back({r.left, r.top, r.right, r.bottom});
    }
    return corners;
}

TEST_F(IconUtils, ARegionCoversTheRunsThatDifferFromTheRawPixelValue) {
    constexpr uint32_t k = 0x0000FF;               // blue as a raw pixel, red as a COLORREF
    const std::vector<uint32_t> pixels{k, 1, 1, k, //
                                       k, 1, 1, k, //
                                       2, k, k, 2};
    const plat::HBITMAP bitmap = MakeBitmap(4, 3, pixels);
    // RGB(255, 0, 0) is 0x0000FF as a number, the same value as the blue pixels, so these are left
    // out.
    const plat::HRGN region = CWinUtils::CreateRegionFromBitmap(bitmap, plat::RGB(255, 0, 0));
    ASSERT_NE(region, nullptr);
    // Right and bottom edges are exclusive. The run from x = 1 to 3 is the same in rows 0 and 1
    // and comes back as one rectangle, while row 2 gives two of one pixel each.
    EXPECT_EQ(Corners(RectsOf(region)),
              (std::vector<std::array<int, 4>>{{1, 0, 3, 2}, {0, 2, 1, 3}, {3, 2, 4, 3}}));
    // Blue given as a COLORREF is another raw value: nothing is left out.
    const plat::HRGN whole = CWinUtils::CreateRegionFromBitmap(bitmap, plat::RGB(0, 0, 255));
    EXPECT_EQ(Corners(RectsOf(whole)), (std::vector<std::array<int, 4>>{{0, 0, 4, 3}}));
    EXPECT_EQ(CWinUtils::CreateRegionFromBitmap(nullptr, 0), nullptr);
    // All transparent: an empty region, not none.
    const plat::HBITMAP clear = MakeBitmap(2, 1, {k, k});
    const plat::HRGN empty = CWinUtils::CreateRegionFromBitmap(clear, plat::RGB(255, 0, 0));
    ASSERT_NE(empty, nullptr);
    plat::RECT box{};
    EXPECT_EQ(plat::GetRgnBox(empty, &box), plat::NULLREGION);
}

TEST_F(IconUtils, ARegionOfManyRunsIsJoinedFromItsBatches) {
    // 4001 runs on one row: two full batches and a rest.
    constexpr int kWidth = 8002;
    // The pixels start at 0, the value passed as transparent below, so the loop sets just the even
    // columns.
    std::vector<uint32_t> pixels(kWidth);
    for (int x = 0; x < kWidth; x += 2) {
        pixels[static_cast<size_t>(x)] = 0x808080;
    }
    // The last column joins the run that starts at 8000, which makes it two pixels wide. The count
    // stays at 4001.
    pixels.back() = 0x808080;
    const plat::HRGN region = CWinUtils::CreateRegionFromBitmap(MakeBitmap(kWidth, 1, pixels), 0);
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(RectsOf(region).size(), 4001u);
    // Run n starts at x = 2n, so 3998 and 4000 belong to runs 1999 and 2000, and 7998 and 8000 to
    // runs 3999 and 4000. A batch lost or shifted in the joining would show at one of these.
    for (const int x : {0, 1998, 3998, 4000, 7998, 8000, 8001}) {
        SCOPED_TRACE(x);
        EXPECT_TRUE(plat::PtInRegion(region, x, 0));
    }
    // Gaps between runs must stay open, also between the neighbours checked above.
    for (const int x : {1, 3999, 7999}) {
        SCOPED_TRACE(x);
        EXPECT_FALSE(plat::PtInRegion(region, x, 0));
    }
}

TEST_F(IconUtils, AResourceStreamReadsTheResourcesBytes) {
    const plat::HMODULE self = plat::GetModuleHandleA(nullptr);
    plat::RegisterResource(self, "LEVEL", "first", 0, std::string("\x01\x02\x03\x04\x05", 5));
    // Registered as type "LEVEL" and name "first" but asked for in other letter case, so both
    // lookups ignore case.
    VQ::IO::MemoryStream stream = CWinUtils::OpenResourceStream(self, "First", "level");
    ASSERT_TRUE(stream.IsOpen());
    EXPECT_EQ(stream.GetSize(), 5u);
    unsigned char bytes[8] = {};
    // Asks for 8 bytes of a 5-byte resource: the read stops at the end and returns the number it
    // delivered.
    EXPECT_EQ(stream.ReadBlock(bytes, sizeof bytes), 5u);
    EXPECT_EQ(bytes[4], 5);
    // A name that is not registered gives a closed stream of size 0, so callers have to check
    // IsOpen.
    const VQ::IO::MemoryStream missing = CWinUtils::OpenResourceStream(self, "second", "LEVEL");
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_EQ(missing.GetSize(), 0u);
}

} // namespace
} // namespace quarnel::test
