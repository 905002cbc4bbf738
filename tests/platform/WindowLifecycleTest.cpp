/*
 * Checks which messages a window gets while it is created and destroyed, and how window
 * procedures, CBT hooks and window classes take part in that. The fixture puts a recording hook
 * beside the recording window class, so calls to the hook and to the procedure land in one shared
 * list, TheRecording(), in the order they happen. A test plants answers there, makes or destroys a
 * window and compares the list with the expected sequence. Since creation fills that list too, a
 * test that looks at a later step clears it first.
 */
#include "WindowTestSupport.h"

#include "platform/focus.h"

#include <optional>
#include <string>

namespace plat::test {
namespace {

// How RecordingHook logs HCBT_CREATEWND. Window messages stay below 0x10000, so a hook entry
// cannot be mistaken for one.
constexpr UINT kHookCreate = kHookMessage + HCBT_CREATEWND;

// A creation parameter that needs all 64 bits.
void* const kParam = reinterpret_cast<void*>(uintptr_t{0x123456789ABCDEF0});

// One creation attempt and what it must leave behind. The answers are optional because 0 is an
// answer in its own right: WM_NCCREATE refuses with 0, while an empty field leaves the reply to
// DefWindowProcA, or to the hook's default of 0.
struct CreationCase {
    const char* name;
    DWORD style;
    std::optional<LRESULT> hookAnswer;
    std::optional<LRESULT> ncCreateAnswer;
    std::optional<LRESULT> createAnswer;
    bool created;
    std::vector<UINT> expected;
};

class WindowLifecycle : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // Installed after the base set-up, which begins with a reset. A failed assertion here
        // keeps the test body from running without its hook.
        ASSERT_NE(SetWindowsHookExA(WH_CBT, RecordingHook, nullptr, GetCurrentThreadId()), nullptr);
    }
};

TEST_F(WindowLifecycle, CreationSendsItsMessagesInOrderBeforeItReturns) {
    constexpr DWORD kTopLevel = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
    const CreationCase cases[] = {
        {"visible top-level",
         kTopLevel | WS_VISIBLE,
         {},
         {},
         {},
         true,
         {kHookCreate, WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW, WM_ACTIVATE,
          WM_SETFOCUS}},
        {"invisible",
         kTopLevel,
         {},
         {},
         {},
         true,
         {kHookCreate, WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE}},
        {"WM_CREATE refuses",
         kTopLevel | WS_VISIBLE,
         {},
         {},
         -1,
         false,
         {kHookCreate, WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}},
        {"WM_NCCREATE refuses",
         kTopLevel | WS_VISIBLE,
         {},
         0,
         {},
         false,
         {kHookCreate, WM_NCCREATE, WM_NCDESTROY}},
        {"hook refuses", kTopLevel | WS_VISIBLE, 1, {}, {}, false, {kHookCreate}},
    };
    for (const CreationCase& c : cases) {
        SCOPED_TRACE(c.name);
        Recording& recording = TheRecording();
        // A whole new Recording drops the planted answers as well. Clear() would keep them, and
        // the -1 for WM_CREATE would then refuse the windows of later rows.
        recording = {};
        if (c.hookAnswer) {
            recording.hookAnswers[HCBT_CREATEWND] = *c.hookAnswer;
        }
        if (c.ncCreateAnswer) {
            recording.answers[WM_NCCREATE] = *c.ncCreateAnswer;
        }
        if (c.createAnswer) {
            recording.answers[WM_CREATE] = *c.createAnswer;
        }
        // The size is that of the client area, which is what WM_SIZE reports below.
        const HWND hwnd = MakeWindow(c.style, 640, 480, nullptr, kParam);
        EXPECT_EQ(hwnd != nullptr, c.created);
        EXPECT_EQ(recording.Messages(), c.expected);
        // The hook is called first and gets the new window's handle in wParam, so the handle is
        // known even when creation fails and returns null.
        const HWND announced = reinterpret_cast<HWND>(recording.seen.at(0).wParam);
        // A refused window must be gone by the time the call returns, although its handle was
        // already handed out.
        EXPECT_EQ(IsWindow(announced), c.created ? TRUE : FALSE);
        for (const Seen& seen : recording.seen) {
            if (seen.msg == WM_NCCREATE || seen.msg == WM_CREATE) {
                EXPECT_EQ(seen.createParam, kParam);
            } else if (seen.msg == WM_SIZE) {
                EXPECT_EQ(seen.wParam, SIZE_RESTORED);
                // The width is in the low word and the height in the high word: 480 * 65536 + 640
                // = 31457920.
                EXPECT_EQ(seen.lParam, 640 | 480 << 16);
            } else if (seen.msg == WM_SHOWWINDOW) {
                EXPECT_EQ(seen.wParam, WPARAM{TRUE});
            } else if (seen.msg == WM_ACTIVATE) {
                // The high word tells whether the window is minimised, so only the low word is
                // compared.
                EXPECT_EQ(LOWORD(seen.wParam), WA_ACTIVE);
            }
            // Hook entries are logged with a null window; only real messages can be matched with
            // the handle.
            if (seen.msg < kHookMessage) {
                EXPECT_EQ(seen.hwnd, announced);
            }
        }
        // The next row starts without a window left over from this one.
        if (hwnd != nullptr) {
            DestroyWindow(hwnd);
        }
    }
}

// The parent hears WM_DESTROY before its child does, but WM_NCDESTROY only after the child is
// completely gone. Deactivation and loss of focus come before both, while the window still exists.
TEST_F(WindowLifecycle, DestroyingTheActiveWindowDeactivatesItAndItsChildrenGoFirst) {
    const HWND parent = MakeWindow(WS_CAPTION | WS_VISIBLE);
    const HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, 10, 10, parent);
    ASSERT_NE(child, nullptr);
    ASSERT_EQ(GetActiveWindow(), parent);
    EXPECT_EQ(GetParent(child), parent);
    // Drops what creating the two windows logged, so that the indices below count from the
    // destruction.
    TheRecording().Clear();

    EXPECT_TRUE(DestroyWindow(parent));

    const std::vector<Seen>& seen = TheRecording().seen;
    const std::vector<UINT> expected = {
        kHookMessage + HCBT_DESTROYWND, WM_ACTIVATE, WM_KILLFOCUS, WM_DESTROY,
        kHookMessage + HCBT_DESTROYWND, WM_DESTROY,  WM_NCDESTROY, WM_NCDESTROY};
    // Stops the test on a mismatch, as the lines below index up to seen[7].
    ASSERT_EQ(TheRecording().Messages(), expected);
    EXPECT_EQ(LOWORD(seen[1].wParam), WA_INACTIVE);
    EXPECT_EQ(seen[2].hwnd, parent);
    EXPECT_EQ(seen[3].hwnd, parent);
    EXPECT_EQ(seen[5].hwnd, child);
    EXPECT_EQ(seen[6].hwnd, child);
    EXPECT_EQ(seen[7].hwnd, parent);
    EXPECT_FALSE(IsWindow(parent));
    EXPECT_FALSE(IsWindow(child));
    // No other top-level window is left to take over the activation.
    EXPECT_EQ(GetActiveWindow(), nullptr);
    EXPECT_FALSE(DestroyWindow(parent));
}

// Counts the calls of ReplacementProc. It outlives a test, so the test sets it back to 0 before
// use.
LRESULT g_Replaced = 0;
LRESULT ReplacementProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    ++g_Replaced;
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// At HCBT_CREATEWND the window already has a handle, passed in wParam, but has not been sent a
// message yet. A procedure set here therefore gets WM_NCCREATE too.
LRESULT ReplacingHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND) {
        SetWindowLongPtrA(reinterpret_cast<HWND>(wParam), GWLP_WNDPROC,
                          reinterpret_cast<LONG_PTR>(ReplacementProc));
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(WindowLifecycle, AHookCanReplaceTheProcedureBeforeTheFirstMessage) {
    ASSERT_NE(SetWindowsHookExA(WH_CBT, ReplacingHook, nullptr, GetCurrentThreadId()), nullptr);
    g_Replaced = 0;
    // Without WS_VISIBLE there is no WM_SHOWWINDOW, WM_ACTIVATE or WM_SETFOCUS to add to the
    // count.
    const HWND hwnd = MakeWindow(WS_CAPTION);
    ASSERT_NE(hwnd, nullptr);
    // WM_NCCREATE, WM_CREATE, WM_SIZE and WM_MOVE all reach the new procedure.
    EXPECT_EQ(g_Replaced, 4);
    EXPECT_TRUE(TheRecording().Messages() == std::vector<UINT>{});
}

TEST_F(WindowLifecycle, HooksRunNewestFirstAndPassOnThroughCallNextHookEx) {
    // The fixture's recording hook is the older one and answers 0.
    static HHOOK newer = nullptr;
    // The handle is static so that the lambda can use it without a capture; a lambda with captures
    // does not convert to a plain function pointer.
    newer = SetWindowsHookExA(
        WH_CBT,
        [](int code, WPARAM wParam, LPARAM lParam) -> LRESULT {
            // The message number 1 marks this hook's own call. It is logged before passing on, so
            // the older hook's entry has to follow it.
            TheRecording().seen.push_back({nullptr, 1, 0, 0, nullptr});
            return CallNextHookEx(newer, code, wParam, lParam);
        },
        nullptr, 0);
    ASSERT_NE(MakeWindow(WS_CAPTION), nullptr);
    const std::vector<UINT> messages = TheRecording().Messages();
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(messages[0], 1u);
    EXPECT_EQ(messages[1], kHookCreate);
    EXPECT_TRUE(UnhookWindowsHookEx(newer));
    // The first call used the handle up.
    EXPECT_FALSE(UnhookWindowsHookEx(newer));
}

TEST_F(WindowLifecycle, ClassNamesIgnoreCaseAndClassesWithWindowsStay) {
    WNDCLASSEXA twin{};
    twin.cbSize = sizeof twin;
    twin.lpfnWndProc = RecordingProc;
    // Differs from kTestClass only in case, so it counts as the same class.
    twin.lpszClassName = "testwindowCLASS";
    EXPECT_EQ(RegisterClassExA(&twin), 0);
    EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);

    const HWND hwnd = CreateWindowExA(0, "TESTWINDOWCLASS", "", WS_CAPTION, 0, 0, 10, 30, nullptr,
                                      nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    // A class stays registered while a window of it exists; once that window is destroyed, the
    // same call succeeds.
    EXPECT_FALSE(UnregisterClassA(kTestClass, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_CLASS_HAS_WINDOWS);
    DestroyWindow(hwnd);
    EXPECT_TRUE(UnregisterClassA(kTestClass, nullptr));
    EXPECT_EQ(CreateWindowExA(0, kTestClass, "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
}

TEST_F(WindowLifecycle, ReplacedProcedureIsReturnedAndStillReachable) {
    const HWND hwnd = MakeWindow(WS_CAPTION);
    static WNDPROC previous = nullptr;
    // Adds 1 to what the old procedure answers, so the planted 41 comes back as 42 only if both
    // procedures ran.
    const WNDPROC forwarding = [](HWND h, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
        return CallWindowProcA(previous, h, msg, wParam, lParam) + 1;
    };
    // The call returns the procedure it replaces. The forwarding one calls through this variable,
    // so it must be filled before the next message is sent.
    previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(forwarding)));
    EXPECT_EQ(previous, RecordingProc);
    EXPECT_EQ(GetWindowLongPtrA(hwnd, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(forwarding));
    TheRecording().Clear();
    TheRecording().answers[WM_USER] = 41;

    EXPECT_EQ(SendMessageA(hwnd, WM_USER, 5, 6), 42);
    ASSERT_EQ(TheRecording().seen.size(), 1u);
    EXPECT_EQ(TheRecording().seen[0].msg, WM_USER);
    EXPECT_EQ(TheRecording().seen[0].wParam, 5u);
}

TEST_F(WindowLifecycle, AProcedureMayDestroyItsOwnWindowWhileItRuns) {
    const HWND hwnd = MakeWindow(WS_CAPTION | WS_VISIBLE);
    // DestroyWindow sends its own messages to this same procedure while WM_USER is still being
    // handled; they take the DefWindowProcA path below.
    const WNDPROC selfDestroying = [](HWND h, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (msg == WM_USER) {
            DestroyWindow(h);
            // The window is gone; calls on it now give their neutral results.
            RECT rect{1, 1, 1, 1};
            EXPECT_FALSE(GetClientRect(h, &rect));
            // This result must still reach the caller of DispatchMessageA, although the window no
            // longer exists.
            return 7;
        }
        return DefWindowProcA(h, msg, wParam, lParam);
    };
    SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(selfDestroying));
    ASSERT_TRUE(PostMessageA(hwnd, WM_USER, 0, 0));
    // Queued before the first message is dispatched, so it is still waiting when its window is
    // destroyed.
    ASSERT_TRUE(PostMessageA(hwnd, WM_USER + 1, 0, 0));
    MSG msg{};
    ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), 1);
    EXPECT_EQ(DispatchMessageA(&msg), 7);
    EXPECT_FALSE(IsWindow(hwnd));
    // The second message died with its window.
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(WindowLifecycle, StaleAndForeignHandlesGetNeutralResults) {
    const HWND hwnd = MakeWindow(WS_CAPTION);
    DestroyWindow(hwnd);
    const HWND made = reinterpret_cast<HWND>(uintptr_t{0xDEAD0});
    // A handle whose window was destroyed, one that was made up, and null must all be treated
    // alike.
    for (const HWND bad : {hwnd, made, static_cast<HWND>(nullptr)}) {
        RECT rect{};
        POINT point{};
        EXPECT_FALSE(IsWindow(bad));
        EXPECT_FALSE(GetWindowRect(bad, &rect));
        EXPECT_FALSE(ClientToScreen(bad, &point));
        EXPECT_EQ(GetWindowLongPtrA(bad, GWLP_WNDPROC), 0);
        EXPECT_EQ(DefWindowProcA(bad, WM_NCHITTEST, 0, 0), 0);
        EXPECT_EQ(SendMessageA(bad, WM_USER, 0, 0), 0);
        EXPECT_EQ(GetParent(bad), nullptr);
    }
    // Null is left out here, because PostMessageA with a null window posts to the calling thread
    // instead of failing.
    EXPECT_FALSE(PostMessageA(hwnd, WM_USER, 0, 0));
}

} // namespace
} // namespace plat::test
