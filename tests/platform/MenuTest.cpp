/*
 * Tests menus from the handle calls up to the loop that mouse and keys drive. Menus are built item
 * by item or read from template bytes registered as a resource; malformed bytes must be refused
 * with one diagnostic line. Window tests then check how the bar shares the window's height and who
 * destroys it. The loop tests put input in the queue, pump it, and compare the messages the window
 * procedure recorded with an expected list. That recording is shared static state, so it is
 * cleared before each sequence that is compared.
 */
#include "ControlTestSupport.h"

#include "platform/menu.h"
#include "platform/resources.h"
#include "platform/system.h"
#include "platform/test.h"
#include "support/ResourceTemplates.h"
#include "support/TestFlags.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace plat::test {
namespace {

using quarnel::test::MenuEntry;
using quarnel::test::MenuTemplate;

class Menus : public WindowTest {
protected:
    void TearDown() override {
        ClearResources();
        WindowTest::TearDown();
    }

    // Each call registers its bytes under the same number, 7. Tests load different templates in
    // turn and rely on the latest bytes being the ones read.
    static HMENU Load(const std::string& bytes) {
        RegisterResource(GetModuleHandleA(nullptr), RT_MENU, MAKEINTRESOURCEA(7), 0, bytes);
        return LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(7));
    }
};

// The buffer starts zeroed, so an item without text reads as an empty string. Texts longer than 63
// characters would be cut.
std::string Text(HMENU menu, int position) {
    char buffer[64] = {};
    GetMenuStringA(menu, static_cast<UINT>(position), buffer, sizeof buffer, MF_BYPOSITION);
    return buffer;
}

// The bar a program's resource would give: a file and a help popup.
std::vector<MenuEntry> SampleBar() {
    // An entry holds its text, command, option flags and children, and one with children becomes a
    // popup. The tests below depend on this exact order: File has four items at positions 0 to 3,
    // with Recent at 2.
    return {
        {"&File",
         0,
         0,
         {{"&Open...\tCtrl+O", 101, 0, {}},
          {"", 0, 0, {}}, // a separator as resource compilers write it
          {"&Recent", 0, MF_GRAYED, {{"(none)", 110, MF_GRAYED, {}}}},
          {"E&xit", 102, MF_CHECKED, {}}}},
        {"&Help", 0, MF_HELP, {{"&About", 201, 0, {}}}},
    };
}

TEST_F(Menus, ItemsAreBuiltFoundAndChangedByPositionAndCommand) {
    const HMENU bar = CreateMenu();
    const HMENU file = CreatePopupMenu();
    ASSERT_TRUE(AppendMenuA(file, MF_STRING, 1, "&Open"));
    ASSERT_TRUE(AppendMenuA(file, MF_SEPARATOR, 0, nullptr));
    ASSERT_TRUE(AppendMenuA(file, MF_STRING, 3, "E&xit"));
    ASSERT_TRUE(InsertMenuA(file, 3, MF_BYCOMMAND, 2, "&Save")); // before Exit
    ASSERT_TRUE(AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File"));
    // Inserting at position 0 moves File to position 1, where the checks below look for it.
    ASSERT_TRUE(InsertMenuA(bar, 0, MF_BYPOSITION, 9, "&Go"));

    EXPECT_EQ(GetMenuItemCount(bar), 2);
    EXPECT_EQ(GetSubMenu(bar, 1), file);
    EXPECT_EQ(GetMenuItemID(bar, 1), static_cast<UINT>(-1)); // a popup
    EXPECT_EQ(GetMenuItemCount(file), 4);
    EXPECT_EQ(Text(file, 2), "&Save");
    EXPECT_EQ(GetMenuItemID(file, 3), 3u);
    EXPECT_EQ(GetMenuState(file, 1, MF_BYPOSITION), MF_SEPARATOR);
    EXPECT_EQ(GetMenuState(bar, 1, MF_BYPOSITION) >> 8, 4u); // a popup's item count

    // Commands are found in the popups too; the earlier state comes back.
    EXPECT_EQ(EnableMenuItem(bar, 2, MF_BYCOMMAND | MF_GRAYED), static_cast<BOOL>(MF_ENABLED));
    EXPECT_EQ(EnableMenuItem(bar, 2, MF_BYCOMMAND | MF_ENABLED), static_cast<BOOL>(MF_GRAYED));
    EXPECT_EQ(CheckMenuItem(file, 0, MF_BYPOSITION | MF_CHECKED), MF_UNCHECKED);
    // Command 1 is the item at position 0, so the check mark set by position is read back by
    // command.
    EXPECT_EQ(GetMenuState(file, 1, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
    // Nothing has command 77, and position 5 lies beyond the bar's two items. Both calls report
    // this as -1, which is no valid earlier state.
    EXPECT_EQ(EnableMenuItem(bar, 77, MF_BYCOMMAND), -1);
    EXPECT_EQ(CheckMenuItem(bar, 5, MF_BYPOSITION), static_cast<DWORD>(-1));

    ASSERT_TRUE(ModifyMenuA(file, 2, MF_BYCOMMAND, 20, "Save &as"));
    EXPECT_EQ(GetMenuItemID(file, 2), 20u);
    // Five bytes hold four characters and the terminator, so "Save &as" is cut to "Save", and the
    // result counts only the characters copied.
    char cut[5] = {};
    EXPECT_EQ(GetMenuStringA(file, 20, cut, sizeof cut, MF_BYCOMMAND), 4);
    EXPECT_EQ(std::string(cut), "Save");

    // RemoveMenu leaves a popup alive, DeleteMenu and DestroyMenu take it.
    ASSERT_TRUE(RemoveMenu(bar, 1, MF_BYPOSITION));
    EXPECT_TRUE(IsMenu(file));
    // The popup goes back into the bar so that DeleteMenu, unlike RemoveMenu before it, can be
    // seen to destroy it.
    ASSERT_TRUE(AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File"));
    ASSERT_TRUE(DeleteMenu(bar, 1, MF_BYPOSITION));
    EXPECT_FALSE(IsMenu(file));
    const HMENU again = CreatePopupMenu();
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(again), "&Edit");
    ASSERT_TRUE(DestroyMenu(bar));
    EXPECT_FALSE(IsMenu(again));

    // The handle is stale after the first DestroyMenu. Using it again must fail with an error
    // code, and counting its items gives -1.
    EXPECT_FALSE(DestroyMenu(bar));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_MENU_HANDLE);
    EXPECT_EQ(GetMenuItemCount(bar), -1);
    EXPECT_FALSE(AppendMenuA(CreateMenu(), MF_POPUP, 12345, "no such popup"));
}

TEST_F(Menus, ATemplateGivesTheBarItsPopupsAndTheirItems) {
    const std::string bytes = MenuTemplate(SampleBar());
    quarnel::test::WriteFuzzSeed("menu_template", "sample", bytes);
    const HMENU bar = Load(bytes);
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(GetMenuItemCount(bar), 2);
    EXPECT_EQ(Text(bar, 0), "&File");
    const HMENU file = GetSubMenu(bar, 0);
    struct Expected {
        const char* text;
        UINT id;
        UINT state;
    };
    // A popup has no command and reports -1. The high byte of its state is its item count, so
    // Recent with one child gives 1 << 8 beside its flags. The separator was written without any
    // flag, yet reads back as MF_SEPARATOR.
    const Expected items[] = {
        {"&Open...\tCtrl+O", 101, 0},
        {"", static_cast<UINT>(0), MF_SEPARATOR},
        {"&Recent", static_cast<UINT>(-1), MF_POPUP | MF_GRAYED | 1u << 8},
        {"E&xit", 102, MF_CHECKED},
    };
    ASSERT_EQ(GetMenuItemCount(file), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Text(file, i), items[i].text);
        EXPECT_EQ(GetMenuItemID(file, i), items[i].id);
        EXPECT_EQ(GetMenuState(file, static_cast<UINT>(i), MF_BYPOSITION), items[i].state);
    }
    EXPECT_EQ(GetMenuItemID(GetSubMenu(file, 2), 0), 110u);
    EXPECT_EQ(GetMenuItemID(GetSubMenu(bar, 1), 0), 201u);
    // The same bytes in the program's own memory read alike.
    const HMENU copy = LoadMenuIndirectA(bytes.data());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(GetMenuItemCount(GetSubMenu(copy, 0)), 4);
}

// Wraps one leaf in the given number of popups, from the inside out: depth 2 gives a bar item
// "level" that holds another "level" that holds the leaf.
std::string Nested(int depth) {
    MenuEntry entry{"leaf", 1, 0, {}};
    for (int i = 0; i < depth; ++i) {
        entry = {"level", 0, 0, {entry}};
    }
    return MenuTemplate({entry});
}

TEST_F(Menus, AHostileTemplateIsRefusedWithOneLine) {
    const std::string good = MenuTemplate(SampleBar());
    std::string version = good;
    // A template starts with two 16-bit words, the version and the offset to the items. Byte 0 is
    // therefore the low half of the version, byte 2 that of the offset, and byte 4 starts the
    // first item's options.
    version[0] = 1;
    std::string options = good;
    options[4] = static_cast<char>(0x04); // MF_BITMAP on the first bar item
    std::string offset = good;
    // An offset of 0xF0 puts the first item 240 bytes behind the header, past the end of this
    // short template.
    offset[2] = static_cast<char>(0xF0);
    std::vector<MenuEntry> many(5000, MenuEntry{"x", 1, 0, {}});
    struct Case {
        const char* name;
        std::string bytes;
        const char* says;
    };
    // The last column is a word the diagnostic must contain, so a template refused for a different
    // reason than the intended one fails the test.
    const Case cases[] = {
        {"empty", "", "empty"},
        {"header only", good.substr(0, 4), "cut"},
        {"cut in a text", good.substr(0, 12), "cut"},
        {"no end of the bar", good.substr(0, good.size() - 2), "cut"},
        {"extended form", version, "normal form"},
        {"an item kind a template cannot carry", options, "options"},
        {"items behind the end", offset, "cut"},
        {"popups nested too deep", Nested(17), "nested"},
        {"too many items", MenuTemplate(many), "too many"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        quarnel::test::WriteFuzzSeed("menu_template", quarnel::test::SeedName(c.name), c.bytes);
        ForgetDiagnostics();
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(Load(c.bytes), nullptr);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
        // The first line break must be the last character. Empty output would pass this check,
        // since npos equals size() - 1 for size 0, but the check above has already failed then.
        EXPECT_EQ(said.find('\n'), said.size() - 1) << said; // one line
    }
    // Sixteen nested popups are the deepest accepted; the table's case with 17 is refused.
    EXPECT_NE(Load(Nested(16)), nullptr);
    // Every shorter piece of a good template is refused, never read past.
    for (size_t size = 0; size < good.size(); ++size) {
        EXPECT_EQ(Load(good.substr(0, size)), nullptr) << size;
    }
}

TEST_F(Menus, TheBarTakesItsHeightFromTheClientArea) {
    const DWORD style = WS_CAPTION | WS_VISIBLE;
    RECT outer{0, 0, 200, 100};
    // The TRUE asks for room for a menu bar, so the window made from this rectangle has a client
    // area of exactly 200 x 100.
    ASSERT_TRUE(AdjustWindowRectEx(&outer, style, TRUE, 0));
    const HMENU bar = Load(MenuTemplate(SampleBar()));
    const HWND hwnd =
        CreateWindowExA(0, kTestClass, "menu", style, 0, 0, outer.right - outer.left,
                        outer.bottom - outer.top, nullptr, bar, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(GetMenu(hwnd), bar);
    RECT client{};
    GetClientRect(hwnd, &client);
    EXPECT_EQ(client.right, 200);
    EXPECT_EQ(client.bottom, 100);
    EXPECT_EQ(GetSystemMetrics(SM_CYMENU), 20);

    // Without the bar the window keeps its size and the client area grows.
    DrainQueue();
    // Messages from creating the window are dropped first, so a WM_SIZE found below must come from
    // SetMenu.
    TheRecording().Clear();
    ASSERT_TRUE(SetMenu(hwnd, nullptr));
    GetClientRect(hwnd, &client);
    // The 20 pixels of the bar go to the client area: 100 + 20 = 120.
    EXPECT_EQ(client.bottom, 120);
    RECT window{};
    GetWindowRect(hwnd, &window);
    EXPECT_EQ(window.bottom - window.top, outer.bottom - outer.top);
    EXPECT_TRUE(
        std::any_of(TheRecording().seen.begin(), TheRecording().seen.end(), [](const Seen& s) {
            return s.msg == WM_SIZE && s.lParam == MAKELPARAM(200, 120);
        }));
    EXPECT_TRUE(IsMenu(bar)); // SetMenu leaves the old bar to the program

    // The bar must be attached again before the window is destroyed, since a window takes only the
    // bar it has at that time.
    ASSERT_TRUE(SetMenu(hwnd, bar));
    DestroyWindow(hwnd);
    EXPECT_FALSE(IsMenu(bar)); // the window took its bar with it

    // A child window cannot carry a menu bar, so SetMenu refuses it.
    const HWND child = CreateWindowExA(0, kTestClass, "", WS_CHILD, 0, 0, 5, 5,
                                       MakeWindow(WS_POPUP), nullptr, nullptr, nullptr);
    EXPECT_FALSE(SetMenu(child, CreateMenu()));
}

TEST_F(Menus, AWindowWithoutAMenuGetsItsClasssMenu) {
    // The resource is registered in capitals while the class asks for "MainMenu", so the lookup
    // must ignore case.
    RegisterResource(GetModuleHandleA(nullptr), RT_MENU, "MAINMENU", 0, MenuTemplate(SampleBar()));
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszMenuName = "MainMenu";
    wc.lpszClassName = "WithMenu";
    ASSERT_NE(RegisterClassExA(&wc), 0);
    // The null menu argument is what makes the window load the menu its class names.
    const HWND hwnd = CreateWindowExA(0, "WithMenu", "", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr,
                                      GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(hwnd, nullptr);
    const HMENU bar = GetMenu(hwnd);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(GetMenuItemCount(bar), 2);
    RECT client{};
    GetClientRect(hwnd, &client);
    // A WS_POPUP window has no frame here, so of 50 pixels only the bar's 20 are taken, leaving
    // 30.
    EXPECT_EQ(client.bottom, 30);
    // A menu handle that is none refuses the window.
    EXPECT_EQ(CreateWindowExA(0, "WithMenu", "", WS_POPUP, 0, 0, 50, 50, nullptr,
                              reinterpret_cast<HMENU>(uintptr_t{77}), nullptr, nullptr),
              nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_MENU_HANDLE);
}

} // namespace
} // namespace plat::test

namespace plat::test {
namespace {

// A window with the sample bar that records the menu loop's messages and,
// at each selection while a popup is open, the popup's picture.
class MenuLoop : public Menus {
protected:
    void SetUp() override {
        Menus::SetUp();
        ASSERT_NE(RegisterProcClass("MenuOwner", Proc,
                                    reinterpret_cast<HBRUSH>(uintptr_t{COLOR_WINDOW + 1})),
                  0);
        const DWORD style = WS_CAPTION | WS_VISIBLE;
        RECT outer{0, 0, 200, 100};
        AdjustWindowRectEx(&outer, style, TRUE, 0);
        m_Bar = Load(MenuTemplate(SampleBar()));
        m_Window = CreateWindowExA(0, "MenuOwner", "Menus", style, 0, 0, outer.right - outer.left,
                                   outer.bottom - outer.top, nullptr, m_Bar, nullptr, nullptr);
        ASSERT_NE(m_Window, nullptr);
        // Messages left over from creation are handled now and then cleared, so each test starts
        // with empty recordings.
        Pump();
        Seen().clear();
        Popups().clear();
    }

    struct Event {
        UINT msg;
        WPARAM wParam;
        bool operator==(const Event&) const = default;
        // GoogleTest finds this by the argument's type and prints failed comparisons in
        // hexadecimal, as message numbers are usually written.
        friend void PrintTo(const Event& event, std::ostream* out) {
            *out << "{0x" << std::hex << event.msg << ", 0x" << event.wParam << std::dec << "}";
        }
    };
    // Static because the window procedure has no fixture object to write to. The list therefore
    // outlives a test, and SetUp has to empty it.
    static std::vector<Event>& Seen() {
        static std::vector<Event> seen;
        return seen;
    }
    static std::vector<quarnel::test::Picture>& Popups() {
        static std::vector<quarnel::test::Picture> popups;
        return popups;
    }

    static LRESULT Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        switch (msg) {
        case WM_ENTERMENULOOP:
        case WM_EXITMENULOOP:
        case WM_INITMENU:
            // The parameter is dropped, so expected lists can hold 0 for these messages.
            Seen().push_back({msg, 0});
            break;
        case WM_INITMENUPOPUP:
        case WM_CHAR:
            Seen().push_back({msg, wParam});
            break;
        case WM_COMMAND:
            // The low word is the command; the high word only tells where it came from.
            Seen().push_back({msg, LOWORD(wParam)});
            break;
        case WM_MENUSELECT:
            // The picture has to be taken during the loop, as the popup window is gone once the
            // loop ends. Selections on the bar with no popup open find no window and record
            // nothing.
            if (const HWND popup = FindWindowA(kPopupMenuClass, nullptr)) {
                Popups().push_back(PictureOf(popup));
            }
            break;
        default:
            break;
        }
        // Recorded messages still go on to the default procedure, which runs the menu behaviour
        // under test.
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }

    // The messages a user's choice made: entering the loop, the popups
    // opened, leaving it, the command, and the characters typed afterwards.
    std::vector<Event> Loop(const std::vector<HMENU>& popups, UINT command,
                            const std::string& typed = "") const {
        // The command comes after the loop is left, not during it. Loop({File()}, 101) expects
        // enter, init menu, init popup, exit and then command 101.
        std::vector<Event> events{{WM_ENTERMENULOOP, 0}, {WM_INITMENU, 0}};
        for (const HMENU popup : popups) {
            events.push_back({WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup)});
        }
        events.push_back({WM_EXITMENULOOP, 0});
        // Zero stands for a loop left without a choice, so no WM_COMMAND is expected.
        if (command != 0) {
            events.push_back({WM_COMMAND, command});
        }
        for (const char character : typed) {
            events.push_back({WM_CHAR, static_cast<WPARAM>(character)});
        }
        return events;
    }

    HMENU File() const { return GetSubMenu(m_Bar, 0); }
    HMENU Help() const { return GetSubMenu(m_Bar, 1); }

    HMENU m_Bar = nullptr;
    HWND m_Window = nullptr;
};

// Where things are, in the window's client coordinates: the bar lies above
// them, the File popup opens at the client area's corner, its rows 17
// pixels high after a 3-pixel edge, a separator 9.
constexpr POINT kFileItem{20, -10};
// Help is marked MF_HELP, which puts it at the right end of the bar, so its x lies near the
// 200-pixel edge. The y of -10 is the middle of the 20-pixel bar.
constexpr POINT kHelpItem{180, -10};
// The heights are row centres. Open covers 3 to 20, so 11; the separator 20 to 29, so 24; Recent
// 29 to 46, so 37; Exit 46 to 63, so 54.
constexpr POINT kOpen{60, 11};
constexpr POINT kSeparator{60, 24};
constexpr POINT kRecent{60, 37};
constexpr POINT kExit{60, 54};
// Inside the client area but outside the open popup.
constexpr POINT kElsewhere{190, 90};

void ClickAt(HWND hwnd, POINT at) { Click(hwnd, at.x, at.y); }

TEST_F(MenuLoop, TheMouseOpensPopupsAndChoosesItems) {
    struct Case {
        const char* name;
        std::vector<POINT> clicks;
        std::vector<HMENU> popups;
        UINT command;
    };
    // Clicks on the separator and on the grayed item leave the popup open, so the later click on
    // Exit still chooses 102 and File is listed as opened only once.
    const Case cases[] = {
        {"an item", {kFileItem, kOpen}, {File()}, 101},
        {"a separator and a grayed item do nothing",
         {kFileItem, kSeparator, kRecent, kExit},
         {File()},
         102},
        {"a click elsewhere closes the menus", {kFileItem, kElsewhere}, {File()}, 0},
        {"a second click on the open bar item closes it", {kFileItem, kFileItem}, {File()}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Seen().clear();
        for (const POINT at : c.clicks) {
            ClickAt(m_Window, at);
        }
        // The clicks are injected first; the menu loop then takes them from the queue while Pump
        // runs.
        Pump();
        EXPECT_EQ(Seen(), Loop(c.popups, c.command));
        EXPECT_EQ(FindWindowA(kPopupMenuClass, nullptr), nullptr);
    }
    // Along the bar while a popup is open, the next opens.
    Seen().clear();
    ClickAt(m_Window, kFileItem);
    // Moving the pointer, without a click, is enough to switch popups once one is open, so both
    // File and Help are expected in that order.
    InjectMotion(m_Window, kHelpItem.x, kHelpItem.y);
    ClickAt(m_Window, {kHelpItem.x - 10, 11}); // About, under Help
    Pump();
    EXPECT_EQ(Seen(), Loop({File(), Help()}, 201));
}

// The key that ends the loop types nothing into the window, Enter on an
// item no more than Escape; the keys after it reach the window.
TEST_F(MenuLoop, TheKeysWorkTheBarAsUsersKnowIt) {
    enum class Opened { File, Help, None };
    struct Case {
        const char* name;
        // A plain function pointer is enough, as the lambdas capture nothing and get the window as
        // their argument.
        void (*keys)(HWND);
        Opened opened;
        UINT command;
        const char* typed = "";
    };
    const Case cases[] = {
        {"Alt, Down and Enter",
         [](HWND h) {
             PressAlt(h);
             // Down opens the popup with its first item already selected, so Enter alone then
             // chooses Open, 101.
             Press(h, kScanDown);
             Press(h, kScanReturn);
         },
         Opened::File, 101},
        {"F10, Right to the next item, Down and Enter",
         [](HWND h) {
             Press(h, kScanF10);
             Press(h, kScanRight);
             Press(h, kScanDown);
             Press(h, kScanReturn);
         },
         Opened::Help, 201},
        {"Alt and a mnemonic, then an item's mnemonic",
         [](HWND h) {
             PressWithAlt(h, ScanOf('f'));
             InjectText(h, "x");
         },
         Opened::File, 102},
        {"Alt let go before the letter, then an item's mnemonic",
         [](HWND h) {
             // The keys overlap as in fast typing: Alt goes up while F is still held. Neither
             // release may close the popup, or the "x" would not reach Exit.
             Modifiers alt;
             alt.alt = true;
             InjectKey(h, kScanLeftAlt, true, false, alt);
             InjectKey(h, ScanOf('f'), true, false, alt);
             InjectKey(h, kScanLeftAlt, false);
             InjectKey(h, ScanOf('f'), false);
             InjectText(h, "x");
         },
         Opened::File, 102},
        {"Up from the first item wraps round to the last",
         [](HWND h) {
             PressWithAlt(h, ScanOf('f'));
             Press(h, kScanUp);
             Press(h, kScanReturn);
         },
         Opened::File, 102},
        {"Enter on a grayed popup does nothing, Escape backs out twice",
         [](HWND h) {
             PressWithAlt(h, ScanOf('f'));
             // Down skips the separator but does stop at a grayed item, so Enter is tried on
             // Recent and the popup stays open.
             Press(h, kScanDown); // past the separator to Recent
             Press(h, kScanReturn);
             Press(h, kScanEscape);
             Press(h, kScanEscape);
         },
         Opened::File, 0},
        // A letter typed after the bar was left is no mnemonic.
        {"a second F10 leaves the bar",
         [](HWND h) {
             Press(h, kScanF10);
             Press(h, kScanF10);
             // With the bar left, the letter must arrive as WM_CHAR instead of opening File.
             InjectText(h, "f");
         },
         Opened::None, 0, "f"},
        {"Alt leaves the bar F10 chose",
         [](HWND h) {
             Press(h, kScanF10);
             PressAlt(h);
             InjectText(h, "f");
         },
         Opened::None, 0, "f"},
        {"Escape leaves the bar",
         [](HWND h) {
             PressAlt(h);
             Press(h, kScanEscape);
             InjectText(h, "f");
         },
         Opened::None, 0, "f"},
        {"an Escape after the bar was left reaches the window",
         [](HWND h) {
             PressWithAlt(h, ScanOf('f'));
             // The first Escape closes the popup, the second leaves the bar, and only the third
             // becomes a character, 0x1B.
             Press(h, kScanEscape);
             Press(h, kScanEscape);
             Press(h, kScanEscape);
         },
         Opened::File, 0, "\x1b"},
        {"an Escape held past the bar repeats into the window",
         [](HWND h) {
             PressAlt(h);
             InjectKey(h, kScanEscape, true);
             // The first press leaves the bar and types nothing. This repeat of the held key comes
             // after the loop has ended, so the window gets one Escape character.
             InjectKey(h, kScanEscape, true, true);
             InjectKey(h, kScanEscape, false);
         },
         Opened::None, 0, "\x1b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Seen().clear();
        c.keys(m_Window);
        Pump();
        // The handles belong to the fixture's current bar, so the table names the popup and it is
        // looked up here.
        const std::vector<HMENU> popups = c.opened == Opened::File   ? std::vector<HMENU>{File()}
                                          : c.opened == Opened::Help ? std::vector<HMENU>{Help()}
                                                                     : std::vector<HMENU>{};
        EXPECT_EQ(Seen(), Loop(popups, c.command, c.typed));
    }
}

TEST_F(MenuLoop, TheBarAndAnOpenPopupLookClassic) {
    const quarnel::test::Picture window = PictureOf(m_Window);
    EXPECT_TRUE(quarnel::test::MatchesGolden("menu_bar", Part(window, {0, 0, window.width, 20})));
    ClickAt(m_Window, kFileItem);
    InjectMotion(m_Window, kExit.x, kExit.y);
    // One Escape closes the popup and one leaves the bar, which lets Pump return without a command
    // chosen.
    Press(m_Window, kScanEscape);
    Press(m_Window, kScanEscape);
    Pump();
    ASSERT_FALSE(Popups().empty());
    // The last picture is from the latest selection made while the popup was still open, after the
    // pointer moved to Exit.
    EXPECT_TRUE(quarnel::test::MatchesGolden("menu_popup", Popups().back()));
}

TEST_F(MenuLoop, APopupTrackedAloneGivesItsChoice) {
    POINT at{30, 20};
    // TrackPopupMenu takes screen coordinates, while the clicks are given in client coordinates.
    ClientToScreen(m_Window, &at);
    // The item under the pointer: the popup's first row.
    Click(m_Window, 40, 20 + 11);
    // The click was queued beforehand because this call runs the loop itself and returns only when
    // it ends. The choice is the return value, so no WM_COMMAND is expected below.
    EXPECT_EQ(TrackPopupMenu(File(), TPM_RETURNCMD, at.x, at.y, 0, m_Window, nullptr), 101);
    Pump();
    EXPECT_EQ(Seen(), (std::vector<Event>{{WM_ENTERMENULOOP, 0},
                                          {WM_INITMENU, 0},
                                          {WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(File())},
                                          {WM_EXITMENULOOP, 0}}));
    // Without TPM_RETURNCMD the choice comes as WM_COMMAND.
    Seen().clear();
    // The popup's corner is at y = 20 and the centre of the Exit row lies 54 below it, so the
    // choice is 102.
    Click(m_Window, 40, 20 + 54);
    EXPECT_TRUE(TrackPopupMenu(File(), 0, at.x, at.y, 0, m_Window, nullptr));
    Pump();
    ASSERT_FALSE(Seen().empty());
    EXPECT_EQ(Seen().back(), (Event{WM_COMMAND, 102}));
    // A handle that names no menu is refused.
    EXPECT_FALSE(
        TrackPopupMenu(reinterpret_cast<HMENU>(uintptr_t{5}), 0, 0, 0, 0, m_Window, nullptr));
}

} // namespace
} // namespace plat::test
