/*
 * Checks how injected SDL input turns into window messages, mouse positions, cursor changes and
 * raw input records. A test injects an event into the fixture's window, drains the message queue,
 * and compares what came out; raw records are fetched separately after that drain. Since the
 * window and its queue are shared by the steps of a test, leftovers have to be drained before the
 * next comparison.
 */
#include "WindowTestSupport.h"

#include "platform/cursor.h"
#include "platform/focus.h"
#include "platform/gdi.h"
#include "platform/keys.h"
#include "platform/rawinput.h"

#include <functional>
#include <optional>
#include <string>

namespace plat::test {
namespace {

// SDL scancodes (USB usage ids).
constexpr int kScanA = 4;
constexpr int kScanReturn = 40;
constexpr int kScanEscape = 41;
constexpr int kScanBackspace = 42;
constexpr int kScanF11 = 68;
constexpr int kScanLeft = 80;

// Bit 30 of a key message's lParam says the key was already down, so a first press has lParam 1
// and a held key 1 | kRepeatBit.
constexpr LPARAM kRepeatBit = LPARAM{1} << 30;

// One message a case must produce. An lParam left as nullopt is not compared, and for WM_SETCURSOR
// the wParam here is ignored in favour of the window handle.
struct Expected {
    UINT msg;
    WPARAM wParam;
    std::optional<LPARAM> lParam = std::nullopt;
};

// The expected list is complete and in order: an extra, absent or swapped message fails the case.
struct TranslationCase {
    const char* name;
    std::function<bool(HWND)> inject;
    std::vector<Expected> expected;
};

class DisplayEvents : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        m_Window = MakeWindow(WS_CAPTION | WS_VISIBLE, 64, 48);
        ASSERT_NE(m_Window, nullptr);
        // Clears the update region of the new visible window, so that no WM_PAINT turns up among
        // the messages a test counts.
        ValidateRect(m_Window, nullptr);
        TheRecording().answers[WM_CLOSE] = 0; // the window stays
    }

    HWND m_Window = nullptr;
};

TEST_F(DisplayEvents, BecomeTheMessagesOfTheOriginalPlatform) {
    const Modifiers alt{false, false, true};
    // The lParam values follow Win32 packing. The key up value 0xC0000001 is repeat count 1 with
    // bits 30 (was down) and 31 (released) set. Sizes and positions keep x or width in the low 16
    // bits, so 300 by 200 is 300 | 200 << 16, and (-5, 3) becomes 0x0003FFFB. One wheel step is
    // WHEEL_DELTA, 120, in the high half of wParam.
    const TranslationCase cases[] = {
        {"F11", [](HWND h) { return InjectKey(h, kScanF11, true); }, {{WM_KEYDOWN, VK_F11}}},
        {"F11 held repeats",
         [](HWND h) { return InjectKey(h, kScanF11, true, true); },
         {{WM_KEYDOWN, VK_F11, 1 | kRepeatBit}}},
        {"Return types 13",
         [](HWND h) { return InjectKey(h, kScanReturn, true); },
         {{WM_KEYDOWN, VK_RETURN, 1}, {WM_CHAR, 13}}},
        {"Backspace held types 8 again",
         [](HWND h) { return InjectKey(h, kScanBackspace, true, true); },
         {{WM_KEYDOWN, VK_BACK, 1 | kRepeatBit}, {WM_CHAR, 8}}},
        {"Escape types 27",
         [](HWND h) { return InjectKey(h, kScanEscape, true); },
         {{WM_KEYDOWN, VK_ESCAPE}, {WM_CHAR, 27}}},
        {"Alt+Return is a system character",
         [alt](HWND h) { return InjectKey(h, kScanReturn, true, false, alt); },
         {{WM_SYSKEYDOWN, VK_RETURN}, {WM_SYSCHAR, 13}}},
        {"key up",
         [](HWND h) { return InjectKey(h, kScanA, false); },
         {{WM_KEYUP, 'A', static_cast<LPARAM>(0xC0000001u)}}},
        {"Latin-1 text", [](HWND h) { return InjectText(h, "\xC3\xA4"); }, {{WM_CHAR, 0xE4}}},
        {"text beyond Latin-1 and malformed text",
         [](HWND h) {
             // E2 82 AC is the euro sign, C0 AF an overlong form, 80 a stray continuation byte and
             // C3 a sequence cut short; just the two letters may come through. The literal is
             // split because b is a hex digit and would otherwise be read as part of the \x80
             // escape.
             return InjectText(h, "a\xE2\x82\xAC\xC0\xAF\x80"
                                  "b\xC3");
         },
         {{WM_CHAR, 'a'}, {WM_CHAR, 'b'}}},
        {"close", [](HWND h) { return InjectWindowEvent(h, WindowEvent::Close); }, {{WM_CLOSE, 0}}},
        {"quit closes the main window", [](HWND) { return InjectQuit(); }, {{WM_CLOSE, 0}}},
        {"focus lost",
         [](HWND h) { return InjectWindowEvent(h, WindowEvent::FocusLost); },
         {{WM_ACTIVATE, WA_INACTIVE}, {WM_KILLFOCUS, 0}}},
        {"minimised",
         [](HWND h) { return InjectWindowEvent(h, WindowEvent::Minimized); },
         {{WM_SIZE, SIZE_MINIMIZED, 0}}},
        {"resized",
         [](HWND h) { return InjectResize(h, 300, 200); },
         {{WM_SIZE, SIZE_RESTORED, 300 | 200 << 16}}},
        {"motion over the client area",
         [](HWND h) { return InjectMotion(h, 10, 20); },
         {{WM_SETCURSOR, 0, HTCLIENT | WM_MOUSEMOVE << 16}, {WM_MOUSEMOVE, 0, 10 | 20 << 16}}},
        {"motion left of the client area",
         [](HWND h) { return InjectMotion(h, -5, 3); },
         {{WM_MOUSEMOVE, 0, MAKELPARAM(-5, 3)}}},
        {"left button",
         [](HWND h) { return InjectButton(h, MouseButton::Left, true, 4, 5); },
         {{WM_LBUTTONDOWN, MK_LBUTTON, 4 | 5 << 16}}},
        {"wheel away from the user",
         [](HWND h) { return InjectWheel(h, 1); },
         {{WM_MOUSEWHEEL, static_cast<WPARAM>(WHEEL_DELTA) << 16}}},
    };
    for (const TranslationCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.inject(m_Window));
        const std::vector<MSG> fetched = DrainQueue();
        // Has to be an ASSERT, since the loop below indexes c.expected by the position in fetched.
        ASSERT_EQ(fetched.size(), c.expected.size());
        for (size_t i = 0; i < fetched.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(fetched[i].hwnd, m_Window);
            EXPECT_EQ(fetched[i].message, c.expected[i].msg);
            // The handle exists only at run time, so the table cannot hold it and its wParam of 0
            // is a filler.
            if (fetched[i].message == WM_SETCURSOR) {
                EXPECT_EQ(fetched[i].wParam, reinterpret_cast<WPARAM>(m_Window));
            } else {
                EXPECT_EQ(fetched[i].wParam, c.expected[i].wParam);
            }
            if (c.expected[i].lParam) {
                EXPECT_EQ(fetched[i].lParam, *c.expected[i].lParam);
            }
        }
        // Undo what the case changed.
        InjectButton(m_Window, MouseButton::Left, false, 0, 0);
        InjectWindowEvent(m_Window, WindowEvent::FocusGained);
        InjectWindowEvent(m_Window, WindowEvent::Restored);
        // The undo events may queue messages of their own, which would otherwise be counted in the
        // next case.
        DrainQueue();
    }
}

TEST_F(DisplayEvents, MouseCoordinatesAreSigned16BitHalves) {
    // As 16-bit halves -2 is 0xFFFE and -300 is 0xFED4; reading them without sign extension would
    // give 65534 and 65236.
    ASSERT_TRUE(InjectMotion(m_Window, -2, -300));
    const std::vector<MSG> fetched = DrainQueue();
    ASSERT_EQ(fetched.size(), 1u);
    EXPECT_EQ(GET_X_LPARAM(fetched[0].lParam), -2);
    EXPECT_EQ(GET_Y_LPARAM(fetched[0].lParam), -300);
    POINT cursor{};
    GetCursorPos(&cursor);
    POINT origin{0, 0};
    // GetCursorPos reports screen coordinates while the motion was given in client ones, so the
    // client origin is the offset between them.
    ClientToScreen(m_Window, &origin);
    EXPECT_EQ(cursor.x, origin.x - 2);
    EXPECT_EQ(cursor.y, origin.y - 300);
}

TEST_F(DisplayEvents, TheDefaultProcedureShowsTheClassCursorOverTheClientArea) {
    ASSERT_TRUE(UnregisterClassA(kTestClass, nullptr) || true);
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    // With DefWindowProcA as the class's own procedure, the answers below come straight from the
    // default handling.
    wc.lpfnWndProc = DefWindowProcA;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = "CursorClass";
    ASSERT_NE(RegisterClassExA(&wc), 0);
    const HWND hwnd = CreateWindowExA(0, "CursorClass", "", WS_CAPTION, 0, 0, 50, 50, nullptr,
                                      nullptr, nullptr, nullptr);
    SetCursor(nullptr);
    // The low word of lParam is the hit-test code. Over the caption the class cursor must not be
    // set.
    EXPECT_EQ(SendMessageA(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd),
                           MAKELPARAM(static_cast<int>(HTCAPTION), WM_MOUSEMOVE)),
              FALSE);
    // SetCursor returns the cursor it replaces, so this call both reads what the message left
    // behind and clears it for the next check.
    EXPECT_EQ(SetCursor(nullptr), nullptr);
    EXPECT_EQ(SendMessageA(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd),
                           MAKELPARAM(static_cast<int>(HTCLIENT), WM_MOUSEMOVE)),
              TRUE);
    EXPECT_EQ(SetCursor(nullptr), wc.hCursor);
}

TEST_F(DisplayEvents, RawInputKeepsRecordsOnlyWhileAConsumerIsAttached) {
    std::vector<RawInputRecord> records;
    // This key arrives before AttachInput, so it must leave no record even though it is translated
    // as usual.
    ASSERT_TRUE(InjectKey(m_Window, kScanF11, true));
    DrainQueue();
    ASSERT_TRUE(DrainInput(m_Window, records));
    EXPECT_TRUE(records.empty());

    ASSERT_TRUE(AttachInput(m_Window));
    ASSERT_TRUE(InjectKey(m_Window, kScanLeft, true, true, {true, false, false}));
    ASSERT_TRUE(InjectText(m_Window, "\xC3\x9F"));
    ASSERT_TRUE(InjectMotion(m_Window, 3, 4));
    ASSERT_TRUE(InjectButton(m_Window, MouseButton::Right, true, 5, 6));
    ASSERT_TRUE(InjectWheel(m_Window, -2));
    // Records are read after the messages have been drained, because injected events can still be
    // waiting in SDL's queue until then.
    DrainQueue();
    ASSERT_TRUE(DrainInput(m_Window, records));
    // One record per injected event, in injection order. The text bytes C3 9F are U+00DF, hence
    // character 0xDF, and the wheel keeps its raw step count of -2 instead of a multiple of
    // WHEEL_DELTA.
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[0].kind, RawKind::KeyDown);
    EXPECT_EQ(records[0].scancode, kScanLeft);
    EXPECT_TRUE(records[0].repeat);
    EXPECT_TRUE(records[0].shift);
    EXPECT_FALSE(records[0].ctrl);
    EXPECT_EQ(records[1].kind, RawKind::Text);
    EXPECT_EQ(records[1].character, 0xDF);
    EXPECT_EQ(records[2].kind, RawKind::Motion);
    EXPECT_EQ(records[2].x, 3);
    EXPECT_EQ(records[2].y, 4);
    EXPECT_EQ(records[3].kind, RawKind::ButtonDown);
    EXPECT_EQ(records[3].button, RawButton::Right);
    EXPECT_EQ(records[3].x, 5);
    EXPECT_EQ(records[4].kind, RawKind::Wheel);
    EXPECT_EQ(records[4].wheel, -2);

    records.clear();
    DetachInput(m_Window);
    ASSERT_TRUE(InjectKey(m_Window, kScanA, true));
    DrainQueue();
    ASSERT_TRUE(DrainInput(m_Window, records));
    EXPECT_TRUE(records.empty());
    // A made-up handle that names no window is refused.
    EXPECT_FALSE(AttachInput(reinterpret_cast<HWND>(uintptr_t{0xDEAD0})));
}

TEST_F(DisplayEvents, AFullRawQueueDropsItsOldestRecords) {
    ASSERT_TRUE(AttachInput(m_Window));
    constexpr int kLimit = 4096;
    // Sends 4099 motions, three over the limit. Each has x = i % 1000 and y = i / 1000, so
    // neighbours differ and x tells which ones survived.
    for (int i = 0; i < kLimit + 3; ++i) {
        ASSERT_TRUE(InjectMotion(m_Window, i % 1000, i / 1000));
        if (i % 1000 == 999) {
            DrainQueue(); // keeps SDL's own queue short
        }
    }
    DrainQueue();
    std::vector<RawInputRecord> records;
    ASSERT_TRUE(DrainInput(m_Window, records));
    ASSERT_EQ(records.size(), static_cast<size_t>(kLimit));
    // Motions 0, 1 and 2 were dropped, so the first left has x 3; the last is i = 4098, whose x is
    // 98.
    EXPECT_EQ(records.front().x, 3);
    EXPECT_EQ(records.back().x, (kLimit + 2) % 1000);
}

} // namespace
} // namespace plat::test
