/*
 * Follows the keyboard focus and the mouse capture between windows, and checks who holds them,
 * which messages the windows get and where input goes. The fixture makes a top-level window with a
 * child and empties the recording, so a test starts with the focus on m_Top and no messages seen.
 * Input is injected at the top-level window and takes effect when DrainQueue reads the queue.
 * TheRecording keeps what the windows received, and FocusMessages picks the focus and capture
 * messages from it.
 */
#include "WindowTestSupport.h"

#include "platform/focus.h"
#include "platform/windowstate.h"
#include "platform/windowtree.h"

#include <functional>
#include <thread>

namespace plat::test {
namespace {

constexpr int kScanA = 4;

// One message a window got: who, what, and the window it names.
struct Got {
    HWND hwnd;
    UINT msg;
    // The other window as an integer, or 0 when there is none, so that wParam and lParam values
    // compare alike.
    uintptr_t other;
    bool operator==(const Got&) const = default;
};

// The focus and capture messages seen so far, in order.
std::vector<Got> FocusMessages() {
    std::vector<Got> got;
    for (const Seen& s : TheRecording().seen) {
        if (s.msg == WM_SETFOCUS || s.msg == WM_KILLFOCUS) {
            got.push_back({s.hwnd, s.msg, s.wParam});
        } else if (s.msg == WM_CAPTURECHANGED) {
            // This message names the other window in lParam, while the two focus messages name it
            // in wParam.
            got.push_back({s.hwnd, s.msg, static_cast<uintptr_t>(s.lParam)});
        }
    }
    return got;
}

uintptr_t H(HWND hwnd) { return reinterpret_cast<uintptr_t>(hwnd); }

class FocusAndCapture : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        m_Top = MakeWindow(WS_CAPTION | WS_VISIBLE, 200, 150);
        ASSERT_NE(m_Top, nullptr);
        m_Child = MakeWindow(WS_CHILD | WS_VISIBLE, 30, 30, m_Top);
        ASSERT_NE(m_Child, nullptr);
        // SWP_NOSIZE makes the two zeros after the position count for nothing. The offset (10, 20)
        // is what the capture test subtracts from mouse positions.
        SetWindowPos(m_Child, nullptr, 10, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        // Has to come last: making and activating the windows sends messages too, which would
        // otherwise stand in front of those a test expects.
        TheRecording().Clear();
    }

    HWND m_Top = nullptr;
    HWND m_Child = nullptr;
};

TEST_F(FocusAndCapture, TheFocusFollowsActivation) {
    EXPECT_EQ(GetFocus(), m_Top);
    // The event waits in the queue, so the focus is asked for only after draining it.
    ASSERT_TRUE(InjectWindowEvent(m_Top, WindowEvent::FocusLost));
    DrainQueue();
    EXPECT_EQ(GetFocus(), nullptr);
    ASSERT_TRUE(InjectWindowEvent(m_Top, WindowEvent::FocusGained));
    DrainQueue();
    EXPECT_EQ(GetFocus(), m_Top);
    EXPECT_EQ(FocusMessages(),
              (std::vector<Got>{{m_Top, WM_KILLFOCUS, 0}, {m_Top, WM_SETFOCUS, 0}}));

    // Another window made active takes it, wherever it was.
    ASSERT_EQ(SetFocus(m_Child), m_Top);
    const HWND second = MakeWindow(WS_CAPTION | WS_VISIBLE);
    EXPECT_EQ(GetFocus(), second);
    // The focus goes to the activated window itself, not back to m_Child, which had it before.
    SetActiveWindow(m_Top);
    EXPECT_EQ(GetFocus(), m_Top);

    // A minimised window that becomes active gets no focus.
    CloseWindow(second);
    SetActiveWindow(second);
    EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(FocusAndCapture, SetFocusTellsBothWindowsAboutTheOther) {
    // SetFocus returns the window that had the focus before. Five calls leave only three messages,
    // because setting the focus where it already is, be it m_Child or no window, tells nobody
    // anything.
    EXPECT_EQ(SetFocus(m_Child), m_Top);
    EXPECT_EQ(GetFocus(), m_Child);
    EXPECT_EQ(SetFocus(m_Child), m_Child);
    EXPECT_EQ(SetFocus(nullptr), m_Child);
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(SetFocus(nullptr), nullptr);
    EXPECT_EQ(FocusMessages(), (std::vector<Got>{{m_Top, WM_KILLFOCUS, H(m_Child)},
                                                 {m_Child, WM_SETFOCUS, H(m_Top)},
                                                 {m_Child, WM_KILLFOCUS, 0}}));
}

TEST_F(FocusAndCapture, AWindowOfAnInactiveTopLevelIsActivatedForTheFocus) {
    const HWND second = MakeWindow(WS_CAPTION | WS_VISIBLE);
    ASSERT_EQ(GetActiveWindow(), second);
    TheRecording().Clear();
    // Returns m_Top although "second" had the focus when the call began: activating m_Top moves
    // the focus there first, and only then does it pass on to m_Child. The first and last messages
    // below show these two steps.
    EXPECT_EQ(SetFocus(m_Child), m_Top);
    EXPECT_EQ(GetActiveWindow(), m_Top);
    EXPECT_EQ(GetFocus(), m_Child);
    const std::vector<Got> got = FocusMessages();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.front(), (Got{second, WM_KILLFOCUS, H(m_Top)}));
    EXPECT_EQ(got.back(), (Got{m_Child, WM_SETFOCUS, H(m_Top)}));
}

TEST_F(FocusAndCapture, WindowsThatCannotTakeTheFocusOrTheCaptureAreRefused) {
    HWND foreign = nullptr;
    // The window belongs to the thread that makes it. Joining at once ensures that the handle is
    // written before it is read, and the window still counts as another thread's after that thread
    // has ended.
    std::thread([&] { foreign = MakeWindow(WS_CHILD, 8, 8, m_Top); }).join();
    ASSERT_NE(foreign, nullptr);
    const HWND gone = MakeWindow(WS_CHILD, 8, 8, m_Top);
    DestroyWindow(gone);
    const HWND disabled = MakeWindow(WS_CHILD | WS_DISABLED, 8, 8, m_Top);
    const HWND disabledParent = MakeWindow(WS_CHILD | WS_DISABLED, 8, 8, m_Top);
    const HWND underDisabled = MakeWindow(WS_CHILD, 8, 8, disabledParent);
    const HWND minimised = MakeWindow(WS_CAPTION);
    CloseWindow(minimised);
    // Making and minimising windows above can move the activation, so this restores the state that
    // each row must leave alone: m_Top active and the focus on m_Child.
    SetFocus(m_Child);
    SetActiveWindow(m_Top);

    const struct {
        const char* name;
        HWND hwnd;
        DWORD error;
        // Marks the handles that SetCapture refuses as well, with the same code; for the other
        // rows the capture is not tried.
        bool captureToo;
    } cases[] = {
        {"gone", gone, ERROR_INVALID_WINDOW_HANDLE, true},
        {"of another thread", foreign, ERROR_ACCESS_DENIED, true},
        {"disabled", disabled, ERROR_ACCESS_DENIED, false},
        {"under a disabled window", underDisabled, ERROR_ACCESS_DENIED, false},
        {"minimised", minimised, ERROR_ACCESS_DENIED, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SetFocus(c.hwnd), nullptr);
        EXPECT_EQ(GetLastError(), c.error);
        EXPECT_EQ(GetFocus(), m_Child);
        if (c.captureToo) {
            EXPECT_EQ(SetCapture(c.hwnd), nullptr);
            EXPECT_EQ(GetLastError(), c.error);
            EXPECT_EQ(GetCapture(), nullptr);
        }
    }
}

TEST_F(FocusAndCapture, KeysGoToTheFocusWindowAsItIsWhenTheQueueIsRead) {
    const struct {
        const char* name;
        std::function<void()> focus;
        std::function<bool()> inject;
        HWND to;
        UINT msg;
    } cases[] = {
        {"a focus child", [&] { SetFocus(m_Child); },
         [&] { return InjectKey(m_Top, kScanA, true); }, m_Child, WM_KEYDOWN},
        {"no focus: system keys to the active window", [] { SetFocus(nullptr); },
         [&] { return InjectKey(m_Top, kScanA, false); }, m_Top, WM_SYSKEYUP},
        {"no focus: system characters", [] { SetFocus(nullptr); },
         [&] { return InjectText(m_Top, "x"); }, m_Top, WM_SYSCHAR},
        {"focus taken after the key came, before it was read",
         [&] {
             SetFocus(nullptr);
             ASSERT_TRUE(InjectText(m_Top, "y"));
             MSG peeked{};
             // Looks at the message without taking it out, so it is still queued when the focus
             // moves to m_Child. A target settled at this first look would be the wrong one.
             PeekMessageA(&peeked, nullptr, 0, 0, PM_NOREMOVE);
             SetFocus(m_Child);
         },
         [] { return true; }, m_Child, WM_CHAR},
    };
    // In each row the focus step runs before the injection. The last row injects inside its focus
    // step, so its second step has nothing left to do. Exactly one message per row also shows that
    // nothing is carried over to the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.focus();
        ASSERT_TRUE(c.inject());
        const std::vector<MSG> fetched = DrainQueue();
        ASSERT_EQ(fetched.size(), 1u);
        EXPECT_EQ(fetched[0].hwnd, c.to);
        EXPECT_EQ(fetched[0].message, c.msg);
    }
}

TEST_F(FocusAndCapture, HidingOrDestroyingTheFocusWindowGivesTheFocusToItsParent) {
    const HWND inner = MakeWindow(WS_CHILD | WS_VISIBLE, 8, 8, m_Child);
    ASSERT_NE(SetFocus(inner), nullptr);
    // The focus is on "inner", but the hidden window is m_Child, so it goes to the parent of the
    // hidden window, m_Top, and not to the parent of the focused one.
    ShowWindow(m_Child, SW_HIDE);
    EXPECT_EQ(GetFocus(), m_Top);

    ShowWindow(m_Child, SW_SHOW);
    SetFocus(inner);
    TheRecording().Clear();
    DestroyWindow(inner);
    EXPECT_EQ(GetFocus(), m_Child);
    // The window hears of the loss first, before the messages of its own destruction.
    EXPECT_EQ(TheRecording().Messages().front(), WM_KILLFOCUS);

    // The active window's focus goes with the activation.
    DestroyWindow(m_Top);
    EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(FocusAndCapture, TheCaptureWindowGetsEveryMouseMessageInItsOwnCoordinates) {
    SetFocus(m_Child);
    EXPECT_EQ(SetCapture(m_Child), nullptr);
    EXPECT_EQ(GetCapture(), m_Child);
    ASSERT_TRUE(InjectMotion(m_Top, 5, 5));
    ASSERT_TRUE(InjectButton(m_Top, MouseButton::Left, true, 300, 3));
    std::vector<MSG> fetched = DrainQueue();
    // No WM_SETCURSOR while captured.
    ASSERT_EQ(fetched.size(), 2u);
    EXPECT_EQ(fetched[0].hwnd, m_Child);
    EXPECT_EQ(fetched[0].message, WM_MOUSEMOVE);
    // The child lies at (10, 20), so (5, 5) becomes (5 - 10, 5 - 20) = (-5, -15), and (300, 3),
    // right of the 200 wide window, becomes (290, -17). Each half of lParam has 16 bits and must
    // be read as signed.
    EXPECT_EQ(fetched[0].lParam, MAKELPARAM(-5, -15));
    EXPECT_EQ(fetched[1].message, WM_LBUTTONDOWN);
    EXPECT_EQ(fetched[1].lParam, MAKELPARAM(290, -17));

    EXPECT_TRUE(ReleaseCapture());
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(FocusMessages().back(), (Got{m_Child, WM_CAPTURECHANGED, 0}));
    // (6, 7) lies left of and above the child, so without a capture the top-level window gets the
    // click and the coordinates stay as they are.
    ASSERT_TRUE(InjectButton(m_Top, MouseButton::Left, false, 6, 7));
    ASSERT_TRUE(InjectWheel(m_Top, 1));
    fetched = DrainQueue();
    ASSERT_EQ(fetched.size(), 2u);
    EXPECT_EQ(fetched[0].hwnd, m_Top);
    EXPECT_EQ(fetched[0].lParam, MAKELPARAM(6, 7));
    // The wheel goes to the focus window.
    EXPECT_EQ(fetched[1].hwnd, m_Child);
    EXPECT_EQ(fetched[1].message, WM_MOUSEWHEEL);
}

TEST_F(FocusAndCapture, TheWindowThatLosesTheCaptureIsTold) {
    EXPECT_EQ(SetCapture(m_Top), nullptr);
    EXPECT_EQ(SetCapture(m_Child), m_Top);
    EXPECT_EQ(SetCapture(m_Child), m_Child);
    // Drops whatever the handovers above sent, so that only the destruction is judged.
    TheRecording().Clear();
    DestroyWindow(m_Child);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_TRUE(ReleaseCapture());
    // Before it is destroyed, and nothing when no window held it.
    EXPECT_EQ(TheRecording().Messages(),
              (std::vector<UINT>{WM_CAPTURECHANGED, WM_DESTROY, WM_NCDESTROY}));
    const std::vector<Got> all = FocusMessages();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0], (Got{m_Child, WM_CAPTURECHANGED, 0}));
}

} // namespace
} // namespace plat::test
