/*
 * Tests the order in which GetMessageA and PeekMessageA hand out work: posted messages first, then
 * quit, then paint for windows that are not validated. Most tests make windows with MakeWindow,
 * post to them or invalidate them, and check the fetched MSG. GetMessageA answers 1 for a message,
 * 0 for WM_QUIT and -1 on failure, whereas PeekMessageA only tells whether there was one. The last
 * test passes the queue by and sends straight to a window.
 */
#include "WindowTestSupport.h"

#include "platform/gdi.h"

#include <string>

namespace plat::test {
namespace {

using MessageQueue = WindowTest;

TEST_F(MessageQueue, PostedMessagesComeInOrderAndPeekingLeavesThem) {
    const HWND hwnd = MakeWindow(WS_CAPTION);
    for (UINT i = 0; i < 3; ++i) {
        // The cast comes before the minus because i is unsigned: negating 1 first would wrap to
        // 4294967295 and the message would not carry -1.
        ASSERT_TRUE(PostMessageA(hwnd, WM_USER + i, i, -static_cast<LPARAM>(i)));
    }
    // A null window posts to the thread itself. Such a message keeps its place in the order, and
    // dispatching it returns 0 as no window procedure takes it.
    ASSERT_TRUE(PostMessageA(nullptr, WM_USER + 9, 0, 0));
    MSG peeked{};
    ASSERT_TRUE(PeekMessageA(&peeked, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(peeked.message, WM_USER);
    for (UINT i = 0; i < 3; ++i) {
        MSG msg{};
        ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), 1);
        EXPECT_EQ(msg.hwnd, hwnd);
        EXPECT_EQ(msg.message, WM_USER + i);
        EXPECT_EQ(msg.wParam, i);
        EXPECT_EQ(msg.lParam, -static_cast<LPARAM>(i));
    }
    MSG thread{};
    ASSERT_EQ(GetMessageA(&thread, nullptr, 0, 0), 1);
    EXPECT_EQ(thread.hwnd, nullptr);
    EXPECT_EQ(thread.message, WM_USER + 9);
    EXPECT_EQ(DispatchMessageA(&thread), 0);
}

TEST_F(MessageQueue, QuitComesAfterPostedMessagesAndBeforePaint) {
    const HWND hwnd = MakeWindow(WS_CAPTION | WS_VISIBLE); // shown, so it needs painting
    PostQuitMessage(7);
    // Posted after the quit request, yet fetched before it: quit waits until the posted messages
    // are gone.
    ASSERT_TRUE(PostMessageA(hwnd, WM_USER, 0, 0));
    MSG msg{};
    ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), 1);
    EXPECT_EQ(msg.message, WM_USER);
    // The 0 is what ends an ordinary message loop, and wParam carries the exit code. Quit is
    // handed out once, so the next fetches reach the paint.
    ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), 0);
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(static_cast<int>(msg.wParam), 7);
    // An unvalidated window is painted at every fetch.
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), 1);
        EXPECT_EQ(msg.message, WM_PAINT);
        EXPECT_EQ(msg.hwnd, hwnd);
    }
    EXPECT_TRUE(ValidateRect(hwnd, nullptr));
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageQueue, DispatchedPaintIsValidatedByTheDefaultProcedure) {
    const HWND hwnd = MakeWindow(WS_CAPTION | WS_VISIBLE);
    MSG msg{};
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    ASSERT_EQ(msg.message, WM_PAINT);
    // Fetching WM_PAINT does not validate the window, even with PM_REMOVE. The empty queue after
    // this line therefore shows that handling the message did.
    DispatchMessageA(&msg);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    InvalidateRect(hwnd, nullptr, FALSE);
    EXPECT_TRUE(PeekMessageA(&msg, hwnd, WM_PAINT, WM_PAINT, PM_NOREMOVE));
}

TEST_F(MessageQueue, FiltersSelectByWindowAndRangeButQuitPassesAll) {
    const HWND first = MakeWindow(WS_CAPTION);
    const HWND second = MakeWindow(WS_CAPTION);
    PostMessageA(first, WM_USER, 0, 0);
    PostMessageA(second, WM_USER + 1, 0, 0);
    MSG msg{};
    ASSERT_TRUE(PeekMessageA(&msg, second, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER + 1);
    // The message for the second window is already taken, and the one still queued for the first,
    // WM_USER, lies just below the range.
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_USER + 1, WM_USER + 5, PM_REMOVE));
    PostQuitMessage(0);
    // WM_QUIT fits neither the window nor the range and still comes through. The filtered WM_USER
    // stays queued without holding it back.
    ASSERT_TRUE(PeekMessageA(&msg, second, WM_USER + 1, WM_USER + 5, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
}

TEST_F(MessageQueue, MessagesForADestroyedWindowAreDropped) {
    const HWND gone = MakeWindow(WS_CAPTION);
    const HWND kept = MakeWindow(WS_CAPTION);
    // Posted first, so it would be fetched ahead of the other message if destroying the window
    // left it in the queue.
    PostMessageA(gone, WM_USER, 0, 0);
    PostMessageA(kept, WM_USER + 1, 0, 0);
    DestroyWindow(gone);
    MSG msg{};
    ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), 1);
    EXPECT_EQ(msg.hwnd, kept);
    EXPECT_EQ(msg.message, WM_USER + 1);
}

TEST_F(MessageQueue, NothingToWaitForFailsInsteadOfHanging) {
    MakeWindow(WS_CAPTION);
    MSG msg{};
    ::testing::internal::CaptureStderr();
    // The window is hidden and needs no paint, and nothing is posted, so no message could ever end
    // the wait.
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), -1);
    const std::string diagnostics = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(diagnostics.find("platform: GetMessageA: nothing to wait for\n"), std::string::npos);
    EXPECT_EQ(GetMessageA(nullptr, nullptr, 0, 0), -1);
    EXPECT_EQ(GetMessageA(&msg, reinterpret_cast<HWND>(uintptr_t{0xDEAD0}), 0, 0), -1);
}

TEST_F(MessageQueue, TheDefaultProcedureClosesAndTellsWhereAPointLies) {
    const HWND hwnd = MakeWindow(WS_CAPTION | WS_THICKFRAME, 100, 50);
    RECT outer{};
    GetWindowRect(hwnd, &outer);
    // WM_NCHITTEST takes screen coordinates, so the client origin is converted first and the cases
    // are counted from it.
    POINT client{0, 0};
    ClientToScreen(hwnd, &client);
    struct Case {
        int x;
        int y;
        LRESULT hit;
    };
    // The client area is 100 by 50, so offset 99,49 is its last point and x + 100 is already
    // outside. The caption covers the 20 rows above it, from y - 1 to y - 20; borders answer
    // HTNOWHERE.
    const Case cases[] = {
        {client.x, client.y, HTCLIENT},
        {client.x + 99, client.y + 49, HTCLIENT},
        {client.x + 100, client.y, HTNOWHERE},
        {client.x + 10, client.y - 1, HTCAPTION},
        {client.x + 10, client.y - 20, HTCAPTION},
        {client.x + 10, client.y - 21, HTNOWHERE}, // the top border
        {outer.left, client.y + 10, HTNOWHERE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(SendMessageA(hwnd, WM_NCHITTEST, 0, MAKELPARAM(c.x, c.y)), c.hit);
    }
    // Closing by default destroys the window at once, so the handle is dead when the call returns.
    EXPECT_EQ(SendMessageA(hwnd, WM_CLOSE, 0, 0), 0);
    EXPECT_FALSE(IsWindow(hwnd));
}

} // namespace
} // namespace plat::test
