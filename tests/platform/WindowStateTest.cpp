/*
 * Checks the state that windows carry from one message to the next, such as enabling, activation,
 * parents, update areas, scroll bars, carets, regions and dropped files, and also the clipboard.
 * Input and display events are injected and wait in the queue until DrainQueue() dispatches them
 * to the recording procedure. The tests therefore drain what creation left, clear the recording,
 * act, drain again where something was queued, and then read TheRecording(). Clearing at another
 * point would mix in messages from an earlier step.
 */
#include "WindowTestSupport.h"

#include "platform/clipboard.h"
#include "platform/focus.h"
#include "platform/memory.h"
#include "platform/windowstate.h"
#include "platform/windowtree.h"
#include "support/GdiTestObjects.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace plat::test {
namespace {

constexpr int kScanA = 4;

// Looks through everything recorded since the last clear, whichever window it went to.
bool Saw(UINT msg) {
    const std::vector<UINT> seen = TheRecording().Messages();
    return std::find(seen.begin(), seen.end(), msg) != seen.end();
}

// For a child window the menu argument carries the control's id, hence the widening to pointer
// size. The 10 x 10 is the outer size; unlike MakeWindow, nothing is added for a frame.
HWND Child(HWND parent, int id, DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP) {
    return CreateWindowExA(0, kTestClass, "", style, 0, 0, 10, 10, parent,
                           reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
}

using WindowState = WindowTest;

TEST_F(WindowState, ADisabledWindowGetsNoInput) {
    const HWND window = MakeWindow(WS_CAPTION | WS_VISIBLE);
    DrainQueue();
    TheRecording().Clear();
    // The result tells whether the window was disabled before the call, not whether the call
    // worked: FALSE the first time, TRUE the second.
    EXPECT_FALSE(EnableWindow(window, FALSE)); // it was enabled
    EXPECT_FALSE(IsWindowEnabled(window));
    EXPECT_TRUE(EnableWindow(window, FALSE));
    EXPECT_EQ(TheRecording().Messages(), std::vector<UINT>{WM_ENABLE}); // once, at the change
    // Injecting succeeds even for a disabled window; the input has to be missing only when the
    // queue is dispatched.
    ASSERT_TRUE(InjectKey(window, kScanA, true));
    ASSERT_TRUE(InjectButton(window, MouseButton::Left, true, 3, 3));
    TheRecording().Clear();
    DrainQueue();
    EXPECT_FALSE(Saw(WM_KEYDOWN));
    EXPECT_FALSE(Saw(WM_LBUTTONDOWN));
    EXPECT_TRUE(EnableWindow(window, TRUE));
    // The same key arrives once the window is enabled, so its absence above was due to the
    // disabled state.
    ASSERT_TRUE(InjectKey(window, kScanA, true));
    DrainQueue();
    EXPECT_TRUE(Saw(WM_KEYDOWN));
    EXPECT_TRUE(IsWindowEnabled(window));
}

TEST_F(WindowState, ActivationMovesBetweenTopLevelWindows) {
    const HWND first = MakeWindow(WS_POPUP | WS_VISIBLE);
    const HWND second = MakeWindow(WS_POPUP | WS_VISIBLE);
    // The visible window made last is the active one.
    ASSERT_EQ(GetForegroundWindow(), second);
    TheRecording().Clear();
    // Returns the window that was active before. The old window is told first, then the new one,
    // and only then does the focus move.
    EXPECT_EQ(SetActiveWindow(first), second);
    // The focus follows.
    ASSERT_EQ(TheRecording().Messages(),
              (std::vector<UINT>{WM_ACTIVATE, WM_ACTIVATE, WM_KILLFOCUS, WM_SETFOCUS}));
    EXPECT_EQ(TheRecording().seen[0].hwnd, second);
    EXPECT_EQ(TheRecording().seen[0].wParam, WPARAM{WA_INACTIVE});
    EXPECT_EQ(TheRecording().seen[1].hwnd, first);
    EXPECT_EQ(TheRecording().seen[1].wParam, WPARAM{WA_ACTIVE});
    EXPECT_TRUE(SetForegroundWindow(second));
    EXPECT_EQ(GetActiveWindow(), second);
    EXPECT_TRUE(BringWindowToTop(first));
    EXPECT_EQ(GetForegroundWindow(), first);
    const HWND child = Child(first, 1);
    // Only top-level windows can be active. Both calls refuse the child and leave the activation
    // where it was.
    EXPECT_EQ(SetActiveWindow(child), nullptr);
    EXPECT_FALSE(SetForegroundWindow(child));
    EXPECT_EQ(GetActiveWindow(), first);
}

TEST_F(WindowState, MinimisingAndMaximisingAreReported) {
    const HWND window = MakeWindow(WS_CAPTION | WS_VISIBLE);
    DrainQueue();
    TheRecording().Clear();
    EXPECT_FALSE(IsIconic(window));
    // CloseWindow minimises the window and does not destroy it.
    EXPECT_TRUE(CloseWindow(window));
    EXPECT_TRUE(IsIconic(window));
    // Minimising again still succeeds, but must not send a second WM_SIZE, as the count below
    // shows.
    EXPECT_TRUE(CloseWindow(window));
    DrainQueue();
    const auto sizes = std::count_if(TheRecording().seen.begin(), TheRecording().seen.end(),
                                     [](const Seen& s) { return s.msg == WM_SIZE; });
    EXPECT_EQ(sizes, 1); // the display's own report adds none
    // This change comes from the display rather than from a call, and it takes effect once the
    // queue is dispatched. Maximised replaces minimised.
    ASSERT_TRUE(InjectWindowEvent(window, WindowEvent::Maximized));
    DrainQueue();
    EXPECT_TRUE(IsZoomed(window));
    EXPECT_FALSE(IsIconic(window));
    // A child window cannot be minimised this way.
    EXPECT_FALSE(CloseWindow(Child(window, 1)));
}

TEST_F(WindowState, ChildrenMoveToAnotherParentButNeverBelowThemselves) {
    const HWND top = MakeWindow(WS_POPUP);
    const HWND left = Child(top, 1);
    const HWND right = Child(top, 2);
    const HWND inner = Child(left, 3);
    // The old parent is returned. The child keeps its id, so the new parent finds it as item 3.
    EXPECT_EQ(SetParent(inner, right), left);
    EXPECT_EQ(GetParent(inner), right);
    EXPECT_EQ(GetDlgItem(right, 3), inner);
    // Allowing this would close a loop of parents: right below inner below right.
    EXPECT_EQ(SetParent(right, inner), nullptr); // inner lies below right now
    EXPECT_EQ(SetParent(right, right), nullptr);
    EXPECT_EQ(SetParent(top, left), nullptr); // top-level stays top-level
    EXPECT_EQ(SetParent(left, nullptr), nullptr);
    // The refused calls left the tree as it was.
    EXPECT_EQ(GetParent(right), top);
}

TEST_F(WindowState, TheUpdateRectangleIsTheInvalidBox) {
    const HWND window = MakeWindow(WS_POPUP | WS_VISIBLE, 40, 30);
    // A newly shown window starts out invalid, so it is validated whole to begin with an empty
    // update area.
    ValidateRect(window, nullptr);
    // Filled with ones so that the zeros written for an empty update area can be told apart.
    RECT box{1, 1, 1, 1};
    EXPECT_FALSE(GetUpdateRect(window, &box, FALSE));
    EXPECT_EQ(box.right, 0);
    const RECT part{2, 3, 10, 12};
    // TRUE also asks for the background to be erased. That request stays pending until the
    // GetUpdateRect call with TRUE below.
    InvalidateRect(window, &part, TRUE);
    TheRecording().Clear();
    EXPECT_TRUE(GetUpdateRect(window, &box, FALSE));
    EXPECT_EQ(box.left, 2);
    EXPECT_EQ(box.bottom, 12);
    EXPECT_TRUE(TheRecording().seen.empty());
    // A nonzero answer means the background was erased, which settles the pending request.
    TheRecording().answers[WM_ERASEBKGND] = 1;
    EXPECT_TRUE(GetUpdateRect(window, nullptr, TRUE));
    EXPECT_EQ(TheRecording().Messages(), std::vector<UINT>{WM_ERASEBKGND});
    EXPECT_TRUE(GetUpdateRect(window, nullptr, TRUE)); // erased: not again
    EXPECT_EQ(TheRecording().seen.size(), 1u);
}

// Of the five children only a and c can be reached by Tab: 11 has no tab stop, 13 is not visible
// and 14 is disabled.
TEST_F(WindowState, DialogItemsTakeMessagesAndTabInCreationOrder) {
    const HWND dialog = MakeWindow(WS_POPUP);
    const HWND a = Child(dialog, 10);
    Child(dialog, 11, WS_CHILD | WS_VISIBLE); // no tab stop
    const HWND c = Child(dialog, 12);
    const HWND hidden = Child(dialog, 13, WS_CHILD | WS_TABSTOP);
    const HWND d = Child(dialog, 14);
    EnableWindow(d, FALSE);
    TheRecording().answers[WM_USER] = 42;
    EXPECT_EQ(SendDlgItemMessageA(dialog, 12, WM_USER, 0, 0), 42);
    EXPECT_EQ(TheRecording().seen.back().hwnd, c);
    // There is no item 99, so the result is 0 and not the planted 42.
    EXPECT_EQ(SendDlgItemMessageA(dialog, 99, WM_USER, 0, 0), 0);
    struct Case {
        HWND control;
        BOOL previous;
        HWND expected;
    };
    // The search wraps at both ends. From c, going forward passes 13 and 14 and comes back to a;
    // from a, going backward ends at c. A start that is no stop itself still counts as a position:
    // after hidden comes only the disabled 14, so the result is a.
    const Case cases[] = {
        {nullptr, FALSE, a}, {nullptr, TRUE, c}, {a, FALSE, c},
        {c, FALSE, a},       {a, TRUE, c},       {hidden, FALSE, a},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(GetNextDlgTabItem(dialog, k.control, k.previous), k.expected);
    }
}

TEST_F(WindowState, ScrollBarsKeepTheirPositionInsideTheRange) {
    const HWND window = MakeWindow(WS_POPUP);
    // Setting a range also gives the window the style bit of that bar.
    EXPECT_TRUE(SetScrollRange(window, SB_VERT, 10, 100, TRUE));
    EXPECT_NE(GetWindowLongA(window, GWL_STYLE) & static_cast<LONG>(WS_VSCROLL), 0);
    EXPECT_EQ(GetScrollPos(window, SB_VERT), 10); // moved into the range
    // The result is the previous position, here 10, while the new one is cut to the range: 150
    // becomes 100, and -5 below becomes 10.
    EXPECT_EQ(SetScrollPos(window, SB_VERT, 150, TRUE), 10);
    EXPECT_EQ(GetScrollPos(window, SB_VERT), 100);
    EXPECT_EQ(SetScrollPos(window, SB_VERT, -5, FALSE), 100);
    EXPECT_EQ(GetScrollPos(window, SB_VERT), 10);
    int low = 0;
    int high = 0;
    EXPECT_TRUE(GetScrollRange(window, SB_VERT, &low, &high));
    EXPECT_EQ(low, 10);
    EXPECT_EQ(high, 100);
    EXPECT_EQ(GetScrollPos(window, SB_HORZ), 0); // the other bar is apart
    EXPECT_TRUE(EnableScrollBar(window, SB_BOTH, ESB_DISABLE_BOTH));
    EXPECT_FALSE(EnableScrollBar(window, SB_VERT, ESB_DISABLE_BOTH)); // already so
    EXPECT_TRUE(ShowScrollBar(window, SB_BOTH, TRUE));
    EXPECT_NE(GetWindowLongA(window, GWL_STYLE) & static_cast<LONG>(WS_HSCROLL), 0);
    EXPECT_TRUE(ShowScrollBar(window, SB_BOTH, FALSE));
    EXPECT_EQ(GetWindowLongA(window, GWL_STYLE) & static_cast<LONG>(WS_HSCROLL | WS_VSCROLL), 0);
    // A lower end above the upper one is refused, and so is 7 in the next line, which names no
    // scroll bar.
    EXPECT_FALSE(SetScrollRange(window, SB_VERT, 5, 1, TRUE));
    EXPECT_FALSE(SetScrollRange(window, 7, 0, 1, TRUE));
    EXPECT_EQ(SetScrollPos(nullptr, SB_VERT, 1, TRUE), 0);
}

TEST_F(WindowState, TheCaretBelongsToOneWindowAndGoesWithIt) {
    const HWND owner = MakeWindow(WS_POPUP);
    const HWND other = MakeWindow(WS_POPUP);
    POINT where{};
    // Until a caret is created, asking for its position or showing it fails.
    EXPECT_FALSE(GetCaretPos(&where));
    EXPECT_FALSE(ShowCaret(owner));
    ASSERT_TRUE(CreateCaret(owner, nullptr, 2, 13));
    EXPECT_TRUE(SetCaretPos(5, 6));
    EXPECT_TRUE(GetCaretPos(&where));
    EXPECT_EQ(where.x, 5);
    // Only the window that owns the caret may show or hide it.
    EXPECT_FALSE(ShowCaret(other));
    EXPECT_FALSE(HideCaret(other));
    EXPECT_TRUE(ShowCaret(owner));
    // Null stands for whichever window owns the caret.
    EXPECT_TRUE(HideCaret(nullptr));
    // The caret goes with its owner, so both calls below find none.
    DestroyWindow(owner);
    EXPECT_FALSE(SetCaretPos(1, 1));
    EXPECT_FALSE(DestroyCaret());
}

TEST_F(WindowState, AWindowOwnsTheRegionItIsGiven) {
    const HWND window = MakeWindow(WS_POPUP);
    const HRGN copy = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetWindowRgn(window, copy), ERROR);
    const HRGN region = CreateRectRgn(1, 2, 5, 6);
    // On success the region passes to the window. The caller must not delete it and reads it back
    // through a copy.
    EXPECT_NE(SetWindowRgn(window, region, FALSE), 0);
    EXPECT_FALSE(DeleteObject(region)); // the window's now
    EXPECT_EQ(GetWindowRgn(window, copy), SIMPLEREGION);
    // The right and bottom edges lie outside a region: with x from 1 to 5, the point 4 is in and 5
    // is out.
    EXPECT_TRUE(PtInRegion(copy, 4, 5));
    EXPECT_FALSE(PtInRegion(copy, 5, 5));
    // A null region takes the old one away, and its handle dies with it.
    EXPECT_NE(SetWindowRgn(window, nullptr, TRUE), 0);
    EXPECT_EQ(GetWindowRgn(window, copy), ERROR);
    EXPECT_EQ(SetWindowRgn(window, region, FALSE), 0); // gone
    EXPECT_EQ(GetMenu(window), nullptr);
}

TEST_F(WindowState, DroppedFilesReachOnlyWindowsThatAcceptThem) {
    const HWND window = MakeWindow(WS_CAPTION | WS_VISIBLE);
    DrainQueue();
    // The injection itself succeeds, but no WM_DROPFILES may follow, as the window has not yet
    // asked for files.
    ASSERT_TRUE(InjectDrop(window, {"/tmp/a.lvl"}));
    TheRecording().Clear();
    DrainQueue();
    EXPECT_FALSE(Saw(WM_DROPFILES));
    DragAcceptFiles(window, TRUE);
    EXPECT_NE(GetWindowLongA(window, GWL_EXSTYLE) & static_cast<LONG>(WS_EX_ACCEPTFILES), 0);
    ASSERT_TRUE(InjectDrop(window, {"/tmp/first level.lvl", "/tmp/\xC3\xA4.lvl"}));
    TheRecording().Clear();
    DrainQueue();
    ASSERT_EQ(TheRecording().Messages(), std::vector<UINT>{WM_DROPFILES});
    const auto drop = reinterpret_cast<HDROP>(TheRecording().seen[0].wParam);
    // This index asks for the number of files instead of a name.
    EXPECT_EQ(DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0), 2u);
    char name[8] = {};
    // The result is the full length of the name, 20, although only 7 characters and the terminator
    // fit into the buffer.
    EXPECT_EQ(DragQueryFileA(drop, 0, name, sizeof name), 20u);
    EXPECT_STREQ(name, "/tmp/fi"); // cut and terminated
    char second[16] = {};
    // The path was injected as UTF-8 and comes out in one byte per character: C3 A4 becomes E4.
    DragQueryFileA(drop, 1, second, sizeof second);
    EXPECT_STREQ(second, "/tmp/\xE4.lvl"); // in Latin-1
    EXPECT_EQ(DragQueryFileA(drop, 2, second, sizeof second), 0u);
    POINT point{};
    EXPECT_TRUE(DragQueryPoint(drop, &point));
    // Frees the list of files; the handle then counts 0 files.
    DragFinish(drop);
    EXPECT_EQ(DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0), 0u);
}

TEST_F(WindowState, TheClipboardIsOpenedByOneAtATime) {
    const HWND window = MakeWindow(WS_POPUP);
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr); // not open
    ASSERT_TRUE(OpenClipboard(window));
    // The clipboard is already open, so even a call without a window is turned away.
    EXPECT_FALSE(OpenClipboard(nullptr));
    EXPECT_TRUE(EmptyClipboard());
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 6);
    // A moveable block has to be locked to get its address. The 6 bytes are the five letters and
    // the terminator.
    std::memcpy(GlobalLock(block), "Level", 6);
    GlobalUnlock(block);
    // From here on the clipboard owns the block, so the test does not free it.
    EXPECT_EQ(SetClipboardData(CF_TEXT, block), block);
    EXPECT_EQ(SetClipboardData(2, block), nullptr); // only text
    EXPECT_TRUE(CloseClipboard());
    EXPECT_FALSE(CloseClipboard());
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    ASSERT_TRUE(OpenClipboard(nullptr));
    const HANDLE text = GetClipboardData(CF_TEXT);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(text)), "Level");
    // The handle still belongs to the clipboard: it is unlocked but not freed.
    GlobalUnlock(text);
    EXPECT_TRUE(CloseClipboard());
}

} // namespace
} // namespace plat::test
