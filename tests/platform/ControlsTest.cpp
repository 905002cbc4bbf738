/*
 * Creates button, static, edit and list box controls, drives them with messages and injected
 * input, and checks their state, their drawn pixels and the notifications their parent receives.
 * The fixture makes a visible parent window for each test; Make adds a child to it and empties the
 * recording, and Codes later reads back what one child told. Tests pump the message queue between
 * injected input and the checks that depend on it.
 */
#include "ControlTestSupport.h"

#include "platform/clipboard.h"
#include "platform/focus.h"
#include "platform/keys.h"
#include "platform/system.h"
#include "platform/test.h"
#include "platform/windowstate.h"
#include "platform/windowtree.h"

#include <string>
#include <vector>

namespace plat::test {
namespace {

// Controls in a top-level window of the recording class, which hears their
// notifications. Time stands still, so the caret does not blink and two
// clicks are always close enough for a double click.
class Controls : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        m_Parent = MakeWindow(WS_POPUP | WS_VISIBLE, 240, 160);
        // A fatal failure here keeps the test body from running, so the tests can use the parent
        // unchecked.
        ASSERT_NE(m_Parent, nullptr);
    }

    // The rectangle holds edges, not a size: {10, 10, 90, 30} makes a control of 80 by 20. For a
    // child window the menu argument carries the control id, which comes back in its
    // notifications. The recording is emptied last, so a test must make its controls before the
    // input it checks; a later call would drop what the others have told.
    HWND Make(const char* cls, DWORD style, const char* text, RECT rect, int id = 5) {
        const HWND made =
            CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, rect.left, rect.top,
                            rect.right - rect.left, rect.bottom - rect.top, m_Parent,
                            reinterpret_cast<HMENU>(uintptr_t(id)), nullptr, nullptr);
        Pump();
        TheRecording().Clear();
        return made;
    }

    // Keeps the order in which the codes came. A control that told nothing gives an empty vector.
    static std::vector<int> Codes(int id) {
        std::vector<int> codes;
        for (const Command& command : CommandsSeen()) {
            if (command.id == id) {
                codes.push_back(command.code);
            }
        }
        return codes;
    }

    static std::string Text(HWND hwnd) {
        // Room for 63 characters and the terminating null; a longer text would come back cut.
        char text[64] = {};
        GetWindowTextA(hwnd, text, sizeof text);
        return text;
    }

    FakeClock m_Clock{0};
    HWND m_Parent = nullptr;
};

TEST_F(Controls, ButtonsAreClickedAndChecked) {
    struct Case {
        const char* name;
        DWORD kind;
        void (*act)(HWND button);
        UINT check;
        int clicks;
    };
    // The lambdas capture nothing, which lets them convert to the plain function pointer in act.
    const Case cases[] = {
        {"a push button clicked by message", BS_PUSHBUTTON,
         [](HWND b) { SendMessageA(b, BM_CLICK, 0, 0); }, BST_UNCHECKED, 1},
        {"an auto check box clicked twice", BS_AUTOCHECKBOX,
         [](HWND b) {
             // Two clicks toggle the check on and off again, so the box ends unchecked with two
             // notifications.
             SendMessageA(b, BM_CLICK, 0, 0);
             SendMessageA(b, BM_CLICK, 0, 0);
         },
         BST_UNCHECKED, 2},
        {"an auto check box clicked with the mouse", BS_AUTOCHECKBOX,
         [](HWND b) { Click(b, 5, 5); }, BST_CHECKED, 1},
        {"a check box leaves its check to the program", BS_CHECKBOX, [](HWND b) { Click(b, 5, 5); },
         BST_UNCHECKED, 1},
        {"a press let go outside clicks nothing", BS_AUTOCHECKBOX,
         [](HWND b) {
             // The button is 80 by 20, so a release at (150, 90) in its own coordinates lies
             // outside it.
             InjectButton(b, MouseButton::Left, true, 5, 5);
             InjectMotion(b, 150, 90);
             InjectButton(b, MouseButton::Left, false, 150, 90);
         },
         BST_UNCHECKED, 0},
        {"Space presses the focused button", BS_PUSHBUTTON,
         [](HWND b) {
             SetFocus(b);
             Press(b, kScanSpace);
         },
         BST_UNCHECKED, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND button = Make(kButtonClass, c.kind, "&Go", {10, 10, 90, 30});
        c.act(button);
        Pump();
        EXPECT_EQ(SendMessageA(button, BM_GETCHECK, 0, 0), static_cast<LRESULT>(c.check));
        // The vector holds BN_CLICKED as often as clicks says; for 0 it is empty, so a stray
        // notification fails the case too.
        EXPECT_EQ(Codes(5), std::vector<int>(static_cast<size_t>(c.clicks), BN_CLICKED));
        // The cases share one id and one place, so each button goes before the next is made.
        DestroyWindow(button);
    }
}

// A group runs from a control with WS_GROUP up to the next one that has it: first and second form
// one, and other starts another.
TEST_F(Controls, AHeldButtonIsPushedAndAutoRadioButtonsClearTheirGroup) {
    const HWND first =
        Make(kButtonClass, BS_AUTORADIOBUTTON | WS_GROUP, "&One", {10, 10, 90, 30}, 1);
    const HWND second = Make(kButtonClass, BS_AUTORADIOBUTTON, "&Two", {10, 40, 90, 60}, 2);
    const HWND other =
        Make(kButtonClass, BS_AUTORADIOBUTTON | WS_GROUP, "&Six", {10, 70, 90, 90}, 3);
    // BM_SETCHECK does not notify the parent, so id 3 is absent from the commands expected below.
    SendMessageA(other, BM_SETCHECK, BST_CHECKED, 0);
    // The press comes without its release, so the pushed state can be read while the button is
    // held.
    InjectButton(second, MouseButton::Left, true, 5, 5);
    Pump();
    EXPECT_EQ(SendMessageA(second, BM_GETSTATE, 0, 0) & BST_PUSHED, BST_PUSHED);
    EXPECT_EQ(GetFocus(), second); // a click takes the focus
    InjectButton(second, MouseButton::Left, false, 5, 5);
    // The release has checked second, so this click must both check first and clear second.
    Click(first, 5, 5);
    Pump();
    EXPECT_EQ(SendMessageA(second, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
    EXPECT_EQ(SendMessageA(first, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageA(second, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessageA(other, BM_GETCHECK, 0, 0), BST_CHECKED); // another group
    EXPECT_EQ(CommandsSeen(), (std::vector<Command>{{2, BN_CLICKED}, {1, BN_CLICKED}}));
    // The checked one is the group's tab stop.
    EXPECT_NE(GetWindowLongA(first, GWL_STYLE) & WS_TABSTOP, 0);
    EXPECT_EQ(GetWindowLongA(second, GWL_STYLE) & WS_TABSTOP, 0);
}

TEST_F(Controls, AGroupBoxLetsClicksThroughToTheButtonsInIt) {
    Make(kButtonClass, BS_GROUPBOX, "&Level", {5, 5, 200, 100}, 9);
    // This rectangle lies wholly inside the group box, so the click, at (25, 35) in the parent,
    // falls within both controls and must reach the check box.
    const HWND inside = Make(kButtonClass, BS_AUTOCHECKBOX, "&Fast", {20, 30, 120, 50}, 4);
    Click(inside, 5, 5);
    Pump();
    EXPECT_EQ(CommandsSeen(), (std::vector<Command>{{4, BN_CLICKED}}));
    EXPECT_EQ(SendMessageA(inside, BM_GETCHECK, 0, 0), BST_CHECKED);
}

// The first column of a surface with a pixel of the text colour.
int FirstInk(HWND hwnd) {
    const SurfacePixels pixels = Surface(hwnd);
    // Columns form the outer loop, so the first hit is the leftmost. A surface without ink gives
    // -1.
    for (int x = 0; x < pixels.width; ++x) {
        for (int y = 0; y < pixels.height; ++y) {
            // The mask drops the top byte, so only the colour is compared, with black.
            if ((pixels.At(x, y) & 0xFFFFFF) == 0) {
                return x;
            }
        }
    }
    return -1;
}

TEST_F(Controls, StaticTextStandsWhereItsStyleSays) {
    struct Case {
        DWORD style;
        int firstInk; // "ab" is 16 pixels wide; the glyphs' ink starts a pixel in
    };
    // In a control 80 wide, 16 pixels of text start at 0, at (80 - 16) / 2 = 32 or at 80 - 16 =
    // 64; the ink follows one pixel later.
    const Case cases[] = {{SS_LEFT, 1}, {SS_CENTER, 33}, {SS_RIGHT, 65}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        const HWND text = Make(kStaticClass, c.style, "ab", {0, 0, 80, 16});
        EXPECT_EQ(FirstInk(text), c.firstInk);
        DestroyWindow(text);
    }
    // SS_NOPREFIX shows "&" itself: as "&&" does without it.
    const HWND plain = Make(kStaticClass, SS_NOPREFIX, "&A", {0, 20, 80, 36});
    const HWND doubled = Make(kStaticClass, SS_LEFT, "&&A", {0, 40, 80, 56});
    EXPECT_EQ(Surface(plain).pixels, Surface(doubled).pixels);
}

TEST_F(Controls, AnEditTakesWhatItsStyleAllows) {
    struct Case {
        const char* name;
        DWORD style;
        size_t limit;
        const char* typed;
        const char* text;
        std::vector<int> codes;
    };
    const std::vector<int> three(3, EN_CHANGE);
    // Each character taken gives EN_CHANGE and each one refused for lack of room EN_MAXTEXT, while
    // one the style forbids gives neither. The upper case row types a two-byte UTF-8 letter, which
    // arrives as one Latin-1 character and so counts once.
    const Case cases[] = {
        {"anything", ES_AUTOHSCROLL, 0, "Hello", "Hello", std::vector<int>(5, EN_CHANGE)},
        {"digits only", ES_AUTOHSCROLL | ES_NUMBER, 0, "a1b2", "12", {EN_CHANGE, EN_CHANGE}},
        {"upper case", ES_AUTOHSCROLL | ES_UPPERCASE, 0, "ab\xC3\xA4", "AB\xC4", three},
        {"lower case", ES_AUTOHSCROLL | ES_LOWERCASE, 0, "ABC", "abc", three},
        {"read only", ES_AUTOHSCROLL | ES_READONLY, 0, "abc", "", {}},
        {"a limit",
         ES_AUTOHSCROLL,
         3,
         "abcd",
         "abc",
         {EN_CHANGE, EN_CHANGE, EN_CHANGE, EN_MAXTEXT}},
        {"no scrolling: as much as fits",
         0,
         0,
         "abcdefgh",
         "abcd",
         {EN_CHANGE, EN_CHANGE, EN_CHANGE, EN_CHANGE, EN_MAXTEXT, EN_MAXTEXT, EN_MAXTEXT,
          EN_MAXTEXT}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The edit is 34 pixels wide: four letters of 8 take 32, and a fifth would need 40. That
        // is why the row without scrolling stops at "abcd".
        const HWND edit = Make(kEditClass, c.style, "", {10, 10, 44, 30});
        // A limit of 0 in the table means the control keeps its default.
        if (c.limit != 0) {
            SendMessageA(edit, EM_LIMITTEXT, c.limit, 0);
        }
        SetFocus(edit);
        InjectText(edit, c.typed);
        Pump();
        EXPECT_EQ(Text(edit), c.text);
        std::vector<int> codes;
        for (const int code : Codes(5)) {
            // Other notifications, such as those about the focus, are left out of the comparison.
            if (code == EN_CHANGE || code == EN_MAXTEXT) {
                codes.push_back(code);
            }
        }
        EXPECT_EQ(codes, c.codes);
        DestroyWindow(edit);
    }
    // A password shows stars.
    const HWND password = Make(kEditClass, ES_PASSWORD, "abc", {10, 40, 110, 60});
    const HWND stars = Make(kEditClass, 0, "***", {10, 70, 110, 90});
    EXPECT_EQ(Text(password), "abc");
    EXPECT_EQ(Surface(password).pixels, Surface(stars).pixels);
}

// Packs both ends into one number, the start in the high half: 1 to 4 gives 0x10004. Equal halves
// mean a caret with nothing selected. Positions must stay below 65536 or the halves would mix.
DWORD Selection(HWND edit) {
    DWORD start = 0;
    DWORD end = 0;
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return start << 16 | end;
}

TEST_F(Controls, AnEditIsEditedWithKeysTheClipboardAndTheMouse) {
    Modifiers shift;
    shift.shift = true;
    Modifiers ctrl;
    ctrl.ctrl = true;
    const HWND edit = Make(kEditClass, ES_AUTOHSCROLL, "hello", {10, 10, 170, 30});
    SetFocus(edit);
    Press(edit, kScanHome);
    Press(edit, kScanRight, shift);
    Press(edit, kScanRight, shift);
    Pump();
    EXPECT_EQ(Selection(edit), 0u << 16 | 2u);
    // Typing replaces the selected "he" with the new letter.
    InjectText(edit, "J");
    Press(edit, kScanEnd);
    Press(edit, kScanBackspace);
    Press(edit, kScanHome);
    Press(edit, kScanDelete);
    Pump();
    EXPECT_EQ(Text(edit), "ll"); // "Jllo", "Jll", then "ll"
    Press(edit, ScanOf('a'), ctrl);
    Press(edit, ScanOf('c'), ctrl);
    // End drops the selection made by Ctrl+A; otherwise the paste would replace "ll" instead of
    // adding to it.
    Press(edit, kScanEnd);
    Press(edit, ScanOf('v'), ctrl);
    Pump();
    EXPECT_EQ(Text(edit), "llll");
    Press(edit, ScanOf('a'), ctrl);
    Press(edit, ScanOf('x'), ctrl);
    Pump();
    EXPECT_EQ(Text(edit), "");
    std::string clipboard;
    ASSERT_TRUE(GetClipboardTextLatin1(clipboard));
    EXPECT_EQ(clipboard, "llll");

    // The caret stands after the text; the mouse puts it between letters
    // and a drag selects.
    SetWindowTextA(edit, "abcdef");
    SendMessageA(edit, EM_SETSEL, 6, 6);
    POINT caret{};
    ASSERT_TRUE(GetCaretPos(&caret));
    EXPECT_EQ(caret.x, 1 + 6 * 8);
    // x is 18, one pixel into the third letter, which starts at 17, so the caret goes before that
    // letter, at position 2.
    Click(edit, 1 + 2 * 8 + 1, 8);
    Pump();
    EXPECT_EQ(Selection(edit), 2u << 16 | 2u);
    // The drag runs from x 9 to x 33, the left edges of the letters at 1 and 4.
    InjectButton(edit, MouseButton::Left, true, 1 + 1 * 8, 8);
    InjectMotion(edit, 1 + 4 * 8, 8);
    InjectButton(edit, MouseButton::Left, false, 1 + 4 * 8, 8);
    Pump();
    EXPECT_EQ(Selection(edit), 1u << 16 | 4u);
    EXPECT_EQ(SendMessageA(edit, EM_GETLIMITTEXT, 0, 0), 30000);
}

TEST_F(Controls, AListBoxKeepsItsItemsAndTellsOfSelections) {
    const HWND sorted = Make(kListBoxClass, LBS_SORT, "", {0, 0, 100, 52}, 6);
    const HWND kept = Make(kListBoxClass, LBS_NOTIFY, "", {110, 0, 210, 52}, 7);
    for (const char* text : {"b", "A", "c"}) {
        SendMessageA(sorted, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        SendMessageA(kept, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    const auto items = [](HWND list) {
        std::string all;
        for (int i = 0; i < SendMessageA(list, LB_GETCOUNT, 0, 0); ++i) {
            // LB_GETTEXT is given no buffer size, so item texts here must stay within 15
            // characters.
            char text[16] = {};
            SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            all += text;
        }
        return all;
    };
    // The order ignores case: by character code "A" would also come first, but the search for "a"
    // below finds "A" as well.
    EXPECT_EQ(items(sorted), "Abc");
    EXPECT_EQ(items(kept), "bAc");
    EXPECT_EQ(SendMessageA(kept, LB_INSERTSTRING, 1, reinterpret_cast<LPARAM>("zz")), 1);
    EXPECT_EQ(items(kept), "bzzAc");
    EXPECT_EQ(SendMessageA(kept, LB_GETTEXTLEN, 1, 0), 2);
    // A start of -1 searches from the top. The match is by prefix and ignores case, so "a" finds
    // "A" at 2 in b, zz, A, c.
    EXPECT_EQ(
        SendMessageA(kept, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("a")),
        2);
    // The result is the number of items left, 4 - 1 = 3, not an index.
    EXPECT_EQ(SendMessageA(kept, LB_DELETESTRING, 1, 0), 3);
    EXPECT_EQ(SendMessageA(kept, LB_DELETESTRING, 9, 0), LB_ERR);
    EXPECT_EQ(SendMessageA(kept, LB_SETCURSEL, 7, 0), LB_ERR);
    EXPECT_EQ(SendMessageA(kept, LB_GETCURSEL, 0, 0), LB_ERR);
    EXPECT_EQ(SendMessageA(kept, LB_SETCURSEL, 2, 0), 2);
    EXPECT_TRUE(CommandsSeen().empty()); // the program's own choices are not told

    // Rows are 13 pixels high; the user's choices are told with LBS_NOTIFY.
    TheRecording().Clear();
    Click(kept, 20, 13 + 6); // the second row
    Click(kept, 20, 13 + 6); // again: a double click
    Click(sorted, 20, 6);    // no LBS_NOTIFY
    Pump();
    // The click on the other list took the focus, so it is given back before the keys.
    SetFocus(kept);
    Press(kept, kScanDown);
    Press(kept, kScanHome);
    Pump();
    EXPECT_EQ(Codes(7),
              (std::vector<int>{LBN_SELCHANGE, LBN_DBLCLK, LBN_SELCHANGE, LBN_SELCHANGE}));
    EXPECT_TRUE(Codes(6).empty());
    // The clicks chose row 1, Down moved to 2 and Home to 0.
    EXPECT_EQ(SendMessageA(kept, LB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(SendMessageA(sorted, LB_GETCURSEL, 0, 0), 0);

    // The scroll bar is there while the items do not fit.
    RECT client{};
    GetClientRect(kept, &client);
    EXPECT_EQ(client.right, 100);
    // Six rows of 13 need 78 pixels and the list has 52, so the bar appears and narrows the client
    // area.
    for (const char* text : {"d", "e", "f"}) {
        SendMessageA(kept, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    GetClientRect(kept, &client);
    EXPECT_EQ(client.right, 100 - GetSystemMetrics(SM_CXVSCROLL));
    SendMessageA(kept, LB_RESETCONTENT, 0, 0);
    GetClientRect(kept, &client);
    EXPECT_EQ(client.right, 100);
    EXPECT_EQ(SendMessageA(kept, LB_GETCOUNT, 0, 0), 0);
}

} // namespace
} // namespace plat::test
