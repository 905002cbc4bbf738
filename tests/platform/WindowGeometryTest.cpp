/*
 * Tests where windows lie and how large they are: the frame around a client area, moves and sizes,
 * children inside parents, style bits, and changes refused because they do not fit the memory
 * bound. A test typically makes a window, clears the recording, makes one change and compares the
 * rectangles and recorded messages with numbers worked out by hand. Refusals are read from the
 * return value, GetLastError and captured stderr, so the capture has to start before the calls it
 * covers.
 */
#include "WindowTestSupport.h"

#include "platform/focus.h"
#include "platform/gl.h"
#include "platform/menu.h"
#include "platform/system.h"
#include "platform/test.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

namespace plat::test {
namespace {

using WindowGeometry = WindowTest;

// Goes both ways: the outer rectangle is worked out from a client area of 640 x 480, then a window
// of that outer size must come out with the same client area.
TEST_F(WindowGeometry, FrameMetricsRoundTripTheClientSize) {
    struct Case {
        const char* name;
        DWORD style;
        BOOL menu;
        RECT adjusted;
    };
    // The numbers are the frame's share on each side. A thin border takes 1 and a caption 20 more
    // at the top, which gives -21; the frame's style takes 4 on each side, so its top is -24, and
    // a menu adds another 20 to make -44.
    const Case cases[] = {
        {"the frame's style", 0x10CC0000, FALSE, {-4, -24, 644, 484}},
        {"with a menu", 0x10CC0000, TRUE, {-4, -44, 644, 484}},
        {"caption only", WS_CAPTION, FALSE, {-1, -21, 641, 481}},
        {"thin border", WS_BORDER, FALSE, {-1, -1, 641, 481}},
        {"borderless", WS_POPUP, FALSE, {0, 0, 640, 480}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RECT rect{0, 0, 640, 480};
        // The extended style adds nothing to the frame here: the window below is made with
        // extended style 0 and must still reach the same client size.
        ASSERT_TRUE(AdjustWindowRectEx(&rect, c.style, c.menu, WS_EX_WINDOWEDGE));
        EXPECT_EQ(rect.left, c.adjusted.left);
        EXPECT_EQ(rect.top, c.adjusted.top);
        EXPECT_EQ(rect.right, c.adjusted.right);
        EXPECT_EQ(rect.bottom, c.adjusted.bottom);
        if (c.menu) {
            continue; // windows have no menu bars
        }
        const HWND hwnd =
            CreateWindowExA(0, kTestClass, "Quarnel", c.style, 0, 0, rect.right - rect.left,
                            rect.bottom - rect.top, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(hwnd, nullptr);
        RECT client{};
        ASSERT_TRUE(GetClientRect(hwnd, &client));
        EXPECT_EQ(client.left, 0);
        EXPECT_EQ(client.top, 0);
        EXPECT_EQ(client.right, 640);
        EXPECT_EQ(client.bottom, 480);
        RECT outer{};
        ASSERT_TRUE(GetWindowRect(hwnd, &outer));
        EXPECT_EQ(outer.right - outer.left, rect.right - rect.left);
        EXPECT_EQ(outer.bottom - outer.top, rect.bottom - rect.top);
        DestroyWindow(hwnd);
    }
}

// What the frame does on WM_CREATE: centre the window on the screen.
LRESULT CentringProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_CREATE) {
        RECT outer{};
        GetWindowRect(hwnd, &outer);
        // Halves what the screen leaves beside the outer size, because SetWindowPos places the
        // outer corner. On 800 x 600 a window of 648 x 508 goes to 76, 46. The zero size passed
        // below is ignored under SWP_NOSIZE.
        const int x = (GetSystemMetrics(SM_CXSCREEN) - (outer.right - outer.left)) / 2;
        const int y = (GetSystemMetrics(SM_CYSCREEN) - (outer.bottom - outer.top)) / 2;
        SetWindowPos(hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    return RecordingProc(hwnd, msg, wParam, lParam);
}

TEST_F(WindowGeometry, CentringInCreateMovesTheWindowBeforeItIsShown) {
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024); // the offscreen display
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
    SetScreenSize(800, 600);
    // The procedure has to belong to the class, because WM_CREATE arrives inside CreateWindowExA,
    // before the caller has a handle whose procedure it could replace. The name must be free
    // before it can be registered again.
    ASSERT_TRUE(UnregisterClassA(kTestClass, nullptr));
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = CentringProc;
    wc.lpszClassName = kTestClass;
    ASSERT_NE(RegisterClassExA(&wc), 0);

    // MakeWindow takes the client size, so 640 x 480 becomes the 648 x 508 used in the sums below.
    const HWND hwnd = MakeWindow(0x10CC0000, 640, 480);
    ASSERT_NE(hwnd, nullptr);
    RECT outer{};
    GetWindowRect(hwnd, &outer);
    EXPECT_EQ(outer.left, (800 - 648) / 2);
    EXPECT_EQ(outer.top, (600 - 508) / 2);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    EXPECT_EQ(origin.x, outer.left + 4);
    EXPECT_EQ(origin.y, outer.top + 24);
    POINT back = origin;
    ScreenToClient(hwnd, &back);
    EXPECT_EQ(back.x, 0);
    EXPECT_EQ(back.y, 0);
    // The move came inside WM_CREATE; WM_MOVE after creation reports the new place.
    const std::vector<Seen>& seen = TheRecording().seen;
    ASSERT_FALSE(seen.empty());
    for (const Seen& s : seen) {
        // WM_MOVE carries the client area's corner in screen coordinates, here 76 + 4 = 80 and 46
        // + 24 = 70, not the outer corner.
        if (s.msg == WM_MOVE) {
            EXPECT_EQ(GET_X_LPARAM(s.lParam), origin.x);
            EXPECT_EQ(GET_Y_LPARAM(s.lParam), origin.y);
        }
    }
}

TEST_F(WindowGeometry, MovingAndSizingAnnounceOnlyWhatChanged) {
    const HWND hwnd = MakeWindow(WS_CAPTION, 100, 80);
    TheRecording().Clear();
    ASSERT_TRUE(SetWindowPos(hwnd, nullptr, 30, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER));
    EXPECT_EQ(TheRecording().Messages(), std::vector<UINT>{WM_MOVE});
    TheRecording().Clear();
    // The place is the one the window already has, so only the size may be announced.
    ASSERT_TRUE(MoveWindow(hwnd, 30, 40, 202, 122, FALSE));
    ASSERT_EQ(TheRecording().Messages(), std::vector<UINT>{WM_SIZE});
    // WM_SIZE packs the client width in the low 16 bits and the height above them. The outer 202
    // loses 1 on each side to give 200; the outer 122 loses 21 at the top and 1 at the bottom to
    // give 100.
    EXPECT_EQ(TheRecording().seen[0].lParam, 200 | 100 << 16);
}

TEST_F(WindowGeometry, ChildWindowsSitInTheirParentsClientArea) {
    const HWND parent = MakeWindow(WS_CAPTION, 200, 100);
    SetWindowPos(parent, nullptr, 50, 60, 0, 0, SWP_NOSIZE);
    // For a child window the menu argument is its number, read back through GWLP_ID. The 32 x 22
    // is the outer size, so the border of 1 on each side leaves a client area of 30 x 20.
    const HWND child =
        CreateWindowExA(0, kTestClass, "", WS_CHILD | WS_BORDER, 10, 20, 32, 22, parent,
                        reinterpret_cast<HMENU>(uintptr_t{7}), nullptr, nullptr);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(GetWindowLongPtrA(child, GWLP_ID), 7);
    RECT outer{};
    GetWindowRect(child, &outer);
    // The sum is the parent's corner, the parent's frame and the child's own place: 61 across and
    // 101 down.
    EXPECT_EQ(outer.left, 50 + 1 + 10);
    EXPECT_EQ(outer.top, 60 + 21 + 20);
    EXPECT_EQ(outer.right - outer.left, 32);
    RECT client{};
    GetClientRect(child, &client);
    EXPECT_EQ(client.right, 30);
    EXPECT_EQ(client.bottom, 20);
    // A child needs a live parent.
    EXPECT_EQ(CreateWindowExA(0, kTestClass, "", WS_CHILD, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                              nullptr),
              nullptr);
}

TEST_F(WindowGeometry, StyleChangesKeepVisibilityToShowWindow) {
    const HWND hwnd = MakeWindow(WS_CAPTION);
    EXPECT_EQ(GetWindowLongA(hwnd, GWL_STYLE), static_cast<LONG>(WS_CAPTION));
    // WS_VISIBLE is dropped from the new style while WS_THICKFRAME is taken, so the style read
    // back is not the one passed in.
    SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>(WS_CAPTION | WS_VISIBLE | WS_THICKFRAME));
    EXPECT_FALSE(IsWindowVisible(hwnd));
    EXPECT_EQ(GetWindowLongA(hwnd, GWL_STYLE), static_cast<LONG>(WS_CAPTION | WS_THICKFRAME));
    TheRecording().Clear();
    // ShowWindow returns whether the window was visible before the call, so FALSE is the right
    // answer although the window now appears.
    EXPECT_FALSE(ShowWindow(hwnd, SW_SHOW));
    EXPECT_TRUE(IsWindowVisible(hwnd));
    EXPECT_EQ(TheRecording().Messages(),
              (std::vector<UINT>{WM_SHOWWINDOW, WM_ACTIVATE, WM_SETFOCUS}));
    EXPECT_NE(GetWindowLongA(hwnd, GWL_STYLE) & static_cast<LONG>(WS_VISIBLE), 0);
    // A procedure's address is wider than a LONG, so this index is refused. Zero could also be a
    // stored value, which is why the last error is checked as well.
    EXPECT_EQ(GetWindowLongA(hwnd, GWLP_WNDPROC), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
}

// A size that does not fit what the windows may hold together is not
// taken, however it is asked for: the window keeps its place, its client
// area and its surface, and a drag of the frame to that size is put back
// on the display. One line tells of each size refused, however often it is
// asked. A size that fits is taken afterwards.
TEST_F(WindowGeometry, ASizeBeyondTheMemoryBoundKeepsTheOldOne) {
    // Room for these windows, not for one of 3,000 x 3,000 pixels.
    SetWindowMemoryBound(uint64_t{8} << 20);
    // The bound is 8,388,608 bytes. At four bytes a pixel, 3,000 x 3,000 needs 36,000,000 and
    // 2,500 x 2,500 needs 25,000,000, while the 120 x 90 at the end needs 43,200.
    const HWND top = MakeWindow(WS_POPUP | WS_VISIBLE, 100, 80);
    const HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, 100, 80, top);
    ASSERT_NE(child, nullptr);
    DrainQueue();
    RECT places[2] = {};
    GetWindowRect(top, &places[0]);
    GetWindowRect(child, &places[1]);
    // Client area, surface and place are checked separately, since a refusal that came too late
    // could have changed one and not the others. Neither window has a frame, so its client size is
    // also its outer size.
    const auto keepsItsSize = [&](HWND hwnd) {
        RECT client{};
        GetClientRect(hwnd, &client);
        EXPECT_EQ(client.right, 100);
        EXPECT_EQ(client.bottom, 80);
        EXPECT_EQ(Surface(hwnd).width, 100);
        EXPECT_EQ(Surface(hwnd).height, 80);
        RECT place{};
        GetWindowRect(hwnd, &place);
        const RECT& was = places[hwnd == top ? 0 : 1];
        EXPECT_EQ(place.left, was.left);
        EXPECT_EQ(place.top, was.top);
        EXPECT_EQ(place.right, was.right);
    };
    // Lines already told are not told again, so what was said earlier is forgotten before lines
    // are counted.
    ForgetDiagnostics();
    ::testing::internal::CaptureStderr();
    TheRecording().Clear();
    for (const HWND hwnd : {top, child}) {
        SCOPED_TRACE(hwnd == top ? "top-level" : "child");
        EXPECT_FALSE(SetWindowPos(hwnd, nullptr, 0, 0, 3000, 3000, SWP_NOMOVE | SWP_NOZORDER));
        EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
        // This asks for a new place as well, and the refusal must drop both: the window may not
        // move to 5, 5 at its old size.
        EXPECT_FALSE(MoveWindow(hwnd, 5, 5, 3000, 3000, TRUE));
        EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
        keepsItsSize(hwnd);
    }
    // The display hands in a size of its own: a drag of the frame. The
    // display window is put back to the size kept.
    ASSERT_TRUE(InjectResize(top, 3000, 3000));
    // Drained so that the injected size has been worked through before the checks look at its
    // outcome.
    DrainQueue();
    keepsItsSize(top);
    EXPECT_EQ(DrawableSize(top).cx, 100);
    // Another size refused is told as well, once.
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(SetWindowPos(top, nullptr, 0, 0, 2500, 2500, SWP_NOMOVE | SWP_NOZORDER));
    }
    keepsItsSize(top);
    const std::vector<UINT> seen = TheRecording().Messages();
    EXPECT_EQ(std::count(seen.begin(), seen.end(), WM_SIZE), 0);
    const std::string said = ::testing::internal::GetCapturedStderr();
    // Seven sizes were refused: two calls on each window, the drag, and the two calls in the loop.
    // The repeats are silent, so only three lines come out.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 3) << said;
    EXPECT_NE(said.find("no memory for a client area of 3000 x 3000"), std::string::npos) << said;
    EXPECT_NE(said.find("SetWindowPos: no memory for a client area of 2500 x 2500"),
              std::string::npos)
        << said;

    ASSERT_TRUE(SetWindowPos(top, nullptr, 0, 0, 120, 90, SWP_NOMOVE | SWP_NOZORDER));
    EXPECT_EQ(Surface(top).width, 120);
}

// Taking away the menu bar or a scroll bar gives the client area more
// room; where that does not fit the memory bound the call fails and the
// window keeps its frame, its place and its client area, as a refused
// SetWindowPos does. With room it takes them away.
TEST_F(WindowGeometry, AFrameChangeBeyondTheMemoryBoundChangesNothing) {
    const HWND top = MakeWindow(WS_POPUP | WS_VISIBLE | WS_VSCROLL, 100, 80);
    const HWND child = MakeWindow(WS_CHILD | WS_VISIBLE | WS_VSCROLL, 60, 40, top);
    const HMENU menu = CreateMenu();
    ASSERT_TRUE(AppendMenuA(menu, MF_STRING, 1, "File"));
    ASSERT_TRUE(SetMenu(top, menu));
    DrainQueue();
    struct Frame {
        RECT place;
        RECT client;
        LONG style;
    };
    const auto frameOf = [](HWND hwnd) {
        Frame frame{};
        GetWindowRect(hwnd, &frame.place);
        GetClientRect(hwnd, &frame.client);
        frame.style = GetWindowLongA(hwnd, GWL_STYLE);
        return frame;
    };
    const auto expectSame = [](const Frame& now, const Frame& was) {
        // A RECT is four LONGs with no padding between them, so comparing the bytes compares the
        // coordinates.
        EXPECT_EQ(std::memcmp(&now.place, &was.place, sizeof(RECT)), 0);
        EXPECT_EQ(now.client.right, was.client.right);
        EXPECT_EQ(now.client.bottom, was.client.bottom);
        EXPECT_EQ(now.style, was.style);
    };
    const Frame topWas = frameOf(top);
    const Frame childWas = frameOf(child);
    // With the bound at exactly what is in use, nothing is left for a larger client area. It is
    // set after the windows and the menu exist, as making them needs room too.
    SetWindowMemoryBound(WindowMemoryInUse());
    TheRecording().Clear();
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(SetMenu(top, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
    // The menu must still be attached: a refusal that came after detaching it would leave the
    // window without its bar.
    EXPECT_EQ(GetMenu(top), menu);
    for (const HWND hwnd : {top, child}) {
        EXPECT_FALSE(ShowScrollBar(hwnd, SB_VERT, FALSE));
        EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    expectSame(frameOf(top), topWas);
    expectSame(frameOf(child), childWas);
    const std::vector<UINT> seen = TheRecording().Messages();
    EXPECT_EQ(std::count(seen.begin(), seen.end(), WM_SIZE), 0);
    EXPECT_NE(said.find("SetMenu: no memory for a client area of"), std::string::npos) << said;

    SetWindowMemoryBound(uint64_t{64} << 20);
    EXPECT_TRUE(SetMenu(top, nullptr));
    EXPECT_TRUE(ShowScrollBar(top, SB_VERT, FALSE));
    const Frame topNow = frameOf(top);
    // The outer rectangle stays as it was. The room set free goes to the client area, in width
    // from the scroll bar and in height from the menu bar.
    EXPECT_EQ(std::memcmp(&topNow.place, &topWas.place, sizeof(RECT)), 0);
    EXPECT_GT(topNow.client.right, topWas.client.right);
    EXPECT_GT(topNow.client.bottom, topWas.client.bottom);
}

// A window placed as far out as the coordinates go keeps its size and the
// share of the memory bound a window of its size takes, and its child and
// points converted from or to it stay where the coordinates go, without
// wrapping round.
TEST_F(WindowGeometry, AWindowAsFarOutAsTheCoordinatesGoKeepsItsSize) {
    const HWND top = MakeWindow(WS_CAPTION | WS_THICKFRAME | WS_VSCROLL | WS_VISIBLE, 200, 100);
    const HWND child = MakeWindow(WS_CHILD | WS_VISIBLE | WS_BORDER, 50, 40, top);
    ASSERT_NE(child, nullptr);
    DrainQueue();
    const uint64_t share = WindowMemoryInUse();
    const auto sizeOf = [](HWND hwnd) {
        RECT place{};
        GetWindowRect(hwnd, &place);
        return SIZE{place.right - place.left, place.bottom - place.top};
    };
    const SIZE topSize = sizeOf(top);
    const SIZE childSize = sizeOf(child);
    const SurfacePixels picture = WindowImage(top);
    constexpr LONG kMost = std::numeric_limits<LONG>::max();
    constexpr LONG kLeast = std::numeric_limits<LONG>::min();
    // At kMost - 10 a window 200 or more wide has no room for its right edge, so it can keep its
    // size only by being placed further in.
    for (const POINT at :
         {POINT{kMost - 10, kMost - 10}, POINT{kLeast, kLeast}, POINT{kMost, kLeast}}) {
        SCOPED_TRACE(std::to_string(at.x) + ", " + std::to_string(at.y));
        for (const HWND hwnd : {top, child}) {
            // A child's place counts from its parent's client area, so with both this far out the
            // plain sum goes past the range of LONG.
            ASSERT_TRUE(SetWindowPos(hwnd, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER));
        }
        DrainQueue();
        for (const auto& [hwnd, size] : {std::pair{top, topSize}, std::pair{child, childSize}}) {
            const SIZE now = sizeOf(hwnd);
            EXPECT_EQ(now.cx, size.cx);
            EXPECT_EQ(now.cy, size.cy);
            POINT corner{0, 0};
            ASSERT_TRUE(ClientToScreen(hwnd, &corner));
            // Only the sign is compared, as the exact corner depends on how far the window was
            // pulled in. A sum that wrapped round would land on the opposite side of zero.
            EXPECT_EQ(corner.x < 0, at.x < 0);
            EXPECT_EQ(corner.y < 0, at.y < 0);
        }
        EXPECT_EQ(WindowMemoryInUse(), share);
        const SurfacePixels now = WindowImage(top);
        EXPECT_EQ(now.width, picture.width);
        EXPECT_EQ(now.height, picture.height);
        // Conversion subtracts the client corner, so a point at kMost and a window near kLeast
        // differ by more than a LONG holds. The result must stay on its own side of zero; zero
        // itself is allowed, since point and corner may both lie at the same edge.
        POINT far{kLeast, kMost};
        ASSERT_TRUE(ScreenToClient(top, &far));
        EXPECT_LE(far.x, 0);
        EXPECT_GE(far.y, 0);
    }
    // The rectangle already reaches the limits, so the frame cannot be added outside it and the
    // edges stay where they are.
    RECT whole{kLeast, kLeast, kMost, kMost};
    ASSERT_TRUE(AdjustWindowRectEx(&whole, WS_CAPTION | WS_THICKFRAME, TRUE, 0));
    EXPECT_EQ(whole.left, kLeast);
    EXPECT_EQ(whole.bottom, kMost);
}

} // namespace
} // namespace plat::test
