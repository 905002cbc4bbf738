// What the display is given of a dialog after each change a user or the
// program makes:
// read back from the top-level window's OpenGL context before the swap, not
// composed from the windows' surfaces. A change shows by the next picture,
// within the controls it concerns, and that picture is the window's image.

#include "ControlTestSupport.h"

#include "support/TestFlags.h"

#include "platform/focus.h"
#include "platform/gl.h"
#include "platform/menu.h"
#include "platform/test.h"
#include "platform/windowstate.h"
#include "platform/windowtree.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace plat::test {
namespace {

using quarnel::test::Picture;

constexpr unsigned kGlViewport = 0x0BA2;
constexpr unsigned kGlBgra = 0x80E1;
constexpr unsigned kGlUnsignedByte = 0x1401;

// The last picture each top-level window gave the display.
std::map<HWND, Picture>& Displayed() {
    static std::map<HWND, Picture> displayed;
    return displayed;
}

// Every picture each top-level window gave the display, in order.
std::map<HWND, std::vector<Picture>>& Presents() {
    static std::map<HWND, std::vector<Picture>> presents;
    return presents;
}

// The pictures given that were not the window's image at that moment.
std::map<HWND, int>& Unlike() {
    static std::map<HWND, int> unlike;
    return unlike;
}

bool SamePixels(const Picture& a, const Picture& b);

void ReadBackPresent(HWND hwnd) {
    using GetIntegers = void (*)(unsigned, int*);
    using ReadPixels = void (*)(int, int, int, int, unsigned, unsigned, void*);
    const auto getIntegers = reinterpret_cast<GetIntegers>(GLGetProc("glGetIntegerv"));
    const auto readPixels = reinterpret_cast<ReadPixels>(GLGetProc("glReadPixels"));
    if (getIntegers == nullptr || readPixels == nullptr) {
        return;
    }
    int viewport[4] = {};
    getIntegers(kGlViewport, viewport);
    const int width = viewport[2];
    const int height = viewport[3];
    std::vector<uint32_t> bottomUp(static_cast<size_t>(width) * height);
    readPixels(0, 0, width, height, kGlBgra, kGlUnsignedByte, bottomUp.data());
    Picture picture{width, height, {}};
    for (int y = height - 1; y >= 0; --y) {
        const auto row = bottomUp.begin() + static_cast<ptrdiff_t>(y) * width;
        picture.pixels.insert(picture.pixels.end(), row, row + width);
    }
    Unlike()[hwnd] += SamePixels(picture, PictureOf(hwnd)) ? 0 : 1;
    Presents()[hwnd].push_back(picture);
    Displayed()[hwnd] = std::move(picture);
}

// Dialogs whose displayed pictures are kept; time stands still, so the
// caret does not blink.
class DisplayedDialogs : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        Displayed().clear();
        Presents().clear();
        Unlike().clear();
        ObservePresents(ReadBackPresent);
    }
    void TearDown() override {
        ObservePresents(nullptr);
        WindowTest::TearDown();
    }

    FakeClock m_Clock{0};
};

// An item's rectangle in the dialog's picture, whose top left corner is the
// client area's (the dialog's frame is the display's).
RECT PlaceOf(HWND dialog, int id) {
    RECT rect{};
    GetWindowRect(GetDlgItem(dialog, id), &rect);
    POINT corner{rect.left, rect.top};
    ScreenToClient(dialog, &corner);
    return {corner.x, corner.y, corner.x + rect.right - rect.left,
            corner.y + rect.bottom - rect.top};
}

bool Inside(const RECT& rect, int x, int y) {
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

// The pixels that differ, outside every rectangle given; -1 when the
// pictures have different sizes.
int ChangedOutside(const Picture& before, const Picture& after, const std::vector<RECT>& places) {
    if (before.width != after.width || before.height != after.height) {
        return -1;
    }
    int outside = 0;
    for (int y = 0; y < after.height; ++y) {
        for (int x = 0; x < after.width; ++x) {
            const bool allowed = std::any_of(places.begin(), places.end(),
                                             [&](const RECT& r) { return Inside(r, x, y); });
            outside += !allowed && before.At(x, y) != after.At(x, y);
        }
    }
    return outside;
}

int ChangedWithin(const Picture& before, const Picture& after, const RECT& place) {
    int within = 0;
    for (int y = place.top; y < place.bottom; ++y) {
        for (int x = place.left; x < place.right; ++x) {
            within += before.At(x, y) != after.At(x, y);
        }
    }
    return within;
}

bool SamePixels(const Picture& a, const Picture& b) { return ChangedOutside(a, b, {}) == 0; }

// The filled sample dialog with the focus on one item, painted.
HWND FocusedDialog(const std::string& bytes, int id) {
    const HWND dialog = FilledDialog(bytes);
    if (dialog != nullptr) {
        SetFocus(GetDlgItem(dialog, id));
        Pump(dialog);
    }
    return dialog;
}

struct ChangeCase {
    const char* name;
    int focusFirst;
    // What the user does to the dialog.
    void (*act)(HWND dialog);
    // The items whose pictures change; the first must.
    std::vector<int> concerned;
};

void ClickOn(HWND dialog, int id) {
    const POINT centre = CentreOf(dialog, id);
    Click(dialog, centre.x, centre.y);
}

TEST_F(DisplayedDialogs, EveryChangeReachesTheDisplayWithinTheControlsItConcerns) {
    const std::string bytes = SampleDialogBytes();
    const ChangeCase cases[] = {
        // The click takes the focus from the edit, whose caret goes.
        {"a click on a check box ticks it",
         kNameEdit,
         [](HWND dialog) { ClickOn(dialog, kSoundCheck); },
         {kSoundCheck, kNameEdit}},
        {"a click on an auto radio button moves the dot from its partner",
         kSoundCheck,
         [](HWND dialog) { ClickOn(dialog, kEasyRadio); },
         {kEasyRadio, kHardRadio, kSoundCheck}},
        {"Space on the focused check box ticks it",
         kMusicCheck,
         [](HWND dialog) { Press(dialog, kScanSpace); },
         {kMusicCheck}},
        {"Down in the list box selects the next row",
         kLevelList,
         [](HWND dialog) { Press(dialog, kScanDown); },
         {kLevelList}},
        {"Down past the last row shown scrolls the list and moves its bar",
         kLevelList,
         [](HWND dialog) {
             for (int row = 0; row < 4; ++row) {
                 Press(dialog, kScanDown);
             }
         },
         {kLevelList}},
        {"Tab moves the focus frame to the next item",
         kSoundCheck,
         [](HWND dialog) { Press(dialog, kScanTab); },
         {kMusicCheck, kSoundCheck}},
        {"Tab onto a push button moves the default frame with the focus",
         IDOK,
         [](HWND dialog) { Press(dialog, kScanTab); },
         {IDCANCEL, IDOK}},
        {"typing into the edit shows the text and the caret after it",
         kNameEdit,
         [](HWND dialog) { InjectText(dialog, "b"); },
         {kNameEdit}},
        {"a disabled item is drawn grey",
         kMusicCheck,
         [](HWND dialog) { EnableWindow(GetDlgItem(dialog, kSoundCheck), FALSE); },
         {kSoundCheck}},
        {"a hidden item leaves the picture",
         kSoundCheck,
         [](HWND dialog) { ShowWindow(GetDlgItem(dialog, kMusicCheck), SW_HIDE); },
         {kMusicCheck}},
        {"a destroyed item leaves the picture",
         kSoundCheck,
         [](HWND dialog) { DestroyWindow(GetDlgItem(dialog, kMusicCheck)); },
         {kMusicCheck}},
        {"a moved item is drawn at its new place only",
         kSoundCheck,
         [](HWND dialog) {
             const RECT place = PlaceOf(dialog, kMusicCheck);
             SetWindowPos(GetDlgItem(dialog, kMusicCheck), nullptr, place.left + 40, place.top, 0,
                          0, SWP_NOSIZE | SWP_NOZORDER);
         },
         {kMusicCheck}},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND dialog = FocusedDialog(bytes, c.focusFirst);
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(Displayed().count(dialog), 1u);
        const Picture before = Displayed()[dialog];
        RECT client{};
        GetClientRect(dialog, &client);
        ASSERT_EQ(before.width, client.right);
        EXPECT_TRUE(SamePixels(before, PictureOf(dialog)));

        // Where the items are before and after: one may move or go.
        std::vector<RECT> places;
        for (const int id : c.concerned) {
            places.push_back(PlaceOf(dialog, id));
        }
        c.act(dialog);
        Pump(dialog);
        const Picture after = Displayed()[dialog];
        EXPECT_TRUE(SamePixels(after, PictureOf(dialog)));
        EXPECT_GT(ChangedWithin(before, after, places.front()), 0);
        for (const int id : c.concerned) {
            if (GetDlgItem(dialog, id) != nullptr) {
                places.push_back(PlaceOf(dialog, id));
            }
        }
        EXPECT_EQ(ChangedOutside(before, after, places), 0);
        DestroyWindow(dialog);
        Displayed().clear();
    }
}

struct PresentCase {
    const char* name;
    int focusFirst;
    void (*act)(HWND dialog);
};

// However many items a change repaints, the display is given one picture
// of it, and that picture is the whole change.
TEST_F(DisplayedDialogs, EachChangeIsPresentedOnceAndWhole) {
    const std::string bytes = SampleDialogBytes();
    const PresentCase cases[] = {
        {"a click on a check box", kNameEdit, [](HWND dialog) { ClickOn(dialog, kSoundCheck); }},
        {"Tab", kSoundCheck, [](HWND dialog) { Press(dialog, kScanTab); }},
        {"Space on the focused check box", kMusicCheck,
         [](HWND dialog) { Press(dialog, kScanSpace); }},
        {"a click into the edit", kSoundCheck, [](HWND dialog) { ClickOn(dialog, kNameEdit); }},
        {"one typed letter", kNameEdit, [](HWND dialog) { InjectText(dialog, "b"); }},
        {"a click on the list", kSoundCheck, [](HWND dialog) { ClickOn(dialog, kLevelList); }},
        {"Down in the list", kLevelList, [](HWND dialog) { Press(dialog, kScanDown); }},
    };
    for (const PresentCase& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND dialog = FocusedDialog(bytes, c.focusFirst);
        ASSERT_NE(dialog, nullptr);
        const Picture before = Displayed()[dialog];
        Presents().clear();
        c.act(dialog);
        Pump(dialog);
        ASSERT_EQ(Presents()[dialog].size(), 1u);
        EXPECT_TRUE(SamePixels(Presents()[dialog].front(), PictureOf(dialog)));
        EXPECT_FALSE(SamePixels(before, Presents()[dialog].front()));
        DestroyWindow(dialog);
        Displayed().clear();
    }
}

// Items of one class in rows of `columns`, each `width` dialog units wide
// and 8 high, 2 and 1 apart.
std::string ItemGrid(int count, int columns, short width, WORD classAtom, DWORD style) {
    const short across = static_cast<short>(width + 2);
    constexpr short kDown = 9;
    quarnel::test::DialogBox box = SampleDialog();
    box.cx = static_cast<short>(4 + columns * across);
    box.cy = static_cast<short>(4 + (count + columns - 1) / columns * kDown);
    box.items.clear();
    for (int i = 0; i < count; ++i) {
        box.items.push_back({WS_CHILD | WS_VISIBLE | style, 0,
                             static_cast<short>(4 + i % columns * across),
                             static_cast<short>(4 + i / columns * kDown), width, 8,
                             static_cast<WORD>(200 + i), classAtom, "", std::to_string(i), 0, ""});
    }
    return quarnel::test::DialogTemplate(box);
}

TEST_F(DisplayedDialogs, ADialogIsShownWithEveryItemPainted) {
    // The fuzzer's seed of a thousand static texts, whose present must cost
    // what the items cost; the replays show it whole.
    quarnel::test::WriteFuzzSeed("dialog_template", "regress-thousand-items",
                                 ItemGrid(1000, 40, 10, quarnel::test::kStaticAtom, SS_LEFT));
    const std::string bytes =
        ItemGrid(50, 10, 28, quarnel::test::kButtonAtom, WS_TABSTOP | BS_AUTOCHECKBOX);
    const HWND dialog =
        CreateDialogIndirectParamA(nullptr, AsTemplate(bytes), nullptr, RecordingDialogProc, 0);
    ASSERT_NE(dialog, nullptr);
    ShowWindow(dialog, SW_SHOW);
    Pump(dialog);
    const std::vector<Picture>& shown = Presents()[dialog];
    ASSERT_GE(shown.size(), 1u);
    EXPECT_LE(shown.size(), 2u);
    const Picture whole = PictureOf(dialog);
    for (const Picture& picture : shown) {
        EXPECT_TRUE(SamePixels(picture, whole));
    }
}

// A window given to another parent leaves the old one's picture and shows
// in the new one's.
TEST_F(DisplayedDialogs, AWindowGivenAnotherParentIsShownThere) {
    const HWND dialog = FilledDialog(SampleDialogBytes());
    ASSERT_NE(dialog, nullptr);
    const HWND panel = CreateWindowExA(0, "Static", "", WS_CHILD | WS_VISIBLE, 150, 100, 120, 60,
                                       dialog, nullptr, nullptr, nullptr);
    ASSERT_NE(panel, nullptr);
    Pump(dialog);
    const Picture before = Displayed()[dialog];
    const RECT oldPlace = PlaceOf(dialog, IDOK);
    ASSERT_NE(SetParent(GetDlgItem(dialog, IDOK), panel), nullptr);
    Pump(dialog);
    const Picture after = Displayed()[dialog];
    EXPECT_TRUE(SamePixels(after, PictureOf(dialog)));
    EXPECT_GT(ChangedWithin(before, after, oldPlace), 0);
}

// While a window's update is locked, its sibling's paint shows nothing new
// of it; the unlock shows what was drawn meanwhile.
TEST_F(DisplayedDialogs, ALockedWindowShowsNothingNewWhileItsSiblingRepaints) {
    const HWND dialog = FilledDialog(SampleDialogBytes());
    ASSERT_NE(dialog, nullptr);
    const HWND locked = GetDlgItem(dialog, kLevelList);
    const RECT place = PlaceOf(dialog, kLevelList);
    const Picture before = Displayed()[dialog];
    ASSERT_TRUE(LockWindowUpdate(locked));
    const HDC hdc = GetDC(locked);
    RECT all{};
    GetClientRect(locked, &all);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(hdc, &all, red);
    DeleteObject(red);
    ReleaseDC(locked, hdc);
    InvalidateRect(GetDlgItem(dialog, kSoundCheck), nullptr, TRUE);
    CheckDlgButton(dialog, kSoundCheck, BST_UNCHECKED);
    Pump(dialog);
    const Picture during = Displayed()[dialog];
    EXPECT_GT(ChangedWithin(before, during, PlaceOf(dialog, kSoundCheck)), 0);
    EXPECT_EQ(ChangedWithin(before, during, place), 0);
    ASSERT_TRUE(LockWindowUpdate(nullptr));
    Pump(dialog);
    EXPECT_TRUE(SamePixels(Displayed()[dialog], PictureOf(dialog)));
}

void FillThroughGetDC(HWND hwnd, COLORREF color) {
    const HDC hdc = GetDC(hwnd);
    RECT all{};
    GetClientRect(hwnd, &all);
    const HBRUSH brush = CreateSolidBrush(color);
    FillRect(hdc, &all, brush);
    DeleteObject(brush);
    ReleaseDC(hwnd, hdc);
}

// Paints itself in a new grey each time and asks for paint again while it
// paints, as an animation or a clock drawn through GDI does.
LRESULT AnimatedProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != WM_PAINT) {
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
    static BYTE grey = 0;
    ++grey;
    PAINTSTRUCT paint{};
    const HDC hdc = BeginPaint(hwnd, &paint);
    RECT all{};
    GetClientRect(hwnd, &all);
    const HBRUSH brush = CreateSolidBrush(RGB(grey, grey, grey));
    FillRect(hdc, &all, brush);
    DeleteObject(brush);
    InvalidateRect(hwnd, nullptr, FALSE);
    EndPaint(hwnd, &paint);
    return 0;
}

// Takes its WM_PAINT and never validates.
LRESULT NeverValidatingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return msg == WM_PAINT ? 0 : DefWindowProcA(hwnd, msg, wParam, lParam);
}

// One message fetched and handled a millisecond, for `ms` milliseconds of
// the fake clock.
void RunFor(int ms) {
    MSG msg{};
    for (int i = 0; i < ms; ++i) {
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageA(&msg);
        }
        AdvanceFakeClock(1'000'000);
    }
}

HWND MakeOfClass(const char* className, DWORD style, HWND parent) {
    return CreateWindowExA(0, className, "", style, 4, 4, 30, 20, parent, nullptr, nullptr,
                           nullptr);
}

// Paints itself white and marks its corner through GetDC while it paints.
LRESULT MarkingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != WM_PAINT) {
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
    PAINTSTRUCT paint{};
    const HDC hdc = BeginPaint(hwnd, &paint);
    FillRect(hdc, &paint.rcPaint, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    const HDC mark = GetDC(hwnd);
    const RECT corner{0, 0, 4, 4};
    FillRect(mark, &corner, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ReleaseDC(hwnd, mark);
    EndPaint(hwnd, &paint);
    return 0;
}

// What a program draws through GetDC is on the display when ReleaseDC
// returns, however soon after the last present and whether or not it asks
// for a message afterwards: red, then blue 2 ms later, then two seconds of
// work without a fetch shows blue, and a fetch afterwards gives it no
// second time. Drawn while a paint is handled, it is shown with the paint,
// once.
TEST_F(DisplayedDialogs, WhatReleaseDCEndsIsOnTheDisplayWhenItReturns) {
    RegisterRecordingClass();
    const HWND hwnd = MakeWindow(WS_POPUP | WS_VISIBLE, 40, 30);
    Pump();
    ASSERT_EQ(Presents()[hwnd].size(), 1u);
    FillThroughGetDC(hwnd, RGB(255, 0, 0));
    ASSERT_EQ(Presents()[hwnd].size(), 2u);
    EXPECT_EQ(Presents()[hwnd].back().At(5, 5) & 0xFFFFFFu, 0xFF0000u);
    AdvanceFakeClock(2'000'000);
    FillThroughGetDC(hwnd, RGB(0, 0, 255));
    AdvanceFakeClock(2'000'000'000);
    ASSERT_EQ(Presents()[hwnd].size(), 3u);
    EXPECT_EQ(Displayed()[hwnd].At(5, 5) & 0xFFFFFFu, 0x0000FFu);
    EXPECT_TRUE(SamePixels(Displayed()[hwnd], PictureOf(hwnd)));
    Pump();
    EXPECT_EQ(Presents()[hwnd].size(), 3u);

    ASSERT_NE(RegisterProcClass("Marking", MarkingProc), 0);
    const HWND marked = MakeOfClass("Marking", WS_POPUP | WS_VISIBLE, nullptr);
    ASSERT_NE(marked, nullptr);
    Pump();
    InvalidateRect(marked, nullptr, TRUE);
    Pump();
    ASSERT_EQ(Presents()[marked].size(), 2u);
    EXPECT_EQ(Unlike()[marked], 0);
    EXPECT_EQ(Displayed()[marked].At(1, 1) & 0xFFFFFFu, 0u);
}

// Draws green through GetDC while it paints, and never validates.
LRESULT GreenNeverValidatingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != WM_PAINT) {
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
    FillThroughGetDC(hwnd, RGB(0, 255, 0));
    return 0;
}

// A window whose paint never validates keeps its picture off the display
// for a frame at most.
TEST_F(DisplayedDialogs, AWindowThatNeverValidatesHoldsAChangeAFrameAtMost) {
    constexpr uint64_t kFrame = 17'000'000; // ns, a frame at 60 Hz
    ASSERT_NE(RegisterProcClass("GreenNeverValid", GreenNeverValidatingProc), 0);
    const HWND hwnd = MakeOfClass("GreenNeverValid", WS_POPUP | WS_VISIBLE, nullptr);
    ASSERT_NE(hwnd, nullptr);
    MSG msg{};
    for (int fetch = 0; fetch < 3; ++fetch) {
        ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(msg.message, static_cast<UINT>(WM_PAINT));
        DispatchMessageA(&msg);
    }
    EXPECT_EQ(Presents()[hwnd].size(), 0u);
    AdvanceFakeClock(kFrame);
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
    ASSERT_EQ(Presents()[hwnd].size(), 1u);
    EXPECT_EQ(Presents()[hwnd].back().At(5, 5) & 0xFFFFFFu, 0x00FF00u);
}

// However often a window paints itself, the display is given its picture
// about once a frame, each time as it stands.
TEST_F(DisplayedDialogs, AWindowThatPaintsItselfAgainIsShownOnceAFrame) {
    ASSERT_NE(RegisterProcClass("Animated", AnimatedProc), 0);
    for (const bool child : {false, true}) {
        SCOPED_TRACE(child ? "a child" : "a top-level window");
        const HWND parent = child ? MakeWindow(WS_POPUP | WS_VISIBLE, 60, 40) : nullptr;
        const HWND animated =
            MakeOfClass("Animated", (child ? WS_CHILD : WS_POPUP) | WS_VISIBLE, parent);
        ASSERT_NE(animated, nullptr);
        const HWND root = child ? parent : animated;
        RunFor(1000); // 60 frames
        const size_t shown = Presents()[root].size();
        EXPECT_GE(shown, 30u);
        EXPECT_LE(shown, 61u); // not once a paint
        EXPECT_EQ(Unlike()[root], 0);
        DestroyWindow(root);
        Presents().clear();
    }
}

// A child made before its sibling that never validates its paint, or asks
// for paint again while it paints, keeps neither the sibling's paint nor
// the picture from the display for longer than a frame.
TEST_F(DisplayedDialogs, NoChildKeepsItsSiblingOrThePictureWaiting) {
    const struct {
        const char* name;
        WNDPROC proc;
    } cases[] = {{"a child that never validates", NeverValidatingProc},
                 {"a child that paints itself again", AnimatedProc}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(RegisterProcClass("First", c.proc), 0);
        const HWND parent = MakeWindow(WS_POPUP | WS_VISIBLE, 60, 40);
        ASSERT_NE(MakeOfClass("First", WS_CHILD | WS_VISIBLE, parent), nullptr);
        const HWND sibling = MakeWindow(WS_CHILD | WS_VISIBLE, 20, 20, parent);
        ASSERT_NE(sibling, nullptr);
        RunFor(20); // the parent's, the child's and the sibling's paint, then a frame
        EXPECT_FALSE(GetUpdateRect(sibling, nullptr, FALSE));
        ASSERT_GE(Presents()[parent].size(), 1u);
        EXPECT_EQ(Unlike()[parent], 0);
        DestroyWindow(parent);
        Presents().clear();
        ASSERT_TRUE(UnregisterClassA("First", nullptr));
    }
}

struct PaintNowCase {
    const char* name;
    // A top-level window with a status line, as it stands before the
    // program's change.
    HWND (*make)(HWND& status);
    void (*change)(HWND root, HWND status);
};

HWND WindowWithStatus(HWND& status, DWORD shown) {
    const HWND root = MakeWindow(WS_POPUP | shown, 120, 40);
    status = CreateWindowExA(0, "Static", "Ready", WS_CHILD | WS_VISIBLE | SS_LEFT, 4, 4, 100, 16,
                             root, nullptr, nullptr, nullptr);
    return status != nullptr ? root : nullptr;
}

// A program that paints through UpdateWindow and then works without asking
// for messages has its picture on the display when UpdateWindow returns,
// and the next fetch gives it no second time.
TEST_F(DisplayedDialogs, UpdateWindowPresentsWhatItPaintedBeforeItReturns) {
    const PaintNowCase cases[] = {
        {"a new text in a status line",
         [](HWND& status) {
             const HWND root = WindowWithStatus(status, WS_VISIBLE);
             Pump();
             return root;
         },
         [](HWND, HWND status) {
             SetWindowTextA(status, "Working...");
             UpdateWindow(status);
         }},
        {"a window just shown", [](HWND& status) { return WindowWithStatus(status, 0); },
         [](HWND root, HWND) {
             ShowWindow(root, SW_SHOW);
             UpdateWindow(root);
         }},
    };
    for (const PaintNowCase& c : cases) {
        SCOPED_TRACE(c.name);
        HWND status = nullptr;
        const HWND root = c.make(status);
        ASSERT_NE(root, nullptr);
        Presents().clear();
        c.change(root, status);
        EXPECT_FALSE(GetUpdateRect(status, nullptr, FALSE));
        ASSERT_EQ(Presents()[root].size(), 1u);
        EXPECT_TRUE(SamePixels(Presents()[root].back(), PictureOf(root)));
        Pump();
        EXPECT_EQ(Presents()[root].size(), 1u);
        DestroyWindow(root);
    }
}

// A tracked popup menu is shown as it opens and at each change of its
// selection, once each: its UpdateWindow presents it, the next fetch does
// not again.
TEST_F(DisplayedDialogs, ATrackedPopupMenuIsShownOncePerChange) {
    const HMENU menu = CreatePopupMenu();
    for (const UINT id : {1u, 2u, 3u}) {
        ASSERT_TRUE(AppendMenuA(menu, MF_STRING, id, "Item"));
    }
    const HWND owner = MakeWindow(WS_POPUP | WS_VISIBLE, 60, 40);
    Pump();
    Press(owner, kScanDown);
    Press(owner, kScanDown);
    Press(owner, kScanEscape);
    Presents().clear();
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 10, 10, 0, owner, nullptr), 0);
    size_t shown = 0;
    for (const auto& [hwnd, pictures] : Presents()) {
        shown += hwnd != owner ? pictures.size() : 0;
        EXPECT_EQ(Unlike()[hwnd], 0);
    }
    EXPECT_EQ(shown, 3u); // opened, then two selections
    DestroyMenu(menu);
}

} // namespace
} // namespace plat::test
