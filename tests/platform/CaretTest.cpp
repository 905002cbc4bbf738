#include "ControlTestSupport.h"

#include "platform/gdi.h"
#include "platform/test.h"
#include "platform/windowstate.h"

namespace plat::test {
namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;

// The pixel at (x, y) of the window's client area as the display shows it.
uint32_t Shown(HWND hwnd, int x, int y) { return PictureOf(hwnd).At(x, y); }

// A white window whose WM_PAINT looks at what the display shows meanwhile.
struct Painting {
    bool caretWhilePainting = true;
};
Painting& ThePainting() {
    static Painting painting;
    return painting;
}

LRESULT PaintingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_PAINT) {
        PAINTSTRUCT paint{};
        BeginPaint(hwnd, &paint);
        ThePainting().caretWhilePainting = Shown(hwnd, 11, 6) == kBlack;
        EndPaint(hwnd, &paint);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

class Carets : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_NE(RegisterProcClass("Painting", PaintingProc,
                                    static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))),
                  0);
        m_Window = CreateWindowExA(0, "Painting", "", WS_POPUP | WS_VISIBLE, 0, 0, 60, 40, nullptr,
                                   nullptr, nullptr, nullptr);
        Pump();
    }

    FakeClock m_Clock{0};
    HWND m_Window = nullptr;
};

TEST_F(Carets, TheCaretIsDrawnInvertedWhileItShows) {
    ASSERT_TRUE(CreateCaret(m_Window, nullptr, 2, 13));
    ASSERT_TRUE(SetCaretPos(10, 5));
    EXPECT_EQ(Shown(m_Window, 11, 6), kWhite); // made hidden
    ASSERT_TRUE(ShowCaret(m_Window));
    EXPECT_EQ(Shown(m_Window, 10, 5), kBlack);
    EXPECT_EQ(Shown(m_Window, 11, 17), kBlack);
    EXPECT_EQ(Shown(m_Window, 12, 5), kWhite);                 // two pixels wide
    EXPECT_EQ(Shown(m_Window, 10, 18), kWhite);                // thirteen high
    EXPECT_EQ(Surface(m_Window).At(10, 5) & 0xFFFFFF, kWhite); // not painted into the window

    // BeginPaint hides it until EndPaint.
    InvalidateRect(m_Window, nullptr, TRUE);
    Pump();
    EXPECT_FALSE(ThePainting().caretWhilePainting);
    EXPECT_EQ(Shown(m_Window, 11, 6), kBlack);

    ASSERT_TRUE(HideCaret(m_Window));
    EXPECT_EQ(Shown(m_Window, 11, 6), kWhite);
    ASSERT_TRUE(ShowCaret(m_Window));
    ASSERT_TRUE(DestroyCaret());
    EXPECT_EQ(Shown(m_Window, 11, 6), kWhite);
}

TEST_F(Carets, TheCaretBlinksOnItsTimer) {
    EXPECT_EQ(GetCaretBlinkTime(), 530u);
    ASSERT_TRUE(CreateCaret(m_Window, nullptr, 1, 10));
    ASSERT_TRUE(ShowCaret(m_Window));
    const auto on = [this] { return Shown(m_Window, 0, 0) == kBlack; };
    std::vector<bool> seen{on()};
    for (const uint64_t ms : {529, 1, 530, 530}) {
        AdvanceFakeClock(ms * 1000000);
        Pump();
        seen.push_back(on());
    }
    EXPECT_EQ(seen, (std::vector<bool>{true, true, false, true, false}));
    // Moving it shows it again at once, and a new blink time takes over.
    ASSERT_TRUE(SetCaretPos(0, 0));
    EXPECT_TRUE(on());
    ASSERT_TRUE(SetCaretBlinkTime(100));
    AdvanceFakeClock(100 * 1000000);
    Pump();
    EXPECT_FALSE(on());
    EXPECT_FALSE(SetCaretBlinkTime(0));
}

} // namespace
} // namespace plat::test
