/*
 * Drives a window's scroll bars with injected mouse input and compares the scroll messages the
 * window receives. The window procedure appends each message to one shared list, which the tests
 * clear before an action and read after Pump has handled it. A fake clock makes the times exact,
 * so the repeats of a held arrow can be checked to the millisecond. Other cases set ranges, pages
 * and positions directly and look at what the bar keeps and whether it shows.
 */
#include "ControlTestSupport.h"

#include "platform/clock.h"
#include "platform/system.h"
#include "platform/test.h"
#include "platform/windowstate.h"

#include <vector>

namespace plat::test {
namespace {

// What a window's WM_VSCROLL or WM_HSCROLL said, and when.
struct Scroll {
    WORD code;
    WORD position;
    DWORD time;
    UINT message = WM_VSCROLL;
    // Compares the time as well, which is why lists of expected codes are held against Codes() and
    // not against Scrolls().
    bool operator==(const Scroll&) const = default;
};

// Lives outside the fixture because the window procedure, a plain function, has to reach it too.
std::vector<Scroll>& Scrolls() {
    static std::vector<Scroll> scrolls;
    return scrolls;
}

// The fourth line down lets go of the held button.
LRESULT ScrollingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_VSCROLL || msg == WM_HSCROLL) {
        Scrolls().push_back({LOWORD(wParam), HIWORD(wParam), GetTickCount(), msg});
        // The count covers messages of both bars since the last clear. Letting go here, from
        // within the fourth message, is what ends the repeating; the test itself sends no release.
        if (msg == WM_VSCROLL && LOWORD(wParam) == SB_LINEDOWN && Scrolls().size() == 4) {
            InjectButton(hwnd, MouseButton::Left, false, 92, 92);
        }
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// A window of 100 x 100 pixels whose vertical bar scrolls 0 to 100 by
// pages of 10: the bar takes 16 pixels of its width, its arrows 16 of the
// bar's height, and the thumb is 8 high. Time stands still but for the
// waits for timers.
class ScrollBars : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_NE(RegisterProcClass("Scrolling", ScrollingProc), 0);
        // A popup without a border has no frame, so the mouse positions used below count from the
        // window's own corner.
        m_Window = CreateWindowExA(0, "Scrolling", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100,
                                   nullptr, nullptr, nullptr, nullptr);
        // Both ends count, so there are 101 positions, and the last page of 10 starts at 100 - 10
        // + 1 = 91.
        const SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 100, 10, 0, 0};
        SetScrollInfo(m_Window, SB_VERT, &info, TRUE);
        Pump();
        // Drops whatever the setup itself caused, so that the counts start at zero.
        Scrolls().clear();
    }

    // Returns a copy with the times set to 0, for tests that care about codes and positions only.
    std::vector<Scroll> Codes() const {
        std::vector<Scroll> codes = Scrolls();
        for (Scroll& scroll : codes) {
            scroll.time = 0;
        }
        return codes;
    }

    // Built before SetUp runs, so the window already starts on the fake time.
    FakeClock m_Clock{0};
    HWND m_Window = nullptr;
};

TEST_F(ScrollBars, InfoIsKeptWithinTheRangeAndShowsTheBarWhileItCanScroll) {
    RECT client{};
    GetClientRect(m_Window, &client);
    EXPECT_EQ(client.right, 100 - GetSystemMetrics(SM_CXVSCROLL));
    struct Case {
        const char* name;
        SCROLLINFO set;
        int position;
        UINT page;
        bool shown;
    };
    // The cases build on each other and their order matters: each sets only the fields its mask
    // names and keeps the rest. A page of 200 is cut to the 101 positions of the range 0 to 100,
    // which leaves nothing to scroll.
    const Case cases[] = {
        {"the last page ends at the maximum",
         {sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, 95, 0},
         91,
         10,
         true},
        {"below the minimum", {sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, -3, 0}, 0, 10, true},
        {"a page as large as the range cannot scroll",
         {sizeof(SCROLLINFO), SIF_PAGE, 0, 0, 200, 0, 0},
         0,
         101,
         false},
        {"unless the bar is to stay, disabled",
         {sizeof(SCROLLINFO), SIF_PAGE | SIF_DISABLENOSCROLL, 0, 0, 200, 0, 0},
         0,
         101,
         true},
        {"a range again", {sizeof(SCROLLINFO), SIF_ALL, 10, 20, 0, 15, 0}, 15, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The call returns the position after it was brought into range, so asking for 95 gives
        // 91.
        EXPECT_EQ(SetScrollInfo(m_Window, SB_VERT, &c.set, TRUE), c.position);
        SCROLLINFO got{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
        ASSERT_TRUE(GetScrollInfo(m_Window, SB_VERT, &got));
        EXPECT_EQ(got.nPos, c.position);
        EXPECT_EQ(got.nPage, c.page);
        EXPECT_EQ((GetWindowLongA(m_Window, GWL_STYLE) & WS_VSCROLL) != 0, c.shown);
    }
    EXPECT_FALSE(GetScrollInfo(m_Window, 9, nullptr));
}

TEST_F(ScrollBars, TheMouseScrollsByLinePageAndThumb) {
    struct Case {
        const char* name;
        void (*mouse)(HWND);
        std::vector<Scroll> codes;
    };
    // No case stores a new position, so the thumb starts at the top, pixels 16 to 23, each time.
    // At x = 92 the clicks fall in the bar, which begins at 84; y = 50 lies between the thumb and
    // the down arrow at 84.
    const Case cases[] = {
        {"the up arrow",
         [](HWND h) { Click(h, 92, 8); },
         {{SB_LINEUP, 0, 0}, {SB_ENDSCROLL, 0, 0}}},
        {"the down arrow",
         [](HWND h) { Click(h, 92, 92); },
         {{SB_LINEDOWN, 0, 0}, {SB_ENDSCROLL, 0, 0}}},
        {"below the thumb",
         [](HWND h) { Click(h, 92, 50); },
         {{SB_PAGEDOWN, 0, 0}, {SB_ENDSCROLL, 0, 0}}},
        // The thumb's top moves from 16 to 56 of a track of 60 pixels it
        // can move in: 40 / 60 of the 91 positions.
        {"the thumb dragged",
         [](HWND h) {
             // The press is 4 pixels into the thumb and that distance is kept, so moving to 60
             // puts the top at 56. 40 / 60 of 91 is 60.67, which gives 61.
             InjectButton(h, MouseButton::Left, true, 92, 20);
             InjectMotion(h, 92, 60);
             InjectButton(h, MouseButton::Left, false, 92, 60);
         },
         {{SB_THUMBTRACK, 61, 0}, {SB_THUMBPOSITION, 61, 0}, {SB_ENDSCROLL, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scrolls().clear();
        c.mouse(m_Window);
        Pump();
        EXPECT_EQ(Codes(), c.codes);
    }
    // A disabled arrow does nothing.
    Scrolls().clear();
    // For a vertical bar this flag means the down arrow.
    EnableScrollBar(m_Window, SB_VERT, ESB_DISABLE_RIGHT);
    Click(m_Window, 92, 92);
    Pump();
    EXPECT_TRUE(Scrolls().empty());
}

TEST_F(ScrollBars, TheBottomBarScrollsSidewaysBesideTheSideBar) {
    const SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 100, 10, 0, 0};
    // The window was made without a bottom bar; giving it a range that can scroll brings the bar
    // up.
    SetScrollInfo(m_Window, SB_HORZ, &info, TRUE);
    RECT client{};
    GetClientRect(m_Window, &client);
    EXPECT_EQ(client.right, 100 - GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_EQ(client.bottom, 100 - GetSystemMetrics(SM_CYHSCROLL));
    // Both bars end at the corner square between them, 84 pixels on.
    struct Case {
        const char* name;
        POINT at;
        std::vector<Scroll> codes;
    };
    // Each bar is now 84 pixels long, so its far arrow covers 68 to 83 and 76 is inside it. The
    // point (92, 92), which was the down arrow with one bar, now belongs to neither.
    const Case cases[] = {
        {"the left arrow",
         {8, 92},
         {{SB_LINELEFT, 0, 0, WM_HSCROLL}, {SB_ENDSCROLL, 0, 0, WM_HSCROLL}}},
        {"the right arrow",
         {76, 92},
         {{SB_LINERIGHT, 0, 0, WM_HSCROLL}, {SB_ENDSCROLL, 0, 0, WM_HSCROLL}}},
        {"right of the thumb",
         {50, 92},
         {{SB_PAGERIGHT, 0, 0, WM_HSCROLL}, {SB_ENDSCROLL, 0, 0, WM_HSCROLL}}},
        {"the side bar's down arrow, above the corner",
         {92, 76},
         {{SB_LINEDOWN, 0, 0}, {SB_ENDSCROLL, 0, 0}}},
        {"the corner", {92, 92}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scrolls().clear();
        Click(m_Window, c.at.x, c.at.y);
        Pump();
        EXPECT_EQ(Codes(), c.codes);
    }
}

TEST_F(ScrollBars, AHeldArrowRepeatsOnTheTimer) {
    InjectButton(m_Window, MouseButton::Left, true, 92, 92);
    Pump(); // the window lets go at the fourth line
    ASSERT_EQ(Scrolls().size(), 5u);
    std::vector<DWORD> after;
    for (const Scroll& scroll : Scrolls()) {
        after.push_back(scroll.time - Scrolls().front().time);
    }
    // The first line comes at once, the second after 400 ms and the next ones 100 ms apart. The
    // release falls into the fourth, so the end has the same time, 600.
    EXPECT_EQ(after, (std::vector<DWORD>{0, 400, 500, 600, 600}));
    EXPECT_EQ(Scrolls().back().code, SB_ENDSCROLL);
}

} // namespace
} // namespace plat::test
