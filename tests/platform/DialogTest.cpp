/*
 * Makes dialogs from template bytes and checks the windows, messages, focus and results that come
 * of it. Injected input waits in the queue and takes effect when the test pumps it, or when the
 * modal loop of DialogBoxIndirectParamA does. Messages are read back from TheRecording(), which
 * the keyboard test clears before the part it measures. The modal test shares a ModalScript with
 * ModalProc through g_Script instead: the procedure queues the script's input while the dialog
 * starts and writes what it read from the items back into the script.
 */
#include "ControlTestSupport.h"

#include "support/TestFlags.h"

#include "platform/focus.h"
#include "platform/keys.h"
#include "platform/resources.h"
#include "platform/test.h"
#include "platform/windowstate.h"
#include "platform/windowtree.h"

#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

namespace plat::test {
namespace {

using Dialogs = WindowTest;

// Dialogs whose pictures and keys are checked: the caret does not blink
// while time stands still.
class StillDialogs : public WindowTest {
protected:
    FakeClock m_Clock{0};
};

// Tells the class by the window's answer to WM_GETDLGCODE, taking the first row whose bit is set,
// so the test sees how the control behaves and not the name it was made with. A code with none of
// the three bits comes back as text such as "code 0", which puts the value into the failure
// message.
const char* ClassOf(HWND hwnd) {
    // Static because the returned pointer must outlive the call; a second unknown code overwrites
    // the first.
    static char name[32];
    const std::vector<std::pair<const char*, LRESULT>> codes = {
        {"Button", DLGC_BUTTON}, {"Static", DLGC_STATIC}, {"Edit", DLGC_HASSETSEL}};
    const LRESULT code = SendMessageA(hwnd, WM_GETDLGCODE, 0, 0);
    for (const auto& [cls, bit] : codes) {
        if ((code & bit) != 0) {
            return cls;
        }
    }
    std::snprintf(name, sizeof name, "code %ld", static_cast<long>(code));
    return name;
}

// The top-level windows of this process, in creation order. FindWindowA
// would also find the dialogs that other programs of the user show, such as
// the dialog program of the tests under an X server.
std::vector<HWND> TopLevelWindows() {
    std::vector<HWND> windows;
    EnumWindows(
        [](HWND hwnd, LPARAM list) {
            // The lambda has to convert to a plain function pointer and can capture nothing, so
            // the vector travels as the LPARAM. Returning TRUE keeps the enumeration going.
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    return windows;
}

TEST_F(Dialogs, ATemplateMakesEveryItemInOrderThenInitDialog) {
    const std::string bytes = SampleDialogBytes();
    const HWND dialog = CreateDialogIndirectParamA(GetModuleHandleA(nullptr), AsTemplate(bytes),
                                                   nullptr, RecordingDialogProc, 77);
    ASSERT_NE(dialog, nullptr);
    std::vector<int> ids;
    for (HWND at = GetWindow(dialog, GW_CHILD); at != nullptr; at = GetWindow(at, GW_HWNDNEXT)) {
        ids.push_back(GetDlgCtrlID(at));
    }
    EXPECT_EQ(ids, (std::vector<int>{kNameLabel, kNameEdit, kSoundCheck, kMusicCheck, kEasyRadio,
                                     kHardRadio, kLevelList, IDOK, IDCANCEL}));
    EXPECT_STREQ(ClassOf(GetDlgItem(dialog, kNameLabel)), "Static");
    EXPECT_STREQ(ClassOf(GetDlgItem(dialog, kNameEdit)), "Edit");
    EXPECT_STREQ(ClassOf(GetDlgItem(dialog, IDOK)), "Button");
    char title[16] = {};
    GetDlgItemTextA(dialog, kSoundCheck, title, sizeof title);
    EXPECT_EQ(std::string(title), "&Sound");
    // Dialog units: 147 x 118 of them are 294 x 191 pixels.
    RECT client{};
    // The base unit is 8 by 13 pixels, so a width is multiplied by 8 / 4 and a height by 13 / 8,
    // rounded down: 118 * 13 / 8 is 191.75 and gives 191.
    GetClientRect(dialog, &client);
    EXPECT_EQ(client.right, 294);
    EXPECT_EQ(client.bottom, 191);
    RECT item{};
    GetWindowRect(GetDlgItem(dialog, IDCANCEL), &item);
    EXPECT_EQ(item.right - item.left, 100);
    EXPECT_EQ(item.bottom - item.top, 22);

    // WM_SETFONT for the DS_SETFONT dialog, then WM_INITDIALOG with the
    // first tab stop, which gets the focus for the TRUE answer.
    std::vector<UINT> order;
    const Seen* init = nullptr;
    for (const Seen& seen : TheRecording().seen) {
        if (seen.hwnd == dialog && (seen.msg == WM_SETFONT || seen.msg == WM_INITDIALOG)) {
            order.push_back(seen.msg);
            init = seen.msg == WM_INITDIALOG ? &seen : init;
        }
    }
    EXPECT_EQ(order, (std::vector<UINT>{WM_SETFONT, WM_INITDIALOG}));
    ASSERT_NE(init, nullptr);
    EXPECT_EQ(init->wParam, reinterpret_cast<WPARAM>(GetDlgItem(dialog, kNameEdit)));
    EXPECT_EQ(init->lParam, 77);
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kNameEdit));
    EXPECT_FALSE(IsWindowVisible(dialog)); // the template has no WS_VISIBLE
}

TEST_F(Dialogs, AnItemOfAClassNobodyRegisteredRefusesTheDialog) {
    quarnel::test::DialogBox box = SampleDialog();
    // Item 3 is the music check box, with three items of known classes ahead of it, so the refusal
    // must also leave nothing of what came before the unknown class.
    box.items[3].className = "Grid";
    const std::string bytes = quarnel::test::DialogTemplate(box);
    ForgetDiagnostics();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(CreateDialogIndirectParamA(nullptr, AsTemplate(bytes), nullptr, nullptr, 0), nullptr);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("\"Grid\""), std::string::npos) << said;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
    EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
    EXPECT_EQ(TopLevelWindows(), std::vector<HWND>{}); // nothing was made

    // A program's own class of that name is taken.
    ASSERT_NE(RegisterProcClass("Grid", DefWindowProcA), 0);
    // The same bytes are used again, so the registration alone makes the difference.
    const HWND dialog = CreateDialogIndirectParamA(nullptr, AsTemplate(bytes), nullptr, nullptr, 0);
    ASSERT_NE(dialog, nullptr);
    EXPECT_NE(GetDlgItem(dialog, kMusicCheck), nullptr);
}

// A template may ask for windows of any size: the layer keeps their
// pictures cut to what the display can show (here the largest display
// mode, 4096 pixels) and all of them within a bound it sets, and refuses a
// dialog that does not fit with one line.
TEST_F(Dialogs, HugeDialogsAreCutOrRefusedWithOneLine) {
    quarnel::test::DialogBox wide = SampleDialog();
    wide.cx = 2100; // 4,200 pixels
    wide.cy = 20;
    wide.items.clear();
    const std::string wideBytes = quarnel::test::DialogTemplate(wide);
    const HWND made =
        CreateDialogIndirectParamA(nullptr, AsTemplate(wideBytes), nullptr, nullptr, 0);
    ASSERT_NE(made, nullptr);
    RECT client{};
    GetClientRect(made, &client);
    // The window keeps the size it asked for; just the picture behind it is cut to 4096.
    EXPECT_EQ(client.right, 4200);
    EXPECT_EQ(Surface(made).width, 4096);
    DestroyWindow(made);

    quarnel::test::DialogBox huge = SampleDialog();
    huge.cx = 32767;
    huge.cy = 32767;
    huge.items.clear();
    quarnel::test::DialogBox crowded = SampleDialog();
    // Cut to 4096 x 4096, one such item's picture has 16,777,216 pixels, as many as the bound set
    // below has bytes, so at more than one byte a pixel a single item is already too much.
    crowded.items.assign(1024, {WS_CHILD | WS_VISIBLE | SS_LEFT, 0, 0, 0, 4000, 4000, 300,
                                quarnel::test::kStaticAtom, "", "big", 0, ""});
    // Room for the sample dialog, not for one of the crowded dialog's items.
    SetWindowMemoryBound(uint64_t{16} << 20);
    // The lines name the sizes asked for, before any cut: 32767 * 2 is 65534 and 32767 * 13 / 8 is
    // 53246, while an item 4000 units square is 8000 x 6500.
    for (const auto& [box, seed, said] :
         {std::tuple{huge, "regress-huge-dialog", "of 65534 x 53246"},
          std::tuple{crowded, "regress-huge-items", "of 8000 x 6500"}}) {
        const std::string bytes = quarnel::test::DialogTemplate(box);
        quarnel::test::WriteFuzzSeed("dialog_template", seed, bytes);
        ForgetDiagnostics();
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(CreateDialogIndirectParamA(nullptr, AsTemplate(bytes), nullptr, nullptr, 0),
                  nullptr);
        EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
        const std::string line = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(line.find(said), std::string::npos) << line;
        EXPECT_EQ(line.find('\n'), line.size() - 1) << line;
        EXPECT_EQ(TopLevelWindows(), std::vector<HWND>{});
    }
    // What the refused dialogs held is free again.
    const std::string sample = SampleDialogBytes();
    // The 16 MiB bound still holds here, so memory kept by either refusal could make this dialog
    // fail.
    EXPECT_NE(CreateDialogIndirectParamA(nullptr, AsTemplate(sample), nullptr, nullptr, 0),
              nullptr);
}

TEST_F(StillDialogs, TheDialogIsDrawnInTheClassicLook) {
    const std::string bytes = SampleDialogBytes();
    const HWND dialog = FilledDialog(bytes);
    ASSERT_NE(dialog, nullptr);
    // The list holds more than it shows: its scroll bar is there.
    EXPECT_NE(GetWindowLongA(GetDlgItem(dialog, kLevelList), GWL_STYLE) & WS_VSCROLL, 0);
    EXPECT_TRUE(quarnel::test::MatchesGolden("dialog", PictureOf(dialog)));
}

// One row of the keyboard test: the item that has the focus first, the keys pressed in order, then
// the item expected to have the focus and the BN_CLICKED commands expected, in the order sent. An
// empty list means that moving the focus must press nothing.
struct KeyCase {
    const char* name;
    int focusFirst;
    std::vector<std::pair<int, Modifiers>> keys;
    int focusAfter;
    std::vector<Command> commands;
};

TEST_F(StillDialogs, TheKeyboardMovesTheFocusAndPressesButtons) {
    const std::string bytes = SampleDialogBytes();
    Modifiers shift;
    shift.shift = true;
    Modifiers alt;
    alt.alt = true;
    // In the first row the three tabs go from kNameEdit over kSoundCheck and kMusicCheck to
    // kHardRadio, passing kEasyRadio, which is not checked. Shift+Tab from kNameEdit passes the
    // label before it, which is no tab stop, and wraps to IDCANCEL.
    const KeyCase cases[] = {
        // The checked radio button is its group's tab stop.
        {"Tab goes round the tab stops",
         kNameEdit,
         {{kScanTab, {}}, {kScanTab, {}}, {kScanTab, {}}},
         kHardRadio,
         {}},
        {"Tab past the last comes back to the first", IDCANCEL, {{kScanTab, {}}}, kNameEdit, {}},
        {"Shift+Tab goes back", kNameEdit, {{kScanTab, shift}}, IDCANCEL, {}},
        {"arrows move within a group and choose the radio button",
         kEasyRadio,
         {{kScanDown, {}}},
         kHardRadio,
         {{kHardRadio, BN_CLICKED}}},
        {"arrows wrap within the group",
         kHardRadio,
         {{kScanDown, {}}},
         kEasyRadio,
         {{kEasyRadio, BN_CLICKED}}},
        {"Enter presses the default button",
         kNameEdit,
         {{kScanReturn, {}}},
         kNameEdit,
         {{IDOK, BN_CLICKED}}},
        {"Enter on a push button presses that one",
         IDCANCEL,
         {{kScanReturn, {}}},
         IDCANCEL,
         {{IDCANCEL, BN_CLICKED}}},
        {"Escape is Cancel",
         kSoundCheck,
         {{kScanEscape, {}}},
         kSoundCheck,
         {{IDCANCEL, BN_CLICKED}}},
        {"Space presses the focused button",
         kMusicCheck,
         {{kScanSpace, {}}},
         kMusicCheck,
         {{kMusicCheck, BN_CLICKED}}},
        {"Alt and a mnemonic presses its button",
         kNameEdit,
         {{ScanOf('s'), alt}},
         kSoundCheck,
         {{kSoundCheck, BN_CLICKED}}},
        {"a static text's mnemonic goes to the next item",
         IDOK,
         {{ScanOf('n'), alt}},
         kNameEdit,
         {}},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new dialog for each row, because some rows change which check box or radio button is
        // checked.
        const HWND dialog = FilledDialog(bytes);
        SetFocus(GetDlgItem(dialog, c.focusFirst));
        // The messages of the new dialog and of the focus change are worked off before the
        // recording is cleared, so that what is recorded afterwards comes from the keys.
        Pump(dialog);
        TheRecording().Clear();
        for (const auto& [scancode, mods] : c.keys) {
            if (mods.alt) {
                PressWithAlt(dialog, scancode);
            } else {
                Press(dialog, scancode, mods);
            }
        }
        Pump(dialog);
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), c.focusAfter);
        std::vector<Command> clicks;
        for (const Command& command : CommandsSeen()) {
            if (command.code == BN_CLICKED) {
                clicks.push_back(command);
            }
        }
        EXPECT_EQ(clicks, c.commands);
        DestroyWindow(dialog);
    }
}

// Whoever takes the activation away, the display (whose messages wait in
// the queue behind the change) or the program (whose messages are sent at
// once), the item that had the focus has it again when the dialog is
// active again.
TEST_F(Dialogs, ActiveAgainTheDialogGivesTheFocusBackToTheItemThatHadIt) {
    struct Case {
        const char* name;
        void (*leave)(HWND dialog, HWND other);
        void (*comeBack)(HWND dialog);
    };
    const Case cases[] = {
        {"the display's focus lost and gained",
         [](HWND dialog, HWND) { InjectWindowEvent(dialog, WindowEvent::FocusLost); },
         [](HWND dialog) { InjectWindowEvent(dialog, WindowEvent::FocusGained); }},
        {"another window activated, then the dialog",
         [](HWND, HWND other) { SetActiveWindow(other); },
         [](HWND dialog) { SetActiveWindow(dialog); }},
    };
    const std::string bytes = SampleDialogBytes();
    const HWND other = MakeWindow(WS_CAPTION | WS_VISIBLE);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND dialog = FilledDialog(bytes);
        // Not the first tab stop, so a dialog that merely starts afresh with its first item would
        // be found out.
        SetFocus(GetDlgItem(dialog, kMusicCheck)); // the third item
        Pump(dialog);
        c.leave(dialog, other);
        Pump(dialog);
        EXPECT_NE(GetActiveWindow(), dialog);
        c.comeBack(dialog);
        Pump(dialog);
        EXPECT_EQ(GetActiveWindow(), dialog);
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), kMusicCheck);
        DestroyWindow(dialog);
    }
}

TEST_F(Dialogs, TheItemsAreReadAndSetByTheirIds) {
    const std::string bytes = SampleDialogBytes();
    const HWND dialog = CreateDialogIndirectParamA(nullptr, AsTemplate(bytes), nullptr, nullptr, 0);
    ASSERT_NE(dialog, nullptr);
    struct IntCase {
        const char* text;
        BOOL isSigned;
        UINT value;
        BOOL translated;
    };
    // The edges: 4294967295 is the largest UINT and is read, one more overflows and is refused;
    // 2147483648 is one above the largest signed value. A minus sign is accepted for a signed read
    // and refused for an unsigned one, blanks around the number are skipped, and an empty text or
    // a letter behind the digits fails with the value 0.
    const IntCase numbers[] = {
        {"42", FALSE, 42, TRUE},
        {"  42  ", FALSE, 42, TRUE},
        {"-7", TRUE, static_cast<UINT>(-7), TRUE},
        {"-7", FALSE, 0, FALSE},
        {"12a", FALSE, 0, FALSE},
        {"", FALSE, 0, FALSE},
        {"4294967295", FALSE, 4294967295u, TRUE},
        {"4294967296", FALSE, 0, FALSE},
        {"2147483648", TRUE, 0, FALSE},
    };
    for (const IntCase& c : numbers) {
        SCOPED_TRACE(c.text);
        SetDlgItemTextA(dialog, kNameEdit, c.text);
        // Neither TRUE nor FALSE, so a call that leaves the flag alone fails the check.
        BOOL translated = -1;
        EXPECT_EQ(GetDlgItemInt(dialog, kNameEdit, &translated, c.isSigned), c.value);
        EXPECT_EQ(translated, c.translated);
    }
    ASSERT_TRUE(SetDlgItemInt(dialog, kNameEdit, static_cast<UINT>(-12), TRUE));
    char text[16] = {};
    EXPECT_EQ(GetDlgItemTextA(dialog, kNameEdit, text, sizeof text), 3u);
    EXPECT_EQ(std::string(text), "-12");

    EXPECT_TRUE(CheckDlgButton(dialog, kMusicCheck, BST_CHECKED));
    EXPECT_EQ(IsDlgButtonChecked(dialog, kMusicCheck), BST_CHECKED);
    EXPECT_TRUE(CheckRadioButton(dialog, kEasyRadio, kHardRadio, kEasyRadio));
    EXPECT_EQ(IsDlgButtonChecked(dialog, kEasyRadio), BST_CHECKED);
    EXPECT_TRUE(CheckRadioButton(dialog, kEasyRadio, kHardRadio, kHardRadio));
    EXPECT_EQ(IsDlgButtonChecked(dialog, kEasyRadio), BST_UNCHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, kHardRadio), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 999), 0u);
    EXPECT_EQ(SendDlgItemMessageA(dialog, kLevelList, LB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(GetNextDlgGroupItem(dialog, GetDlgItem(dialog, kHardRadio), TRUE),
              GetDlgItem(dialog, kEasyRadio));
}

// What the modal sample dialog read from its items when OK was pressed.
struct Filled {
    std::string name;
    UINT sound = 0;
    UINT music = 0;
    UINT hard = 0;
    // LB_ERR is also what LB_GETCURSEL answers when no row is selected, so a level that was not
    // chosen does not pass for row 0.
    LRESULT level = LB_ERR;
    // Taken while WM_INITDIALOG is handled and not with the other fields at the end: the owner has
    // to be disabled by then.
    bool ownerDisabled = false;
};

// What the modal test and ModalProc share: owner and play go in, filled comes out. The test sets
// play anew before each of its three runs; filled is not reset in between, as ModalProc overwrites
// it.
struct ModalScript {
    HWND owner = nullptr;
    Filled filled;
    void (*play)(HWND dialog) = nullptr;
};

// Must point to a script before a dialog runs, since ModalProc uses it without a check. The script
// is a local of the test, which sets this back to null before it ends.
ModalScript* g_Script = nullptr;

// Fills the list and queues the input at WM_INITDIALOG; at OK or Cancel it reads the items and
// ends the dialog with the button's id, which becomes the result of DialogBoxIndirectParamA.
// Cancel reads the items too, and the run that types "Eve" and presses Escape relies on it.
LRESULT ModalProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG) {
        for (const char* level : {"Meadow", "Cave", "Tower"}) {
            SendDlgItemMessageA(hwnd, kLevelList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(level));
        }
        g_Script->filled.ownerDisabled = IsWindowEnabled(g_Script->owner) == FALSE;
        // Called before the modal loop pumps, so the input is handled after this procedure has
        // returned TRUE and the first tab stop, the edit, has the focus for the typed text.
        g_Script->play(hwnd); // the user, waiting in the queue
        return TRUE;
    }
    if (msg == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        // The items are read ahead of EndDialog, after which the dialog is on its way out and its
        // windows are no longer to be counted on.
        Filled& filled = g_Script->filled;
        char name[32] = {};
        GetDlgItemTextA(hwnd, kNameEdit, name, sizeof name);
        filled.name = name;
        filled.sound = IsDlgButtonChecked(hwnd, kSoundCheck);
        filled.music = IsDlgButtonChecked(hwnd, kMusicCheck);
        filled.hard = IsDlgButtonChecked(hwnd, kHardRadio);
        filled.level = SendDlgItemMessageA(hwnd, kLevelList, LB_GETCURSEL, 0, 0);
        EndDialog(hwnd, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

void ClickItem(HWND dialog, int id) {
    const POINT at = CentreOf(dialog, id);
    Click(dialog, at.x, at.y);
}

TEST_F(Dialogs, AModalDialogFilledWithMouseAndKeysReturnsTheButtonPressed) {
    const std::string bytes = SampleDialogBytes();
    const HWND owner = MakeWindow(WS_CAPTION | WS_VISIBLE, 320, 240);
    ModalScript script;
    script.owner = owner;
    g_Script = &script;
    script.play = [](HWND dialog) {
        InjectText(dialog, "Bob"); // the edit has the focus
        ClickItem(dialog, kMusicCheck);
        ClickItem(dialog, kHardRadio);
        // CentreOf gives the point that Click takes, while GetWindowRect answers in screen
        // coordinates, so just the height is used from it: the centre less half the height is the
        // list's top. Two pixels of edge, two rows of 13 and 6 more make 34 pixels below that,
        // inside the third row, which spans 28 to 40.
        const POINT list = CentreOf(dialog, kLevelList);
        RECT item{};
        GetWindowRect(GetDlgItem(dialog, kLevelList), &item);
        // The third row: rows are 13 pixels below the list's 2-pixel edge.
        Click(dialog, list.x, list.y - (item.bottom - item.top) / 2 + 2 + 13 * 2 + 6);
        Press(dialog, kScanTab); // to OK
        Press(dialog, kScanSpace);
    };
    EXPECT_EQ(DialogBoxIndirectParamA(nullptr, AsTemplate(bytes), owner, ModalProc, 0), IDOK);
    EXPECT_EQ(script.filled.name, "Bob");
    EXPECT_EQ(script.filled.sound, BST_UNCHECKED);
    EXPECT_EQ(script.filled.music, BST_CHECKED);
    EXPECT_EQ(script.filled.hard, BST_CHECKED);
    EXPECT_EQ(script.filled.level, 2);
    EXPECT_TRUE(script.filled.ownerDisabled);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(TopLevelWindows(), std::vector<HWND>{owner}); // the dialog went with its loop

    script.play = [](HWND dialog) {
        InjectText(dialog, "Eve");
        Press(dialog, kScanEscape);
    };
    EXPECT_EQ(DialogBoxIndirectParamA(nullptr, AsTemplate(bytes), owner, ModalProc, 0), IDCANCEL);
    EXPECT_EQ(script.filled.name, "Eve");
    script.play = [](HWND dialog) { ClickItem(dialog, IDCANCEL); };
    EXPECT_EQ(DialogBoxIndirectParamA(nullptr, AsTemplate(bytes), owner, ModalProc, 0), IDCANCEL);
    // The damaged template below makes no dialog, so ModalProc is not called and needs no script.
    g_Script = nullptr;

    // A damaged template makes no dialog; it is read only within its
    // resource.
    RegisterResource(GetModuleHandleA(nullptr), RT_DIALOG, MAKEINTRESOURCEA(3), 0,
                     bytes.substr(0, 40));
    const HRSRC cut = FindResourceA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(3), RT_DIALOG);
    const auto* damaged =
        static_cast<const DLGTEMPLATE*>(LockResource(LoadResource(GetModuleHandleA(nullptr), cut)));
    EXPECT_EQ(DialogBoxIndirectParamA(nullptr, damaged, owner, ModalProc, 0), -1);
    // A failed call must not leave the owner disabled, or its window could no longer be used.
    EXPECT_TRUE(IsWindowEnabled(owner));
    // Without this the cut template could stay registered for later tests.
    ClearResources();
}

} // namespace
} // namespace plat::test
