#include "WindowTestSupport.h"

#include "platform/gdi.h"
#include "platform/resources.h"
#include "support/GdiTestObjects.h"

#include <cstring>
#include <string>
#include <vector>

namespace plat {
// Found by argument lookup from the comparisons below.
static bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
} // namespace plat

namespace plat::test {
namespace {

using quarnel::test::IconEntry;
using quarnel::test::IconGroup;
using quarnel::test::IconImage32;
using quarnel::test::PixelsOf;
using quarnel::test::RectsOf;

// A header of `bits` with room for a 256-entry table behind it.
struct Info {
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
};

Info HeaderOf(int width, int height, int bits) {
    Info info{};
    info.header = {sizeof(BITMAPINFOHEADER),
                   width,
                   height,
                   1,
                   static_cast<uint16_t>(bits),
                   BI_RGB,
                   0,
                   0,
                   0,
                   0,
                   0};
    return info;
}

BITMAPINFO* AsInfo(Info& info) { return reinterpret_cast<BITMAPINFO*>(&info); }

using Bitmaps = WindowTest;

TEST_F(Bitmaps, CreateBitmapTakesRowsPaddedToTwoBytesFromTheTop) {
    // 9 x 2 at 1 bit: the first row's first and ninth pixel are white.
    const unsigned char rows[] = {0x80, 0x80, 0x00, 0x00};
    const HBITMAP bitmap = CreateBitmap(9, 2, 1, 1, rows);
    ASSERT_NE(bitmap, nullptr);
    BITMAP size{};
    ASSERT_EQ(GetObjectA(bitmap, sizeof size, &size), static_cast<int>(sizeof size));
    EXPECT_EQ(size.bmWidth, 9);
    EXPECT_EQ(size.bmHeight, 2);
    EXPECT_EQ(size.bmWidthBytes, 2);
    EXPECT_EQ(size.bmBitsPixel, 1);
    EXPECT_EQ(size.bmBits, nullptr);
    std::vector<uint32_t> expected(18, 0);
    expected[0] = expected[8] = 0xFFFFFF;
    EXPECT_EQ(PixelsOf(bitmap), expected);
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_EQ(GetObjectA(bitmap, sizeof size, &size), 0);
}

TEST_F(Bitmaps, ADibSectionHandsOutItsRowsInTheOrderItsHeaderGives) {
    struct Case {
        const char* name;
        int height;
        int storedRowOfTop; // where the top row lies in memory
    };
    for (const Case c : {Case{"bottom-up", 2, 1}, Case{"top-down", -2, 0}}) {
        SCOPED_TRACE(c.name);
        Info info = HeaderOf(3, c.height, 32);
        void* bits = nullptr;
        const HBITMAP dib =
            CreateDIBSection(nullptr, AsInfo(info), DIB_RGB_COLORS, &bits, nullptr, 0);
        ASSERT_NE(dib, nullptr);
        ASSERT_NE(bits, nullptr);
        auto* rows = static_cast<uint32_t*>(bits);
        EXPECT_EQ(rows[0] | rows[5], 0u); // zeroed
        rows[c.storedRowOfTop * 3 + 1] = 0x00123456;
        const std::vector<uint32_t> expected{0, 0x123456, 0, 0, 0, 0};
        EXPECT_EQ(PixelsOf(dib), expected);
        BITMAP size{};
        GetObjectA(dib, sizeof size, &size);
        EXPECT_EQ(size.bmBits, bits);
        EXPECT_EQ(size.bmWidthBytes, 12);
        EXPECT_EQ(size.bmHeight, 2);
    }
}

TEST_F(Bitmaps, PaletteDepthsReadAndWriteThroughTheirColourTable) {
    Info info = HeaderOf(4, -1, 4);
    info.header.biClrUsed = 2;
    info.colours[0] = {0, 0, 255, 0}; // red
    info.colours[1] = {255, 0, 0, 0}; // blue
    void* bits = nullptr;
    const HBITMAP dib = CreateDIBSection(nullptr, AsInfo(info), DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(dib, nullptr);
    static_cast<unsigned char*>(bits)[0] = 0x01; // pixel 1 is entry 1
    EXPECT_EQ(PixelsOf(dib), (std::vector<uint32_t>{0xFF0000, 0x0000FF, 0xFF0000, 0xFF0000}));
    // Written colours become the nearest entry.
    const uint32_t written[4] = {0x0000F0, 0xF00000, 0x000000, 0x1010FF};
    Info source = HeaderOf(4, -1, 32);
    EXPECT_EQ(SetDIBits(nullptr, dib, 0, 1, written, AsInfo(source), DIB_RGB_COLORS), 1);
    EXPECT_EQ(static_cast<unsigned char*>(bits)[0], 0x10);
    EXPECT_EQ(static_cast<unsigned char*>(bits)[1], 0x01);
}

TEST_F(Bitmaps, RefusedShapesGiveNull) {
    struct Case {
        const char* name;
        int width;
        int height;
        int bits;
        uint32_t compression;
    };
    const Case cases[] = {
        {"no width", 0, 1, 32, BI_RGB},
        {"no height", 1, 0, 32, BI_RGB},
        {"twelve bits", 1, 1, 12, BI_RGB},
        {"two bits", 1, 1, 2, BI_RGB},
        {"bit fields", 1, 1, 32, BI_BITFIELDS},
        {"gigapixels", 65536, 65536, 32, BI_RGB},
        {"INT_MIN rows", 1, INT32_MIN, 32, BI_RGB},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Info info = HeaderOf(c.width, c.height, c.bits);
        info.header.biCompression = c.compression;
        void* bits = &info;
        EXPECT_EQ(CreateDIBSection(nullptr, AsInfo(info), DIB_RGB_COLORS, &bits, nullptr, 0),
                  nullptr);
        EXPECT_EQ(bits, nullptr);
    }
    EXPECT_EQ(CreateBitmap(65536, 65536, 1, 32, nullptr), nullptr);
    EXPECT_EQ(CreateBitmap(4, 4, 2, 1, nullptr), nullptr);
    // GetDIBits wants the bitmap's own size.
    const HBITMAP bitmap = CreateBitmap(2, 2, 1, 32, nullptr);
    std::vector<uint32_t> pixels(8);
    Info wrong = HeaderOf(2, 4, 32);
    EXPECT_EQ(GetDIBits(nullptr, bitmap, 0, 4, pixels.data(), AsInfo(wrong), DIB_RGB_COLORS), 0);
}

TEST_F(Bitmaps, CopyImageScalesAndMayDeleteTheOriginal) {
    const uint32_t rows[] = {0xFF0000, 0x00FF00}; // B G R X bytes: red, green
    const HBITMAP bitmap = CreateBitmap(2, 1, 1, 32, rows);
    const auto copy =
        static_cast<HBITMAP>(CopyImage(bitmap, IMAGE_BITMAP, 4, 2, LR_CREATEDIBSECTION));
    ASSERT_NE(copy, nullptr);
    const std::vector<uint32_t> expected{0xFF0000, 0xFF0000, 0x00FF00, 0x00FF00,
                                         0xFF0000, 0xFF0000, 0x00FF00, 0x00FF00};
    EXPECT_EQ(PixelsOf(copy), expected);
    BITMAP size{};
    GetObjectA(copy, sizeof size, &size);
    EXPECT_NE(size.bmBits, nullptr);
    const HANDLE same = CopyImage(bitmap, IMAGE_BITMAP, 0, 0, LR_COPYDELETEORG);
    EXPECT_EQ(PixelsOf(static_cast<HBITMAP>(same)), (std::vector<uint32_t>{0xFF0000, 0x00FF00}));
    EXPECT_FALSE(DeleteObject(bitmap));
}

TEST_F(Bitmaps, StretchBltCopiesFromAndIntoBitmaps) {
    const HWND window = MakeWindow(WS_POPUP, 4, 2);
    const HDC windowDc = GetDC(window);
    const unsigned char mono[] = {0x40, 0x00}; // 2 x 1: black, white
    const HBITMAP bitmap = CreateBitmap(2, 1, 1, 1, mono);
    const HDC memory = CreateCompatibleDC(windowDc);
    SelectObject(memory, bitmap);
    EXPECT_TRUE(StretchBlt(windowDc, 0, 0, 4, 2, memory, 0, 0, 2, 1, SRCCOPY));
    const SurfacePixels shown = Surface(window);
    EXPECT_EQ(shown.At(1, 1), 0xFF000000u);
    EXPECT_EQ(shown.At(2, 0), 0xFFFFFFFFu);
    // Into the bitmap: the window's left half is black, so both pixels are.
    EXPECT_TRUE(StretchBlt(memory, 0, 0, 2, 1, windowDc, 0, 0, 2, 1, SRCCOPY));
    EXPECT_EQ(PixelsOf(bitmap), (std::vector<uint32_t>{0, 0}));
    DeleteDC(memory);
    ReleaseDC(window, windowDc);
}

// --- Icons ---

using Icons = WindowTest;

HICON MakeIcon(int width, int height, bool isIcon, DWORD hotX = 0, DWORD hotY = 0) {
    const HBITMAP colour = CreateBitmap(width, height, 1, 32, nullptr);
    const HBITMAP mask = CreateBitmap(width, height, 1, 1, nullptr);
    const ICONINFO info{isIcon ? TRUE : FALSE, hotX, hotY, mask, colour};
    const HICON icon = CreateIconIndirect(&info);
    DeleteObject(colour);
    DeleteObject(mask);
    return icon;
}

TEST_F(Icons, AnIconsHotSpotIsItsCentreAndACursorKeepsItsOwn) {
    struct Case {
        const char* name;
        int width;
        int height;
        bool isIcon;
        DWORD hotX;
        DWORD hotY;
    };
    const Case cases[] = {
        {"even icon", 32, 16, true, 16, 8},
        {"odd icon", 5, 3, true, 2, 1},
        {"cursor", 8, 8, false, 1, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HICON icon = MakeIcon(c.width, c.height, c.isIcon, 1, 6);
        ASSERT_NE(icon, nullptr);
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(icon, &info));
        EXPECT_EQ(info.fIcon != FALSE, c.isIcon);
        EXPECT_EQ(info.xHotspot, c.hotX);
        EXPECT_EQ(info.yHotspot, c.hotY);
        // The parts are the caller's copies.
        EXPECT_TRUE(DeleteObject(info.hbmColor));
        EXPECT_TRUE(DeleteObject(info.hbmMask));
        ASSERT_TRUE(GetIconInfo(icon, &info));
        BITMAP size{};
        EXPECT_NE(GetObjectA(info.hbmColor, sizeof size, &size), 0);
        EXPECT_EQ(size.bmWidth, c.width);
        EXPECT_FALSE(DeleteObject(icon)); // icons go with DestroyIcon
        EXPECT_TRUE(DestroyIcon(icon));
        EXPECT_FALSE(DestroyIcon(icon));
        EXPECT_FALSE(GetIconInfo(icon, &info));
    }
    const ICONINFO noColour{TRUE, 0, 0, CreateBitmap(2, 2, 1, 1, nullptr), nullptr};
    EXPECT_EQ(CreateIconIndirect(&noColour), nullptr);
}

using IconResources = WindowResourceTest;

TEST_F(IconResources, LoadIconTakesTheImageNearestThirtyTwoPixelsAndItsMask) {
    const std::vector<uint32_t> pixels{0xFF0000, 0x00FF00, 0x0000FF, 0x123456};
    const std::vector<bool> clear{false, true, false, false};
    RegisterResource(
        m_Self, RT_ICON, MAKEINTRESOURCEA(1), 0,
        IconImage32(16, 16, std::vector<uint32_t>(256, 0xFFFFFF), std::vector<bool>(256, false)));
    RegisterResource(m_Self, RT_ICON, MAKEINTRESOURCEA(2), 0, IconImage32(2, 2, pixels, clear));
    RegisterResource(m_Self, RT_GROUP_ICON, MAKEINTRESOURCEA(106), 0,
                     IconGroup({{16, 16, 32, 1}, {32, 32, 32, 2}, {32, 32, 4, 1}}));
    const HICON icon = LoadIconA(m_Self, MAKEINTRESOURCEA(106));
    ASSERT_NE(icon, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    EXPECT_EQ(info.xHotspot, 1u);
    EXPECT_EQ(PixelsOf(info.hbmColor), pixels);
    EXPECT_EQ(PixelsOf(info.hbmMask), (std::vector<uint32_t>{0, 0xFFFFFF, 0, 0}));
    EXPECT_EQ(LoadIconA(m_Self, MAKEINTRESOURCEA(107)), nullptr);
    EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(32512)), nullptr);
}

TEST_F(IconResources, DamagedIconsGiveNullAndReadNothingOutside) {
    const std::string image =
        IconImage32(3, 2, std::vector<uint32_t>(6, 0x808080), std::vector<bool>(6, false));
    const std::string group = IconGroup({{3, 2, 32, 5}});
    struct Case {
        const char* name;
        std::string group;
        std::string image;
    };
    std::string oddHeight = image;
    oddHeight[8] = 3;
    std::string coreHeader = image;
    coreHeader[0] = 12;
    std::string manyEntries = group;
    manyEntries[4] = 9;
    std::string wrongType = group;
    wrongType[2] = 2;
    std::vector<Case> cases = {
        {"odd doubled height", group, oddHeight},
        {"core header", group, coreHeader},
        {"count beyond the directory", manyEntries, image},
        {"a cursor directory", wrongType, image},
        {"a PNG image", group, std::string("\x89PNG\r\n\x1A\n") + std::string(40, '\0')},
        {"no image", IconGroup({{3, 2, 32, 6}}), image},
        {"no entries", IconGroup({}), image},
    };
    for (size_t cut = 0; cut < group.size(); ++cut) {
        cases.push_back({"directory cut", group.substr(0, cut), image});
    }
    for (size_t cut = 0; cut < image.size(); ++cut) {
        cases.push_back({"image cut", group, image.substr(0, cut)});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RegisterResource(m_Self, RT_GROUP_ICON, MAKEINTRESOURCEA(9), 0, c.group);
        RegisterResource(m_Self, RT_ICON, MAKEINTRESOURCEA(5), 0, c.image);
        EXPECT_EQ(LoadIconA(m_Self, MAKEINTRESOURCEA(9)), nullptr);
    }
    RegisterResource(m_Self, RT_GROUP_ICON, MAKEINTRESOURCEA(9), 0, group);
    RegisterResource(m_Self, RT_ICON, MAKEINTRESOURCEA(5), 0, image);
    EXPECT_NE(LoadIconA(m_Self, MAKEINTRESOURCEA(9)), nullptr);
}

// --- Regions ---

using Regions = WindowTest;

TEST_F(Regions, CombinationsAreBandedFromTheTopAndJoinEqualBands) {
    // a: (0, 0)-(4, 4); b: (2, 2)-(6, 6).
    struct Case {
        const char* name;
        int mode;
        int type;
        std::vector<RECT> rects;
    };
    const Case cases[] = {
        {"or", RGN_OR, COMPLEXREGION, {{0, 0, 4, 2}, {0, 2, 6, 4}, {2, 4, 6, 6}}},
        {"and", RGN_AND, SIMPLEREGION, {{2, 2, 4, 4}}},
        {"diff", RGN_DIFF, COMPLEXREGION, {{0, 0, 4, 2}, {0, 2, 2, 4}}},
        {"xor", RGN_XOR, COMPLEXREGION, {{0, 0, 4, 2}, {0, 2, 2, 4}, {4, 2, 6, 4}, {2, 4, 6, 6}}},
        {"copy", RGN_COPY, SIMPLEREGION, {{0, 0, 4, 4}}},
    };
    const HRGN a = CreateRectRgn(0, 0, 4, 4);
    const HRGN b = CreateRectRgn(6, 6, 2, 2); // corners in any order
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HRGN result = CreateRectRgn(0, 0, 0, 0);
        EXPECT_EQ(CombineRgn(result, a, b, c.mode), c.type);
        EXPECT_EQ(RectsOf(result), c.rects);
    }
    // Rows of equal runs become one rectangle.
    const RGNDATAHEADER header{sizeof(RGNDATAHEADER), RDH_RECTANGLES, 3, 48, {0, 0, 3, 3}};
    const RECT rows[3] = {{0, 0, 3, 1}, {0, 1, 3, 2}, {1, 2, 2, 3}};
    std::vector<unsigned char> bytes(sizeof header + sizeof rows);
    std::memcpy(bytes.data(), &header, sizeof header);
    std::memcpy(bytes.data() + sizeof header, rows, sizeof rows);
    const HRGN joined = ExtCreateRegion(nullptr, static_cast<DWORD>(bytes.size()),
                                        reinterpret_cast<const RGNDATA*>(bytes.data()));
    EXPECT_EQ(RectsOf(joined), (std::vector<RECT>{{0, 0, 3, 2}, {1, 2, 2, 3}}));
    EXPECT_TRUE(PtInRegion(joined, 1, 2));
    EXPECT_FALSE(PtInRegion(joined, 0, 2));
    EXPECT_FALSE(PtInRegion(joined, 3, 0)); // right edges are outside
    RECT box{};
    EXPECT_EQ(GetRgnBox(joined, &box), COMPLEXREGION);
    EXPECT_EQ(box, (RECT{0, 0, 3, 3}));
}

TEST_F(Regions, RegionDataIsCheckedAgainstItsOwnLength) {
    RGNDATAHEADER header{sizeof(RGNDATAHEADER), RDH_RECTANGLES, 2, 32, {}};
    std::vector<unsigned char> bytes(sizeof header + 2 * sizeof(RECT));
    const auto make = [&](DWORD count) {
        std::memcpy(bytes.data(), &header, sizeof header);
        return ExtCreateRegion(nullptr, count, reinterpret_cast<const RGNDATA*>(bytes.data()));
    };
    EXPECT_NE(make(static_cast<DWORD>(bytes.size())), nullptr);
    EXPECT_EQ(make(static_cast<DWORD>(bytes.size() - 1)), nullptr); // one rectangle cut
    EXPECT_EQ(make(8), nullptr);                                    // the header cut
    header.nCount = 0xFFFFFFFF;
    EXPECT_EQ(make(static_cast<DWORD>(bytes.size())), nullptr);
    header = {16, RDH_RECTANGLES, 0, 0, {}};
    EXPECT_EQ(make(static_cast<DWORD>(bytes.size())), nullptr);
    const float transform[6] = {1, 0, 0, 1, 0, 0};
    header = {sizeof(RGNDATAHEADER), RDH_RECTANGLES, 0, 0, {}};
    std::memcpy(bytes.data(), &header, sizeof header);
    EXPECT_EQ(ExtCreateRegion(transform, static_cast<DWORD>(bytes.size()),
                              reinterpret_cast<const RGNDATA*>(bytes.data())),
              nullptr);
    // A buffer too small for the answer gets nothing.
    const HRGN region = CreateRectRgn(0, 0, 2, 2);
    std::vector<unsigned char> small(sizeof(RGNDATAHEADER));
    EXPECT_EQ(GetRegionData(region, static_cast<DWORD>(small.size()),
                            reinterpret_cast<RGNDATA*>(small.data())),
              0u);
    EXPECT_EQ(CombineRgn(region, region, nullptr, RGN_OR), ERROR);
    EXPECT_EQ(CombineRgn(region, region, region, 9), ERROR);
    EXPECT_TRUE(DeleteObject(region));
    EXPECT_FALSE(PtInRegion(region, 0, 0));
}

// A memory context holding a new top-down DIB section of `info`, copied 1:1
// into a window.
class DibCopies : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        RegisterRecordingClass();
        m_Window = MakeWindow(WS_POPUP, 4, 1);
        m_Dc = GetDC(m_Window);
        m_Memory = CreateCompatibleDC(m_Dc);
    }
    void TearDown() override {
        DeleteDC(m_Memory);
        ReleaseDC(m_Window, m_Dc);
        WindowTest::TearDown();
    }
    uint8_t* Select(Info& info, UINT usage) {
        void* bits = nullptr;
        m_Dib = CreateDIBSection(m_Memory, AsInfo(info), usage, &bits, nullptr, 0);
        EXPECT_NE(m_Dib, nullptr);
        m_Stock = static_cast<HBITMAP>(SelectObject(m_Memory, m_Dib));
        return static_cast<uint8_t*>(bits);
    }
    uint32_t Shown(int x) const { return Surface(m_Window).At(x, 0); }

    HWND m_Window = nullptr;
    HDC m_Dc = nullptr;
    HDC m_Memory = nullptr;
    HBITMAP m_Dib = nullptr;
    HBITMAP m_Stock = nullptr;
};

TEST_F(DibCopies, EveryDepthArrivesInItsColours) {
    struct Case {
        int bits;
        uint8_t first[4];
        uint32_t shown;
    } const cases[] = {
        {1, {0x40}, 0xFF0A141E},
        {4, {0x01}, 0xFF0A141E},
        {8, {0x00, 0x01}, 0xFF0A141E},
        {16, {0x00, 0x7C, 0x21, 0x04}, 0xFF080808},
        {24, {0, 0, 0, 0x1E}, 0xFF00001E},
        {32,
         {
             0,
             0,
             0,
             0,
         },
         0xFF000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        Info info = HeaderOf(2, -1, c.bits);
        info.colours[1] = {0x1E, 0x14, 0x0A, 0};
        uint8_t* bits = Select(info, DIB_RGB_COLORS);
        ASSERT_NE(bits, nullptr);
        std::memcpy(bits, c.first, sizeof c.first);
        ASSERT_TRUE(BitBlt(m_Dc, 0, 0, 2, 1, m_Memory, 0, 0, SRCCOPY));
        EXPECT_EQ(Shown(1), c.shown);
        SelectObject(m_Memory, m_Stock);
        DeleteObject(m_Dib);
    }
    // 5-5-5 with the fields widened: the first pixel of the 16-bit case.
    Info info = HeaderOf(1, 1, 16);
    uint8_t* bits = Select(info, DIB_RGB_COLORS);
    bits[1] = 0x7C;
    ASSERT_TRUE(BitBlt(m_Dc, 0, 0, 1, 1, m_Memory, 0, 0, SRCCOPY));
    EXPECT_EQ(Shown(0), 0xFFFF0000u);
}

TEST_F(DibCopies, CopiesAreClippedToBothSides) {
    Info info = HeaderOf(2, -1, 32);
    auto* bits = reinterpret_cast<uint32_t*>(Select(info, DIB_RGB_COLORS));
    bits[0] = 0x111111;
    bits[1] = 0x222222;
    RECT all{0, 0, 4, 1};
    FillRect(m_Dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // One column left of the source and two right of it are not there.
    ASSERT_TRUE(BitBlt(m_Dc, 0, 0, 4, 1, m_Memory, -1, 0, SRCCOPY));
    EXPECT_EQ(Shown(0), 0xFFFFFFFFu);
    EXPECT_EQ(Shown(1), 0xFF111111u);
    EXPECT_EQ(Shown(2), 0xFF222222u);
    EXPECT_EQ(Shown(3), 0xFFFFFFFFu);
    ASSERT_TRUE(BitBlt(m_Dc, 3, 0, 2, 1, m_Memory, 0, 0, SRCCOPY));
    EXPECT_EQ(Shown(3), 0xFF111111u);
}

TEST_F(DibCopies, PaletteIndicesStartBlackUntilTheTableIsSet) {
    Info info = HeaderOf(1, 1, 8);
    info.colours[1] = {0xFF, 0xFF, 0xFF, 0}; // indices, not colours: ignored
    uint8_t* bits = Select(info, DIB_PAL_COLORS);
    bits[0] = 1;
    ASSERT_TRUE(BitBlt(m_Dc, 0, 0, 1, 1, m_Memory, 0, 0, SRCCOPY));
    EXPECT_EQ(Shown(0), 0xFF000000u);
    const RGBQUAD red[4] = {{0, 0, 0xFF, 0}, {0, 0, 0xFF, 0}, {0, 0, 0xFF, 0}, {0, 0, 0xFF, 0}};
    EXPECT_EQ(SetDIBColorTable(m_Memory, 1, 1, red), 1u);
    EXPECT_EQ(SetDIBColorTable(m_Memory, 254, 4, red), 2u); // held to the table
    EXPECT_EQ(SetDIBColorTable(m_Dc, 0, 1, red), 0u);
    ASSERT_TRUE(BitBlt(m_Dc, 0, 0, 1, 1, m_Memory, 0, 0, SRCCOPY));
    EXPECT_EQ(Shown(0), 0xFFFF0000u);
}

TEST_F(DibCopies, ASelectedBitmapIsNotDeleted) {
    Info info = HeaderOf(1, 1, 24);
    Select(info, DIB_RGB_COLORS);
    BITMAP stock{};
    ASSERT_EQ(GetObjectA(m_Stock, sizeof stock, &stock), static_cast<int>(sizeof stock));
    EXPECT_EQ(stock.bmWidth, 1);
    EXPECT_EQ(stock.bmBitsPixel, 1);
    EXPECT_FALSE(DeleteObject(m_Dib));
    EXPECT_EQ(SelectObject(m_Memory, m_Stock), m_Dib);
    EXPECT_TRUE(DeleteObject(m_Dib));
}

TEST_F(DibCopies, TheScreenIsAPixelLessContextWithoutPalette) {
    const HDC screen = GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, NUMCOLORS), -1);
    EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 32);
    RECT all{0, 0, 1, 1};
    EXPECT_EQ(FillRect(screen, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))), 0);
    EXPECT_EQ(SelectObject(screen, m_Stock), nullptr);
    PALETTEENTRY system[10]{};
    EXPECT_EQ(GetSystemPaletteEntries(screen, 0, 10, system), 0u);

    struct Logical {
        WORD version;
        WORD count;
        PALETTEENTRY entries[2];
    } logical{0x300, 2, {{1, 2, 3, 0}, {4, 5, 6, PC_NOCOLLAPSE}}};
    const HPALETTE palette = CreatePalette(reinterpret_cast<const LOGPALETTE*>(&logical));
    ASSERT_NE(palette, nullptr);
    const HPALETTE first = SelectPalette(screen, palette, FALSE);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(RealizePalette(screen), 0u);
    EXPECT_EQ(SelectPalette(screen, first, FALSE), palette);
    EXPECT_TRUE(DeleteObject(palette));
    EXPECT_EQ(SelectPalette(screen, palette, FALSE), nullptr);
    logical.version = 0x200;
    EXPECT_EQ(CreatePalette(reinterpret_cast<const LOGPALETTE*>(&logical)), nullptr);
    EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
}

} // namespace
} // namespace plat::test
