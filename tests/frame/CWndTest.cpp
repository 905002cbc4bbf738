/*
 * Follows window objects through binding, message delivery and unbinding. Create puts the object
 * into a slot for the window being created, and a creation hook takes it from there, so the object
 * is bound before the window's first messages arrive. Three things have to agree from then on: the
 * object's handle, the lookup from handle to object, and the window procedure, whose predecessor
 * the object keeps and puts back. The tests check them after creation, failure, attaching,
 * detaching and destruction, and then cover dialogs, texts from resources, message pretranslation
 * and the calls that are passed on to the window.
 */
#include "WindowLayerSupport.h"
#include "frame/CApp.h"
#include "frame/CWinUtils.h"
#include "support/ResourceTemplates.h"

#include <string>
#include <vector>

namespace quarnel::test {
namespace {

using Brakko::CWnd;
using quarnel::test::DialogBox;
using quarnel::test::DialogTemplate;
using quarnel::test::kButtonAtom;

// Records the messages its WindowProc sees and what OnInitDialog saw.
class RecordingWnd : public CWnd {
public:
    // Recorded before the base class acts, so that WM_NCDESTROY is noted even though handling it
    // unbinds the object.
    plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override {
        seen.push_back(msg);
        return CWnd::WindowProc(msg, wParam, lParam);
    }
    plat::LRESULT OnInitDialog() override {
        ++initDialogs;
        return 1;
    }
    // Keeps the window the message was meant for, which can be a child of this one. A result of 1
    // ends the search for a taker.
    int PreTranslateMessage(plat::HWND hwnd, plat::UINT msg, plat::WPARAM, plat::LPARAM,
                            plat::LRESULT*) override {
        offered.push_back({hwnd, msg});
        return consume ? 1 : 0;
    }
    bool Seen(plat::UINT msg) const {
        return std::find(seen.begin(), seen.end(), msg) != seen.end();
    }

    std::vector<plat::UINT> seen;
    std::vector<std::pair<plat::HWND, plat::UINT>> offered;
    int initDialogs = 0;
    bool consume = false;
};

using CWndTest = WindowLayerTest;

// WM_NCCREATE comes before Create returns, so seeing it proves that the hook did the binding and
// not some step after creation. The slot must be null again afterwards, or the next window made in
// any way would be bound to this object.
TEST_F(CWndTest, CreateBindsThroughTheHookAndUnbindsAtNcDestroy) {
    RecordingWnd wnd;
    ASSERT_TRUE(wnd.Create(kPlainClass, "bound", 0, {10, 10, 110, 60}));
    const plat::HWND hwnd = wnd.Handle();
    ASSERT_NE(hwnd, nullptr);
    EXPECT_TRUE(wnd.Seen(plat::WM_NCCREATE));
    EXPECT_TRUE(wnd.Seen(plat::WM_CREATE));
    EXPECT_EQ(Brakko::FromHandle(hwnd), &wnd);
    EXPECT_EQ(plat::GetWindowLongPtrA(hwnd, plat::GWLP_WNDPROC),
              reinterpret_cast<plat::LONG_PTR>(Brakko::CWndWindowProc));
    EXPECT_EQ(wnd.PreviousProc(), plat::DefWindowProcA);
    EXPECT_EQ(*Brakko::CreatingWindow(), nullptr);

    // The procedure of before is back while WM_NCDESTROY still runs.
    plat::DestroyWindow(hwnd);
    EXPECT_TRUE(wnd.Seen(plat::WM_NCDESTROY));
    EXPECT_EQ(wnd.Handle(), nullptr);
    EXPECT_EQ(Brakko::FromHandle(hwnd), nullptr);
    EXPECT_EQ(wnd.PreviousProc(), nullptr);
}

// The hook runs for these windows too, but with an empty slot it changes neither the lookup nor
// the procedure.
TEST_F(CWndTest, WindowsMadeWithoutAPendingObjectAreLeftAlone) {
    const plat::HWND hwnd = Plain(0, 0, 0, 50, 50);
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(Brakko::FromHandle(hwnd), nullptr);
    EXPECT_EQ(plat::GetWindowLongPtrA(hwnd, plat::GWLP_WNDPROC),
              reinterpret_cast<plat::LONG_PTR>(plat::DefWindowProcA));
}

// No window comes into being here, so the hook has no chance to empty the slot; Create has to do
// it itself.
TEST_F(CWndTest, AFailedCreateClearsTheSlot) {
    RecordingWnd wnd;
    EXPECT_FALSE(wnd.Create("NoSuchClass", "", 0, {0, 0, 10, 10}));
    EXPECT_EQ(*Brakko::CreatingWindow(), nullptr);
    EXPECT_EQ(wnd.Handle(), nullptr);
    // So the next window is not bound to it.
    const plat::HWND other = Plain(0, 0, 0, 20, 20);
    EXPECT_EQ(Brakko::FromHandle(other), nullptr);
    EXPECT_TRUE(wnd.seen.empty());
}

TEST_F(CWndTest, BindingAnObjectThatHoldsAWindowLogsAndTheNewWindowWins) {
    RecordingWnd wnd;
    ASSERT_TRUE(wnd.Create(kPlainClass, "first", 0, {0, 0, 50, 50}));
    const plat::HWND first = wnd.Handle();
    ASSERT_TRUE(wnd.Create(kPlainClass, "second", 0, {0, 0, 50, 50}));
    EXPECT_NE(wnd.Handle(), first);
    // The stored text ends in its own line break, so the viewer gets two.
    EXPECT_EQ(m_Viewer.Lines(), std::vector<std::string>{"OVERRIDE HWND!!!!\n\n"});
    // The first window's messages reach no object any more.
    EXPECT_EQ(plat::SendMessageA(first, plat::WM_GETTEXTLENGTH, 0, 0), 0);
}

// Attach returns true in all three cases below, so IsAttached is what tells whether the window was
// really taken over. A window that already has an object, or one that no longer exists, leaves
// just its handle in the object.
TEST_F(CWndTest, AttachSubclassesOnlyLiveUnmappedWindows) {
    const plat::HWND hwnd = Plain(0, 0, 0, 50, 50, nullptr, 0, "plain");
    RecordingWnd first;
    EXPECT_TRUE(first.Attach(hwnd));
    EXPECT_TRUE(first.IsAttached());
    EXPECT_EQ(Brakko::FromHandle(hwnd), &first);
    plat::SendMessageA(hwnd, plat::WM_GETTEXTLENGTH, 0, 0);
    EXPECT_TRUE(first.Seen(plat::WM_GETTEXTLENGTH));

    RecordingWnd second;
    EXPECT_TRUE(second.Attach(hwnd));
    EXPECT_EQ(second.Handle(), hwnd);
    EXPECT_FALSE(second.IsAttached());
    // The first object keeps the window: a second takeover would store the shared procedure as its
    // own predecessor and messages would go round in a circle.
    EXPECT_EQ(Brakko::FromHandle(hwnd), &first);

    // Detach hands back the handle and undoes both the lookup and the procedure, which makes the
    // window plain again.
    EXPECT_EQ(first.Detach(), hwnd);
    EXPECT_EQ(Brakko::FromHandle(hwnd), nullptr);
    EXPECT_EQ(plat::GetWindowLongPtrA(hwnd, plat::GWLP_WNDPROC),
              reinterpret_cast<plat::LONG_PTR>(plat::DefWindowProcA));

    RecordingWnd dead;
    // Destroyed after the detach, so the handle is stale when the third object gets it.
    plat::DestroyWindow(hwnd);
    EXPECT_TRUE(dead.Attach(hwnd));
    EXPECT_EQ(dead.Handle(), hwnd);
    EXPECT_FALSE(dead.IsAttached());
}

TEST_F(CWndTest, ADestroyedObjectDestroysTheWindowItOwnsButNotAnAttachedOne) {
    plat::HWND owned = nullptr;
    const plat::HWND attached = Plain(0, 0, 0, 50, 50);
    {
        // The inner block ends both objects while the test still holds the two handles. The
        // destructor destroys a window the object created; from an attached one it only withdraws.
        RecordingWnd mine;
        ASSERT_TRUE(mine.Create(kPlainClass, "", 0, {0, 0, 50, 50}));
        owned = mine.Handle();
        RecordingWnd borrowed;
        borrowed.Attach(attached);
    }
    EXPECT_FALSE(plat::IsWindow(owned));
    EXPECT_TRUE(plat::IsWindow(attached));
    EXPECT_EQ(Brakko::FromHandle(attached), nullptr);
    EXPECT_EQ(plat::GetWindowLongPtrA(attached, plat::GWLP_WNDPROC),
              reinterpret_cast<plat::LONG_PTR>(plat::DefWindowProcA));
}

// On the 1024 x 768 screen the corner is (1024 - 200) / 2 = 412 and (768 - 100) / 2 = 334. The
// reference window has odd sizes to show the rounding: 100 + (301 - 200) / 2 = 150 and 100 + (201
// - 100) / 2 = 150. Size must not change in either case.
TEST_F(CWndTest, CenterOnPlacesTheWindowInTheMiddle) {
    struct Case {
        const char* name;
        bool onParent;
        plat::POINT expected;
    };
    const plat::HWND reference = Plain(0, 100, 100, 301, 201);
    for (const Case& c : {Case{"screen", false, {412, 334}}, Case{"window", true, {150, 150}}}) {
        SCOPED_TRACE(c.name);
        RecordingWnd wnd;
        ASSERT_TRUE(wnd.Create(kPlainClass, "", 0, {0, 0, 200, 100}));
        EXPECT_TRUE(wnd.CenterOn(c.onParent ? reference : nullptr));
        plat::RECT rect{};
        wnd.GetWindowRect(&rect);
        EXPECT_EQ(rect.left, c.expected.x);
        EXPECT_EQ(rect.top, c.expected.y);
        EXPECT_EQ(rect.right - rect.left, 200);
        EXPECT_EQ(rect.bottom - rect.top, 100);
    }
}

TEST_F(CWndTest, ModifyStyleRewritesTheStyle) {
    RecordingWnd wnd;
    ASSERT_TRUE(wnd.Create(kPlainClass, "", plat::WS_BORDER, {0, 0, 50, 50}));
    // Drops the messages of the creation, so that a WM_MOVE found below could only come from
    // ModifyStyle.
    wnd.seen.clear();
    EXPECT_TRUE(wnd.ModifyStyle(0, 0, 0));
    EXPECT_EQ(wnd.GetStyle(), plat::WS_BORDER);
    EXPECT_FALSE(wnd.Seen(plat::WM_MOVE));
    // The bits to remove come first, then the bits to add.
    EXPECT_TRUE(wnd.ModifyStyle(plat::WS_BORDER, plat::WS_THICKFRAME, 0));
    EXPECT_EQ(wnd.GetStyle(), plat::WS_THICKFRAME);
}

// The child has no object of its own, so the message climbs to the parent's object, which is still
// told the child's handle. PreTranslate returns true only after the object has consumed the
// message, and the caller must then not dispatch it.
TEST_F(CWndTest, PreTranslateWalksUpToTheParentsObject) {
    RecordingWnd parent;
    ASSERT_TRUE(parent.Create(kPlainClass, "", 0, {0, 0, 200, 200}));
    const plat::HWND child = Plain(plat::WS_CHILD, 0, 0, 20, 20, parent.Handle(), 7);
    plat::MSG msg{child, plat::WM_KEYDOWN, 0, 0};
    EXPECT_FALSE(Brakko::PreTranslate(&msg));
    ASSERT_EQ(parent.offered.size(), 1u);
    EXPECT_EQ(parent.offered[0].first, child);
    parent.consume = true;
    EXPECT_TRUE(Brakko::PreTranslate(&msg));
}

TEST_F(CWndTest, TextsAndChildTextsComeFromStringResources) {
    // Block 1 holds ids 0 to 15: id 3 is "Start", id 4 is empty.
    std::string block;
    for (int entry = 0; entry < 16; ++entry) {
        // Every entry needs its 16-bit length, even an empty one, because a reader reaches id 3 by
        // stepping over the entries before it. A zero byte after each character makes it a UTF-16
        // unit, which is enough for plain ASCII.
        const std::string text = entry == 3 ? "Start" : "";
        block += static_cast<char>(text.size());
        block += '\0';
        for (const char c : text) {
            block += c;
            block += '\0';
        }
    }
    plat::RegisterResource(plat::GetModuleHandleA(nullptr), plat::RT_STRING,
                           plat::MAKEINTRESOURCEA(1), 0, block);
    RecordingWnd wnd;
    ASSERT_TRUE(wnd.Create(kPlainClass, "old", 0, {0, 0, 200, 200}));
    const plat::HWND withText = Plain(plat::WS_CHILD, 0, 0, 20, 20, wnd.Handle(), 3, "x");
    const plat::HWND without = Plain(plat::WS_CHILD, 0, 20, 20, 20, wnd.Handle(), 4, "y");
    const plat::HWND none = Plain(plat::WS_CHILD, 0, 40, 20, 20, wnd.Handle(), -1, "z");
    // The child's id is used as the string id. Id 4 has an empty string, which replaces "y", while
    // the child with id -1 is passed over and keeps "z".
    wnd.LoadChildTexts();
    const auto text = [](plat::HWND hwnd) {
        char buffer[32] = {};
        plat::GetWindowTextA(hwnd, buffer, sizeof buffer);
        return std::string(buffer);
    };
    EXPECT_EQ(text(withText), "Start");
    EXPECT_EQ(text(without), "");
    EXPECT_EQ(text(none), "z");
    EXPECT_TRUE(wnd.SetTextFromResource(3));
    EXPECT_EQ(wnd.GetWindowText(), "Start");
}

TEST_F(CWndTest, ADialogTemplateMakesABoundDialogThatGetsInitDialog) {
    RecordingWnd dialog;
    DialogBox box;
    box.style = plat::WS_CAPTION;
    box.x = 10;
    box.y = 20;
    box.cx = 100;
    box.cy = 80;
    box.items = {
        {plat::WS_CHILD | plat::WS_VISIBLE, 0, 5, 5, 40, 14, 7, kButtonAtom, "", "Go", 0, ""}};
    // The template is read through a pointer into this string, so the string has to live until the
    // call is done.
    const std::string bytes = DialogTemplate(box);
    ASSERT_TRUE(
        dialog.CreateDialogIndirect(reinterpret_cast<const plat::DLGTEMPLATE*>(bytes.data()),
                                    nullptr, plat::GetModuleHandleA(nullptr)));
    EXPECT_TRUE(dialog.IsDialog());
    EXPECT_TRUE(dialog.Seen(plat::WM_CREATE));
    EXPECT_TRUE(dialog.Seen(plat::WM_INITDIALOG));
    EXPECT_EQ(dialog.initDialogs, 1);
    plat::RECT client{};
    dialog.GetClientRect(&client);
    // Dialog units are a quarter of the base width and an eighth of the base height. With a base
    // of 8 x 13, 100 units across give 100 * 8 / 4 = 200 pixels and 80 units down give 80 * 13 / 8
    // = 130. The caption is not part of this client area.
    EXPECT_EQ(client.right, 200);
    EXPECT_EQ(client.bottom, 130);

    // Its item is a child window with its id and text.
    char text[8] = {};
    // The result is the length copied, without the closing zero.
    EXPECT_EQ(plat::GetWindowTextA(dialog.GetDlgItem(7), text, sizeof text), 2);
    EXPECT_EQ(std::string(text), "Go");
    EXPECT_TRUE(dialog.SetDlgItemText(7, std::string("Stop")));
    EXPECT_EQ(plat::GetWindowTextA(dialog.GetDlgItem(7), text, sizeof text), 4);
    EXPECT_EQ(std::string(text), "Stop");

    // A template with an item of no known class is refused, and the slot is
    // cleared.
    RecordingWnd refused;
    // One unknown item is enough to refuse the whole dialog.
    box.items[0].className = "NoSuchClass";
    const std::string unknown = DialogTemplate(box);
    EXPECT_FALSE(refused.CreateDialogIndirect(
        reinterpret_cast<const plat::DLGTEMPLATE*>(unknown.data()), nullptr, nullptr));
    EXPECT_EQ(*Brakko::CreatingWindow(), nullptr);
}

TEST_F(CWndTest, PumpMessageReportsQuitAndFailure) {
    plat::PostQuitMessage(3);
    // This call takes the quit out of the queue, which leaves the queue empty for the second one.
    EXPECT_EQ(Brakko::PumpMessage(), 0);
    // Nothing waits and the queue never blocks here: GetMessageA fails.
    EXPECT_EQ(Brakko::PumpMessage(), -1);
}

TEST_F(CWndTest, ForwardsActOnTheObjectsWindow) {
    RecordingWnd wnd;
    ASSERT_TRUE(wnd.Create(kPlainClass, "forwards", 0, {0, 0, 100, 60}));
    const plat::HWND hwnd = wnd.Handle();
    const plat::HWND first =
        Plain(plat::WS_CHILD | plat::WS_VISIBLE | plat::WS_TABSTOP, 0, 0, 5, 5, hwnd, 1);
    const plat::HWND second =
        Plain(plat::WS_CHILD | plat::WS_VISIBLE | plat::WS_TABSTOP, 0, 0, 5, 5, hwnd, 2);
    CWnd item;
    item.Attach(first);
    EXPECT_EQ(item.GetNextDlgTabItem(hwnd), second);
    // Backwards from the first item wraps round to the last, and with two items that is the same
    // window as forwards.
    EXPECT_EQ(item.GetNextDlgTabItem(hwnd, plat::TRUE), second);
    // SetParent returns the parent of before, so the old owner is expected here and the new one is
    // checked on the next line.
    EXPECT_EQ(item.SetParent(second), hwnd);
    EXPECT_EQ(plat::GetParent(first), second);

    // The result tells whether the window was disabled before the call, hence false for one that
    // was enabled.
    EXPECT_FALSE(wnd.EnableWindow(plat::FALSE));
    EXPECT_FALSE(wnd.IsWindowEnabled());
    EXPECT_TRUE(wnd.Seen(plat::WM_ENABLE));
    EXPECT_TRUE(wnd.SetScrollRange(plat::SB_HORZ, 0, 10));
    // The result is the old position, 0. The new one is held to the range, so 20 becomes 10.
    EXPECT_EQ(wnd.SetScrollPos(plat::SB_HORZ, 20), 0);
    EXPECT_EQ(plat::GetScrollPos(hwnd, plat::SB_HORZ), 10);
    EXPECT_TRUE(wnd.CreateCaret(1, 13));
    EXPECT_TRUE(CWnd::SetCaretPos(3, 4));
    EXPECT_TRUE(wnd.ShowCaret());
    // The caret belongs to the other window, and hiding it through this one fails.
    EXPECT_FALSE(item.HideCaret());
    EXPECT_NE(wnd.SetWindowRgn(plat::CreateRectRgn(0, 0, 4, 4)), 0);
    // The region passed in is filled with a copy of the window's region; a single rectangle is
    // reported as SIMPLEREGION.
    EXPECT_EQ(wnd.GetWindowRgn(plat::CreateRectRgn(0, 0, 0, 0)), plat::SIMPLEREGION);
    wnd.DragAcceptFiles();
    EXPECT_NE(wnd.GetExStyle() & plat::WS_EX_ACCEPTFILES, 0u);
    EXPECT_EQ(wnd.GetMenu(), nullptr);
    EXPECT_EQ(wnd.SendDlgItemMessageA(2, plat::WM_GETTEXTLENGTH), 0);
    EXPECT_TRUE(wnd.OpenClipboard());
    EXPECT_TRUE(plat::CloseClipboard());
    EXPECT_NE(wnd.SetForegroundWindow(), 0);
    EXPECT_EQ(CWnd::GetForegroundWindow(), hwnd);

    EXPECT_FALSE(wnd.IsIconic());
    // CloseWindow minimises the window and does not destroy it, as the next check shows. An object
    // without a window gets false.
    EXPECT_TRUE(wnd.CloseWindow());
    EXPECT_TRUE(wnd.IsIconic());
    EXPECT_FALSE(wnd.IsZoomed());
    CWnd unbound;
    EXPECT_FALSE(unbound.CloseWindow());
    // Gives the child its own procedure back before the parent goes out of scope and takes its
    // children with it.
    item.Detach();
}

} // namespace
} // namespace quarnel::test
