/*
 * Draws into small window surfaces and compares every pixel with an expected Picture, so stray
 * pixels outside the drawn area fail as well. The fixture supplies a 40 x 30 window and its device
 * context; a test draws through the context, repeats the effect with Fill and Text, and ends in
 * ExpectSurface. Expected text comes from FontGlyph, so the text tests settle where glyphs land
 * and are cut, not how they look. The last test examines the glyphs themselves.
 */
#include "WindowTestSupport.h"

#include "platform/font8x13.h"
#include "platform/gdi.h"
#include "platform/system.h"

#include <cstring>
#include <string>

namespace plat::test {
namespace {

// Surface pixels have alpha on top, then red, green and blue. RGB(255, 0, 0) keeps red in its
// lowest byte instead, so drawing has to reorder the parts to arrive at kRed.
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kRed = 0xFFFF0000;

// The expected pixels of a surface, built next to the real one.
struct Picture {
    int width;
    int height;
    std::vector<uint32_t> pixels;

    Picture(int w, int h, uint32_t fill) : width(w), height(h), pixels(size_t(w) * h, fill) {}
    // Right and bottom are not included, so a rectangle from 20 to 20 fills nothing. Parts outside
    // the surface are left to Put to drop.
    void Fill(int left, int top, int right, int bottom, uint32_t pixel) {
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                Put(x, y, pixel);
            }
        }
    }
    void Put(int x, int y, uint32_t pixel) {
        // Without the test on x, a point left of the surface would land in the row above: at width
        // 40, (-1, 1) gives index 39.
        if (x >= 0 && y >= 0 && x < width && y < height) {
            pixels[size_t(y) * width + x] = pixel;
        }
    }
    // Glyphs at (x, y), kept inside `clip`.
    void Text(const std::string& text, int x, int y, const RECT& clip, uint32_t ink) {
        for (size_t i = 0; i < text.size(); ++i) {
            // Codes above 0x7F are negative where char is signed, so the cast keeps the index
            // within 0 to 255.
            const uint8_t* rows = FontGlyph(static_cast<unsigned char>(text[i]));
            for (int row = 0; row < kFontCellHeight; ++row) {
                for (int column = 0; column < kFontCellWidth; ++column) {
                    const int px = x + static_cast<int>(i) * kFontCellWidth + column;
                    const int py = y + row;
                    // A row is one byte with its leftmost pixel in the highest bit: column 2 is
                    // tested with 0x80 >> 2 = 0x20.
                    if ((rows[row] & (0x80 >> column)) != 0 && px >= clip.left && px < clip.right &&
                        py >= clip.top && py < clip.bottom) {
                        Put(px, py, ink);
                    }
                }
            }
        }
    }
};

void ExpectSurface(HWND hwnd, const Picture& expected) {
    const SurfacePixels actual = Surface(hwnd);
    // The sizes must agree before the loop, which walks the expected size and reads the actual
    // surface with it.
    ASSERT_EQ(actual.width, expected.width);
    ASSERT_EQ(actual.height, expected.height);
    for (int y = 0; y < expected.height; ++y) {
        for (int x = 0; x < expected.width; ++x) {
            if (actual.At(x, y) != expected.pixels[size_t(y) * expected.width + x]) {
                ADD_FAILURE() << "first difference at (" << x << ", " << y << ")";
                // Stops at the first difference, as a wrong fill could otherwise report up to 1200
                // pixels.
                return;
            }
        }
    }
}

class Gdi : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        m_Window = MakeWindow(WS_POPUP, kWidth, kHeight);
        ASSERT_NE(m_Window, nullptr);
        m_Dc = GetDC(m_Window);
        ASSERT_NE(m_Dc, nullptr);
    }
    void TearDown() override {
        ReleaseDC(m_Window, m_Dc);
        WindowTest::TearDown();
    }

    static constexpr int kWidth = 40;
    static constexpr int kHeight = 30;
    HWND m_Window = nullptr;
    HDC m_Dc = nullptr;
};

TEST_F(Gdi, FillRectCoversExactlyItsRectangle) {
    const HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    // One rectangle lies inside, one hangs over the left and bottom edges so that only columns 0
    // and 1 of rows 28 and 29 remain, and one is empty. The empty one still counts as a success.
    const RECT rects[] = {{3, 4, 10, 6}, {-5, 28, 2, 100}, {20, 20, 20, 25}};
    Picture expected(kWidth, kHeight, kBlack);
    for (const RECT& r : rects) {
        EXPECT_NE(FillRect(m_Dc, &r, red), 0);
        expected.Fill(r.left, r.top, r.right, r.bottom, kRed);
    }
    ExpectSurface(m_Window, expected);
    EXPECT_TRUE(DeleteObject(red));
    const RECT all{0, 0, kWidth, kHeight};
    EXPECT_EQ(FillRect(m_Dc, &all, red), 0); // deleted
    // A system colour index + 1 stands for its colour.
    EXPECT_NE(FillRect(m_Dc, &all, reinterpret_cast<HBRUSH>(uintptr_t{COLOR_WINDOW + 1})), 0);
    ExpectSurface(m_Window, Picture(kWidth, kHeight, kWhite));
}

TEST_F(Gdi, SingleLineTextStartsAtTheLeftEdgeAndStaysInItsRectangle) {
    SetTextColor(m_Dc, RGB(255, 255, 255));
    SetBkMode(m_Dc, TRANSPARENT);
    SelectObject(m_Dc, GetStockObject(DEFAULT_GUI_FONT));
    struct Case {
        const char* name;
        const char* text;
        RECT rect;
        UINT format;
        int x; // where the first glyph starts
        int y;
    };
    // Cells are 8 x 13. "ab" is 16 wide, so it starts at (40 - 16) / 2 = 12 and (29 - 13) / 2 = 8.
    // "Wide!" has 17 columns and 8 rows to itself: two glyphs, one column of the third, and no
    // lower parts.
    const Case cases[] = {
        {"left edge", "Hi", {5, 2, 30, 20}, DT_SINGLELINE | DT_LEFT, 5, 2},
        {"cut on the right", "Wide!", {3, 1, 20, 9}, DT_SINGLELINE, 3, 1},
        {"centred", "ab", {0, 0, 40, 29}, DT_SINGLELINE | DT_CENTER | DT_VCENTER, 12, 8},
        {"no glyph: a hollow box", "\x01\xE4", {0, 0, 40, 30}, DT_SINGLELINE, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RECT all{0, 0, kWidth, kHeight};
        FillRect(m_Dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        // The call takes a rectangle it may change, so it gets a copy, and the expected picture is
        // clipped by the original.
        RECT rect = c.rect;
        // The result is the full line height, even where the rectangle shows only part of it.
        EXPECT_EQ(DrawTextA(m_Dc, c.text, -1, &rect, c.format), kFontCellHeight);
        Picture expected(kWidth, kHeight, kBlack);
        expected.Text(c.text, c.x, c.y, c.rect, kWhite);
        ExpectSurface(m_Window, expected);
    }
}

TEST_F(Gdi, OpaqueTextFillsItsCellsWithTheBackgroundColour) {
    SetTextColor(m_Dc, RGB(0, 0, 0));
    SetBkColor(m_Dc, RGB(255, 0, 0));
    // The mode returned is the one in force before, so a new context starts out opaque.
    EXPECT_EQ(SetBkMode(m_Dc, OPAQUE), OPAQUE);
    RECT rect{2, 3, 40, 30};
    // The count of 1 limits the text to "x". Only that glyph's cell gets the background colour,
    // not the rest of the rectangle.
    EXPECT_EQ(DrawTextA(m_Dc, "xy", 1, &rect, DT_LEFT), kFontCellHeight);
    Picture expected(kWidth, kHeight, kBlack);
    expected.Fill(2, 3, 2 + kFontCellWidth, 3 + kFontCellHeight, kRed);
    expected.Text("x", 2, 3, rect, kBlack);
    ExpectSurface(m_Window, expected);
}

TEST_F(Gdi, MultiLineTextBreaksAtLineFeeds) {
    SetTextColor(m_Dc, RGB(255, 255, 255));
    SetBkMode(m_Dc, TRANSPARENT);
    RECT rect{0, 1, 40, 30};
    // The carriage return takes up no cell and the line feed starts the next line, so the height
    // is 2 * 13 = 26.
    EXPECT_EQ(DrawTextA(m_Dc, "ab\r\nc", -1, &rect, DT_LEFT), 2 * kFontCellHeight);
    Picture expected(kWidth, kHeight, kBlack);
    expected.Text("ab", 0, 1, rect, kWhite);
    expected.Text("c", 0, 1 + kFontCellHeight, rect, kWhite);
    ExpectSurface(m_Window, expected);
}

TEST_F(Gdi, BeginPaintErasesWithTheClassBrushAndValidates) {
    // The class can only be replaced once its window is gone. The new window and context go into
    // the same members, so TearDown releases these and not the old ones.
    ReleaseDC(m_Window, m_Dc);
    DestroyWindow(m_Window);
    ASSERT_TRUE(UnregisterClassA(kTestClass, nullptr));
    ASSERT_NE(RegisterRecordingClass(static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))), 0);
    m_Window = MakeWindow(WS_POPUP | WS_VISIBLE, kWidth, kHeight);
    m_Dc = GetDC(m_Window);
    TheRecording().Clear();

    PAINTSTRUCT paint{};
    const HDC hdc = BeginPaint(m_Window, &paint);
    ASSERT_NE(hdc, nullptr);
    // BeginPaint has already had the background erased through WM_ERASEBKGND, so nothing is left
    // for the painter to erase.
    EXPECT_FALSE(paint.fErase);
    EXPECT_EQ(paint.rcPaint.right, kWidth);
    EXPECT_EQ(paint.rcPaint.bottom, kHeight);
    ASSERT_EQ(TheRecording().Messages(), std::vector<UINT>{WM_ERASEBKGND});
    EXPECT_EQ(TheRecording().seen[0].wParam, reinterpret_cast<WPARAM>(hdc));
    EXPECT_TRUE(EndPaint(m_Window, &paint));
    ExpectSurface(m_Window, Picture(kWidth, kHeight, kWhite));
    MSG msg{};
    // BeginPaint has validated the window, so no further WM_PAINT is due.
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));

    // Without an erase pending, nothing is erased; a partial validation
    // leaves the window to be painted.
    const RECT part{0, 0, 5, 5};
    InvalidateRect(m_Window, nullptr, FALSE);
    ValidateRect(m_Window, &part);
    TheRecording().Clear();
    EXPECT_TRUE(UpdateWindow(m_Window));
    EXPECT_EQ(TheRecording().Messages(), std::vector<UINT>{WM_PAINT});
}

TEST_F(Gdi, StretchBltScalesBetweenSurfaces) {
    const HWND source = MakeWindow(WS_POPUP, 2, 2);
    const HDC sourceDc = GetDC(source);
    const HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    const RECT corner{1, 0, 2, 1};
    FillRect(sourceDc, &corner, red);
    EXPECT_EQ(SetStretchBltMode(m_Dc, COLORONCOLOR), BLACKONWHITE);
    EXPECT_TRUE(StretchBlt(m_Dc, 10, 10, 4, 4, sourceDc, 0, 0, 2, 2, SRCCOPY));
    Picture expected(kWidth, kHeight, kBlack);
    // Each source pixel becomes a 2 x 2 block. The red one at column 1, row 0 covers columns 12
    // and 13 of rows 10 and 11, and the three black ones do not show on black.
    expected.Fill(12, 10, 14, 12, kRed);
    ExpectSurface(m_Window, expected);
    // A raster code other than SRCCOPY is refused.
    EXPECT_FALSE(StretchBlt(m_Dc, 0, 0, 4, 4, sourceDc, 0, 0, 2, 2, 0x00EE0086));
    // The splash's bitmap path finds nothing to draw.
    EXPECT_EQ(LoadBitmapA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(1)), nullptr);
    const HDC memory = CreateCompatibleDC(m_Dc);
    BITMAP bitmap{};
    EXPECT_EQ(GetObjectA(nullptr, sizeof bitmap, &bitmap), 0);
    // A new memory context holds a black 1 x 1 stock bitmap.
    EXPECT_TRUE(StretchBlt(m_Dc, 0, 0, 1, 1, memory, 0, 0, 1, 1, SRCCOPY));
    EXPECT_EQ(Surface(m_Window).At(0, 0), kBlack);
    EXPECT_TRUE(DeleteDC(memory));
    ReleaseDC(source, sourceDc);
}

TEST_F(Gdi, EveryPrintableCodeHasItsOwnGlyphInsideTheCell) {
    std::vector<std::vector<uint8_t>> seen;
    const uint8_t* box = FontGlyph(0x7F);
    for (int code = 32; code < 127; ++code) {
        SCOPED_TRACE(code);
        const uint8_t* rows = FontGlyph(static_cast<unsigned char>(code));
        const std::vector<uint8_t> glyph(rows, rows + kFontCellHeight);
        // Compares with all glyphs before it, so two codes that look the same are caught at the
        // second one.
        EXPECT_EQ(std::find(seen.begin(), seen.end(), glyph), seen.end());
        EXPECT_NE(std::memcmp(rows, box, kFontCellHeight), 0);
        EXPECT_EQ(glyph.front(), 0); // the top row separates lines
        seen.push_back(glyph);
    }
    // The first glyph is that of code 32, the space, whose rows must all be empty. As the glyphs
    // all differ, no other code can be blank.
    EXPECT_EQ(std::count(seen.front().begin(), seen.front().end(), 0), kFontCellHeight);
}

} // namespace
} // namespace plat::test
