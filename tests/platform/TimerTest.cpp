/*
 * Tests window and thread timers on a fake clock that moves only when a test advances it or a
 * message wait does. A timer is set, the clock is moved to just before and then onto its due time,
 * and the messages are taken from the queue and, where it matters, dispatched. A dispatched timer
 * message ends either in the window procedure, which records it, or in the timer's callback, which
 * appends to a shared list. Both records are cleared where a test needs to see only its own
 * dispatches.
 */
#include "WindowTestSupport.h"

#include "platform/clock.h"
#include "platform/test.h"
#include "platform/timers.h"
#include "platform/windowtree.h"

#include <thread>
#include <vector>

namespace plat::test {
namespace {

// The fake clock counts in nanoseconds; this is one millisecond.
constexpr uint64_t kMs = 1'000'000;

struct Call {
    HWND hwnd;
    UINT msg;
    uintptr_t id;
    DWORD time;
};
// Global because a timer callback gets no pointer through which a test could pass its own list.
std::vector<Call> g_Calls;

void RecordingTimerProc(HWND hwnd, UINT msg, uintptr_t id, DWORD time) {
    g_Calls.push_back({hwnd, msg, id, time});
}

class Timers : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        g_Calls.clear();
        m_Window = MakeWindow(WS_CAPTION);
        ASSERT_NE(m_Window, nullptr);
    }
    void TearDown() override {
        g_Calls.clear();
        WindowTest::TearDown();
    }

    // The WM_TIMER messages a PM_REMOVE peek finds, one after another.
    static std::vector<MSG> DueTimers(HWND filter = nullptr) {
        std::vector<MSG> found;
        MSG msg{};
        // Ends because a timer that was taken is not due again until the clock moves on, and it
        // stands still here.
        while (PeekMessageA(&msg, filter, WM_TIMER, WM_TIMER, PM_REMOVE)) {
            found.push_back(msg);
        }
        return found;
    }

    // Built before SetUp, so the tick count starts at 5000 before the window is made.
    FakeClock m_Clock{5'000 * kMs};
    HWND m_Window = nullptr;
};

TEST_F(Timers, AWindowTimerComesOncePerReadWhenDueAndKeepsItsBeat) {
    ASSERT_EQ(SetTimer(m_Window, 7, 100, nullptr), 7u);
    AdvanceFakeClock(99 * kMs);
    EXPECT_TRUE(DueTimers().empty());
    AdvanceFakeClock(1 * kMs);
    const std::vector<MSG> first = DueTimers();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].hwnd, m_Window);
    EXPECT_EQ(first[0].wParam, 7u);
    EXPECT_EQ(first[0].lParam, 0);

    // Three and a half intervals unread make one message, and the beat stays.
    AdvanceFakeClock(350 * kMs);
    // This is 450 ms after the start: the beats at 200, 300 and 400 have merged into one message.
    // The next is due at 500, not at 550, so 499 still gives nothing.
    EXPECT_EQ(DueTimers().size(), 1u);
    AdvanceFakeClock(49 * kMs);
    EXPECT_TRUE(DueTimers().empty());
    AdvanceFakeClock(1 * kMs);
    EXPECT_EQ(DueTimers().size(), 1u);

    MSG msg = first[0];
    // This timer has no callback, so dispatching hands the message to the window procedure.
    DispatchMessageA(&msg);
    EXPECT_EQ(TheRecording().Messages().back(), WM_TIMER);
}

TEST_F(Timers, IntervalsAreKeptWithinTheirBoundsAndTheClockMayWrap) {
    const struct {
        const char* name;
        uint64_t startMs;
        UINT asked;
        uint64_t dueAfterMs;
    } cases[] = {
        {"zero is the minimum", 5'000, 0, USER_TIMER_MINIMUM},
        {"below the minimum", 5'000, 3, USER_TIMER_MINIMUM},
        {"across the tick count's wrap", 0xFFFFFFFFull - 40, 100, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case at its own time. In the last one the 32-bit tick count wraps to 0 after
        // 41 ms, and the timer is due at tick 59.
        UseFakeClock(c.startMs * kMs);
        ASSERT_NE(SetTimer(m_Window, 1, c.asked, nullptr), 0u);
        AdvanceFakeClock((c.dueAfterMs - 1) * kMs);
        EXPECT_TRUE(DueTimers().empty());
        AdvanceFakeClock(1 * kMs);
        EXPECT_EQ(DueTimers().size(), 1u);
        // Ends the timer before the next case moves the clock to another start.
        EXPECT_TRUE(KillTimer(m_Window, 1));
    }
}

TEST_F(Timers, ASecondSetTimerOfTheSameWindowAndIdReplacesTheFirst) {
    ASSERT_EQ(SetTimer(m_Window, 3, 100, nullptr), 3u);
    ASSERT_EQ(SetTimer(m_Window, 4, 100, nullptr), 4u);
    AdvanceFakeClock(50 * kMs);
    // Counts from now, at 50 ms, so the timer is due at 350 and its old due time of 100 no longer
    // holds.
    ASSERT_EQ(SetTimer(m_Window, 3, 300, RecordingTimerProc), 3u);
    AdvanceFakeClock(100 * kMs);
    const std::vector<MSG> early = DueTimers();
    ASSERT_EQ(early.size(), 1u);
    EXPECT_EQ(early[0].wParam, 4u);
    AdvanceFakeClock(200 * kMs);
    const std::vector<MSG> late = DueTimers();
    ASSERT_EQ(late.size(), 2u);
    // Timer 3 comes first although 4 has been due since 200 ms: a replaced timer keeps its place
    // in the order.
    EXPECT_EQ(late[0].wParam, 3u);
    EXPECT_EQ(late[0].lParam, reinterpret_cast<LPARAM>(&RecordingTimerProc));
}

TEST_F(Timers, ComeOnlyWhenNothingElseWaitsAndOnlyThroughTheirFilter) {
    // Shown, so it needs painting.
    const HWND shown = MakeWindow(WS_CAPTION | WS_VISIBLE);
    ASSERT_EQ(SetTimer(shown, 1, 10, nullptr), 1u);
    ASSERT_TRUE(PostMessageA(shown, WM_USER, 0, 0));
    AdvanceFakeClock(10 * kMs);

    MSG msg{};
    // The due timer and the posted message belong to the other window, so this filter hides them.
    EXPECT_FALSE(PeekMessageA(&msg, m_Window, 0, 0, PM_REMOVE));
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_USER + 1, WM_USER + 1, PM_REMOVE));
    // Looking without taking leaves it due.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE));
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE));

    std::vector<UINT> order;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        order.push_back(msg.message);
        DispatchMessageA(&msg); // WM_PAINT validates
    }
    // The posted message comes first, then painting, and the timer last, though it was due before
    // the loop began.
    EXPECT_EQ(order, (std::vector<UINT>{WM_USER, WM_PAINT, WM_TIMER}));
}

TEST_F(Timers, TheCallbackTakesTheTimersMessageWhenDispatched) {
    // Without a window the id asked for does not name the timer; the call chooses one and returns
    // it.
    const uintptr_t first = SetTimer(nullptr, 0, 20, RecordingTimerProc);
    const uintptr_t second = SetTimer(nullptr, 0, 30, RecordingTimerProc);
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    EXPECT_NE(first, second);
    // An existing thread timer's id replaces it.
    EXPECT_EQ(SetTimer(nullptr, first, 40, RecordingTimerProc), first);
    ASSERT_EQ(SetTimer(m_Window, 9, 40, RecordingTimerProc), 9u);
    // Now the first timer is due at its new interval of 40, the second since 30, and the window's
    // at 40. Each gives one message, in the order they were set.
    AdvanceFakeClock(40 * kMs);
    TheRecording().Clear();
    for (MSG& msg : DueTimers()) {
        DispatchMessageA(&msg);
    }
    ASSERT_EQ(g_Calls.size(), 3u);
    EXPECT_EQ(g_Calls[0].hwnd, nullptr);
    EXPECT_EQ(g_Calls[0].id, first);
    EXPECT_EQ(g_Calls[1].id, second);
    EXPECT_EQ(g_Calls[2].hwnd, m_Window);
    EXPECT_EQ(g_Calls[2].id, 9u);
    EXPECT_EQ(g_Calls[2].msg, WM_TIMER);
    EXPECT_EQ(g_Calls[2].time, GetTickCount());
    // The window procedure did not see them.
    EXPECT_TRUE(TheRecording().Messages().empty());
}

TEST_F(Timers, APostedTimerMessageCannotNameCodeToRun) {
    // The callback's address is in the message, but no timer was set with it, so dispatching must
    // not call it.
    ASSERT_TRUE(PostMessageA(m_Window, WM_TIMER, 5, reinterpret_cast<LPARAM>(&RecordingTimerProc)));
    ASSERT_TRUE(PostMessageA(nullptr, WM_TIMER, 5, reinterpret_cast<LPARAM>(&RecordingTimerProc)));
    TheRecording().Clear();
    DrainQueue();
    EXPECT_TRUE(g_Calls.empty());
    // Only the message posted to the window reaches the procedure; the one posted without a window
    // has none to go to.
    EXPECT_EQ(TheRecording().Messages(), (std::vector<UINT>{WM_TIMER}));
}

TEST_F(Timers, EndWithKillTimerOrWithTheirWindow) {
    ASSERT_EQ(SetTimer(m_Window, 1, 10, nullptr), 1u);
    EXPECT_TRUE(KillTimer(m_Window, 1));
    EXPECT_FALSE(KillTimer(m_Window, 1));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

    ASSERT_EQ(SetTimer(m_Window, 2, 10, nullptr), 2u);
    // Destroying the window ends its timers, and from then on its handle is refused for killing
    // and for setting alike.
    ASSERT_TRUE(DestroyWindow(m_Window));
    AdvanceFakeClock(10 * kMs);
    EXPECT_TRUE(DueTimers().empty());
    EXPECT_FALSE(KillTimer(m_Window, 2));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_EQ(SetTimer(m_Window, 2, 10, nullptr), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(Timers, AWindowOfAnotherThreadTakesNoTimerFromThisOne) {
    HWND foreign = nullptr;
    // A window belongs to the thread that made it, even after that thread has ended. The join
    // makes sure the handle is there before it is used.
    std::thread([&] { foreign = MakeWindow(WS_CHILD, 8, 8, m_Window); }).join();
    ASSERT_NE(foreign, nullptr);
    EXPECT_EQ(SetTimer(foreign, 1, 10, nullptr), 0u);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST_F(Timers, GetMessageSleepsOnTheTestClockToTheNextTimer) {
    ASSERT_EQ(SetTimer(m_Window, 1, 250, nullptr), 1u);
    const DWORD before = GetTickCount();
    MSG msg{};
    // No test code advances the clock here: the wait itself moves it the 250 ms to the due time.
    ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), 1);
    EXPECT_EQ(msg.message, WM_TIMER);
    EXPECT_EQ(GetTickCount() - before, 250u);
    // Nothing to wait for through this filter: the queue that never waits fails.
    EXPECT_EQ(GetMessageA(&msg, nullptr, WM_USER, WM_USER), -1);
}

} // namespace
} // namespace plat::test
