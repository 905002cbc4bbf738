/*
 * Tests LockWindowUpdate: while one window is locked, the painting of it and its child is held
 * back, and the unlock lets it through as WM_PAINT. The fixture makes a titled window with a child
 * and a second top-level window, and each starts without an update area. The tests then lock,
 * invalidate or draw, and read what is due through GetUpdateRect, Painted and WindowMemoryInUse.
 */
#include "WindowTestSupport.h"

#include "platform/gdi.h"
#include "platform/test.h"
#include "platform/windowstate.h"
#include "platform/windowtree.h"

#include <algorithm>

namespace plat::test {
namespace {

class UpdateLock : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        m_Top = MakeWindow(WS_CAPTION | WS_VISIBLE, 60, 40);
        m_Child = MakeWindow(WS_CHILD | WS_VISIBLE, 20, 20, m_Top);
        m_Other = MakeWindow(WS_CAPTION | WS_VISIBLE);
        for (const HWND hwnd : {m_Top, m_Child, m_Other}) {
            ASSERT_NE(hwnd, nullptr);
            // A new visible window may already have an area to paint; without this, Painted would
            // report windows the test never invalidated.
            ValidateRect(hwnd, nullptr);
        }
    }
    void TearDown() override {
        // A test that stops at a failed ASSERT can leave the lock in place, so it is lifted before
        // the base TearDown runs. Unlocking when nothing is locked succeeds too.
        LockWindowUpdate(nullptr);
        WindowTest::TearDown();
    }

    // The windows a WM_PAINT comes for now, each painted once.
    static std::vector<HWND> Painted() {
        std::vector<HWND> painted;
        MSG msg{};
        while (PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) {
            // A window whose handler leaves its area invalid would be given WM_PAINT without end,
            // so the loop stops at the first repeat.
            if (std::find(painted.begin(), painted.end(), msg.hwnd) != painted.end()) {
                break;
            }
            painted.push_back(msg.hwnd);
            DispatchMessageA(&msg);
        }
        return painted;
    }

    HWND m_Top = nullptr;
    HWND m_Child = nullptr;
    HWND m_Other = nullptr;
};

TEST_F(UpdateLock, HoldsBackTheWindowAndItsChildrenUntilTheUnlock) {
    ASSERT_TRUE(LockWindowUpdate(m_Top));
    const RECT part{2, 3, 10, 12};
    for (const HWND hwnd : {m_Top, m_Child, m_Other}) {
        InvalidateRect(hwnd, &part, FALSE);
    }
    // Cleared after the invalidation, so that only what UpdateWindow itself sends is seen. Without
    // a lock it would send WM_PAINT at once.
    TheRecording().Clear();
    UpdateWindow(m_Top);
    EXPECT_TRUE(TheRecording().Messages().empty());
    EXPECT_EQ(Painted(), std::vector<HWND>{m_Other});

    ASSERT_TRUE(LockWindowUpdate(nullptr));
    RECT pending{};
    EXPECT_TRUE(GetUpdateRect(m_Top, &pending, FALSE));
    EXPECT_EQ(pending.left, part.left);
    EXPECT_EQ(pending.bottom, part.bottom);
    EXPECT_EQ(Painted(), (std::vector<HWND>{m_Top, m_Child}));
}

TEST_F(UpdateLock, WhatIsDrawnMeanwhileIsPaintedWholeAfterwards) {
    ASSERT_TRUE(LockWindowUpdate(m_Top));
    // Taking a DC of the locked child counts as drawing, though nothing is drawn with it. The
    // unlock then invalidates the child's full 20 x 20 client area and leaves its parent alone.
    const HDC hdc = GetDC(m_Child);
    ASSERT_NE(hdc, nullptr);
    ReleaseDC(m_Child, hdc);
    EXPECT_TRUE(Painted().empty());
    ASSERT_TRUE(LockWindowUpdate(nullptr));
    RECT pending{};
    EXPECT_TRUE(GetUpdateRect(m_Child, &pending, FALSE));
    EXPECT_EQ(pending.right, 20);
    EXPECT_EQ(pending.bottom, 20);
    EXPECT_FALSE(GetUpdateRect(m_Top, &pending, FALSE));
}

TEST_F(UpdateLock, OneWindowAtATimeUntilItIsUnlockedOrGone) {
    ASSERT_TRUE(LockWindowUpdate(m_Top));
    EXPECT_FALSE(LockWindowUpdate(m_Other));
    // Even the window that holds the lock cannot be locked a second time.
    EXPECT_FALSE(LockWindowUpdate(m_Top));
    DestroyWindow(m_Top);
    EXPECT_TRUE(LockWindowUpdate(m_Other));
    EXPECT_TRUE(LockWindowUpdate(nullptr));
    EXPECT_TRUE(LockWindowUpdate(nullptr));
    EXPECT_FALSE(LockWindowUpdate(m_Top));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

// The picture a lock holds is counted in the windows' bound while the lock
// lasts: the unlock gives it back, and a lock whose picture does not fit
// what the windows leave of the bound is refused with one line.
TEST_F(UpdateLock, ItsPictureIsCountedInTheWindowsBound) {
    constexpr uint64_t kPicture = 60 * 40 * 4; // the drawn part of m_Top: its client area
    const uint64_t before = WindowMemoryInUse();
    ASSERT_TRUE(LockWindowUpdate(m_Top));
    EXPECT_EQ(WindowMemoryInUse(), before + kPicture);
    ASSERT_TRUE(LockWindowUpdate(nullptr));
    EXPECT_EQ(WindowMemoryInUse(), before);

    // This leaves 9,599 bytes, one too few for the picture's 9,600. The child's 20 x 20 picture
    // takes 1,600 by the same sum, so its lock below still succeeds.
    SetWindowMemoryBound(before + kPicture - 1);
    ForgetDiagnostics();
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(LockWindowUpdate(m_Top));
    EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "platform: LockWindowUpdate: no memory for a picture of 60 x 40\n");
    EXPECT_EQ(WindowMemoryInUse(), before);
    EXPECT_TRUE(LockWindowUpdate(m_Child));
}

} // namespace
} // namespace plat::test
