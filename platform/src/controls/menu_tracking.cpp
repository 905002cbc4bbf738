// The menu loop: a window's bar and its popups, or a popup alone
// (TrackPopupMenu), tracked with the mouse and the keys until an item is
// chosen or the menus are closed. Popups are top-level windows of the popup
// menu class that never become active; the loop reads the thread's queue
// itself, takes the mouse and the keys, and lets everything else through.

#include "menu_tracking.h"
#include "control_support.h"
#include "gdi/classic_look.h"
#include "platform/focus.h"
#include "platform/font8x13.h"
#include "platform/gdi.h"
#include "platform/keys.h"
#include "platform/queue.h"
#include "platform/system.h"
#include "platform/windowstate.h"
#include "platform/windowtree.h"
#include "system/outcome.h"
#include "windows/geometry.h"
#include "windows/menu_store.h"
#include "windows/non_client.h"
#include "windows/window_image.h"

#include <algorithm>
#include <string>
#include <vector>

namespace plat::detail {
namespace {

// Runs menus in a message loop of their own. TrackMenuBar and TrackPopupMenu each set up a
// Tracking on their stack, tell the owner through Begin and pass it to RunLoop, which takes
// messages until `done` is set. Mouse and Key turn those messages into opening, selecting and
// closing on `popups`, a stack with the deepest menu last, and Choose records the command. RunLoop
// then removes the popups and tells the owner that the menus are gone. The command id goes back to
// the entry function, which posts or returns it.
constexpr size_t kNone = std::string::npos;
// The popup's raised edge and the room inside it.
constexpr LONG kPopupMargin = 3;
// The 4 extra pixels are split evenly above and below the text when PaintItem centers it.
constexpr LONG kItemHeight = kFontCellHeight + 4;
constexpr LONG kSeparatorHeight = 9;
// The check mark's column on the left, the popup arrow's on the right.
constexpr LONG kMarkRoom = 17;
constexpr LONG kShortcutGap = 16;

struct OpenPopup {
    HMENU menu = nullptr;
    HWND window = nullptr;
    // kNone is the largest size_t, so the tests for an index at or past the item count also reject
    // "nothing selected".
    size_t selected = kNone;
    // One rectangle per menu item, in the same order, so an index found here by HitAt is also an
    // index into the menu's items.
    std::vector<RECT> items; // in the popup's client coordinates
};

struct Tracking {
    HWND owner = nullptr;
    HMENU bar = nullptr; // null for TrackPopupMenu
    // The highlighted bar item. It stays set when its popup is closed, so the keys can go on from
    // there.
    size_t barItem = kNone;
    std::vector<OpenPopup> popups;
    bool done = false;
    // The command id picked, or 0 when the menus closed without one.
    UINT chosen = 0;
    bool buttonDown = false;
    bool openedByPress = false; // the press on the bar item opened its popup
};

// The pointer refers to a Tracking on an entry function's stack, so RunLoop has to put the
// previous value back before it returns.
Tracking*& Current() {
    static Tracking* tracking = nullptr;
    return tracking;
}

MenuRecord* MenuOf(HMENU menu) { return FindMenu(menu); }

// What a popup item shows before and after its "\t".
std::string Label(const MenuItem& item) { return item.text.substr(0, item.text.find('\t')); }
// "Open\tCtrl+O" gives "Ctrl+O". A text without a tab has no shortcut, and Label then returns all
// of it, since substr accepts npos as a length.
std::string Shortcut(const MenuItem& item) {
    const size_t tab = item.text.find('\t');
    return tab == std::string::npos ? std::string() : item.text.substr(tab + 1);
}

// Measures the menu and fills in the item rectangles, returning the size of the whole popup with
// its margins. The first pass stacks the rows and finds the widest label and shortcut; the right
// edges have to wait for the second. An unknown menu gives a popup with no rows.
SIZE LayOutPopup(OpenPopup& popup) {
    popup.items.clear();
    const MenuRecord* menu = MenuOf(popup.menu);
    LONG labels = 0;
    LONG shortcuts = 0;
    LONG y = kPopupMargin;
    for (const MenuItem& item : menu != nullptr ? menu->items : std::vector<MenuItem>{}) {
        const LONG height = item.IsSeparator() ? kSeparatorHeight : kItemHeight;
        popup.items.push_back({kPopupMargin, y, 0, y + height});
        y += height;
        labels = std::max<LONG>(labels, TextWidth(Label(item), Prefix::Shown));
        shortcuts = std::max<LONG>(shortcuts, TextWidth(Shortcut(item), Prefix::Plain));
    }
    // The shortcut column and its gap count only if some item has a shortcut. Labels of 80 and
    // shortcuts of 40 give 17 + 80 + 16 + 40 + 17 = 170, and without shortcuts 17 + 80 + 17 = 114.
    const LONG width =
        kMarkRoom + labels + (shortcuts > 0 ? kShortcutGap + shortcuts : 0) + kMarkRoom;
    for (RECT& rect : popup.items) {
        rect.right = kPopupMargin + width;
    }
    return {width + 2 * kPopupMargin, y + kPopupMargin};
}

// Searches the open popups of the tracking in Current(). Returns null if there is none or the
// window is not among them, and PaintPopup then draws only the background and the edge. The
// pointer holds until the popup stack next changes.
OpenPopup* PopupOfWindow(HWND hwnd) {
    Tracking* tracking = Current();
    if (tracking == nullptr) {
        return nullptr;
    }
    for (OpenPopup& popup : tracking->popups) {
        if (popup.window == hwnd) {
            return &popup;
        }
    }
    return nullptr;
}

void PaintItem(Painter& painter, const MenuItem& item, const RECT& rect, bool selected) {
    if (item.IsSeparator()) {
        // A dark line with a light one right below it looks like a groove. For a row from 100 to
        // 109 they lie at 103 and 104.
        const LONG y = (rect.top + rect.bottom) / 2 - 1;
        painter.Line(rect.left + 1, y, rect.right - 2, y, GetSysColor(COLOR_BTNSHADOW));
        painter.Line(rect.left + 1, y + 1, rect.right - 2, y + 1, GetSysColor(COLOR_BTNHIGHLIGHT));
        return;
    }
    if (selected) {
        painter.Fill(rect, GetSysColor(COLOR_HIGHLIGHT));
    }
    const COLORREF ink = item.IsInactive() ? GetSysColor(COLOR_GRAYTEXT)
                         : selected        ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                           : GetSysColor(COLOR_MENUTEXT);
    const int top = rect.top + (kItemHeight - kFontCellHeight) / 2;
    const auto text = [&](int x, const std::string& shown, Prefix prefix) {
        // The special gray text is used only on the plain menu background; on the highlight bar a
        // grayed item is written as ordinary text in the gray color.
        if (item.IsInactive() && !selected) {
            painter.GrayText(x, top, shown, prefix);
        } else {
            painter.Text(x, top, shown, ink, prefix);
        }
    };
    if ((item.flags & MF_CHECKED) != 0) {
        painter.CheckMark({rect.left, rect.top, rect.left + kMarkRoom, rect.bottom}, ink);
    }
    text(rect.left + kMarkRoom, Label(item), Prefix::Shown);
    const std::string shortcut = Shortcut(item);
    if (!shortcut.empty()) {
        // Shortcuts are aligned on the right, so they end at the same x whatever their length,
        // just before the arrow column.
        text(rect.right - kMarkRoom - TextWidth(shortcut, Prefix::Plain), shortcut, Prefix::Plain);
    }
    if (item.popup != nullptr) {
        painter.ArrowGlyph({rect.right - kMarkRoom, rect.top, rect.right, rect.bottom},
                           Arrow::Right, ink);
    }
}

void PaintPopup(HWND hwnd) {
    PAINTSTRUCT paint{};
    BeginPaint(hwnd, &paint);
    const WindowPtr window = FindWindowRecord(hwnd);
    const OpenPopup* popup = PopupOfWindow(hwnd);
    const MenuRecord* menu = popup != nullptr ? MenuOf(popup->menu) : nullptr;
    if (window != nullptr) {
        // Draws straight into the window's surface; BeginPaint and EndPaint are still needed, as
        // they mark the window as painted.
        Surface& surface = window->surface;
        Painter painter(surface, {0, 0, surface.Width(), surface.Height()});
        RECT edge{0, 0, surface.Width(), surface.Height()};
        painter.Fill(edge, GetSysColor(COLOR_MENU));
        painter.Edge(edge, kRaisedOuter | kRaisedInner, kSideAll);
        // Both lengths are checked because the menu can gain or lose items after LayOutPopup
        // measured it.
        for (size_t i = 0; menu != nullptr && i < menu->items.size() && i < popup->items.size();
             ++i) {
            PaintItem(painter, menu->items[i], popup->items[i], i == popup->selected);
        }
    }
    EndPaint(hwnd, &paint);
}

// Paints at once rather than waiting for a WM_PAINT from the queue, so the highlight keeps up with
// the pointer.
void Redraw(const OpenPopup& popup) {
    InvalidateRect(popup.window, nullptr, FALSE);
    UpdateWindow(popup.window);
}

// WM_MENUSELECT: the item now selected, or the menus closing.
void AnnounceSelection(const Tracking& tracking, HMENU menu, size_t index) {
    const MenuRecord* record = MenuOf(menu);
    // An unknown menu or an index past the items, kNone included, sends the closing form: flags of
    // 0xFFFF and no menu handle.
    if (record == nullptr || index >= record->items.size()) {
        SendMessageA(tracking.owner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
        return;
    }
    const MenuItem& item = record->items[index];
    // An item with a popup is reported by its position in the menu, a command by its id. The flags
    // sent along tell the owner which of the two it got.
    const WORD id = item.popup != nullptr ? static_cast<WORD>(index) : static_cast<WORD>(item.id);
    SendMessageA(tracking.owner, WM_MENUSELECT, MAKEWPARAM(id, item.flags & 0xFFFF),
                 reinterpret_cast<LPARAM>(menu));
}

// `level` must be an open popup. Selecting the same item again does nothing, so moving within one
// row neither repaints nor sends another WM_MENUSELECT; clearing the selection repaints but is not
// announced.
void Select(Tracking& tracking, size_t level, size_t index) {
    OpenPopup& popup = tracking.popups[level];
    if (popup.selected == index) {
        return;
    }
    popup.selected = index;
    Redraw(popup);
    if (index != kNone) {
        AnnounceSelection(tracking, popup.menu, index);
    }
}

// Closes `level` and everything deeper, the deepest first; 0 closes all popups, and a level past
// the open ones does nothing.
void ClosePopupsFrom(Tracking& tracking, size_t level) {
    while (tracking.popups.size() > level) {
        const HWND window = tracking.popups.back().window;
        // Taken off the stack before the window is destroyed, so messages sent during the
        // destruction find no entry for it.
        tracking.popups.pop_back();
        DestroyWindow(window);
    }
}

// Pulls a popup back from the right and bottom screen edges: 120 wide at x = 750 on a screen 800
// wide, it moves to 680. One larger than the screen starts at 0, so its beginning stays visible. A
// metric of 0 means no limit.
POINT Clamped(POINT at, SIZE size) {
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    if (screenWidth > 0 && at.x + size.cx > screenWidth) {
        at.x = std::max<LONG>(screenWidth - size.cx, 0);
    }
    if (screenHeight > 0 && at.y + size.cy > screenHeight) {
        at.y = std::max<LONG>(screenHeight - size.cy, 0);
    }
    return at;
}

// Opens `menu` at `at` on screen as the level after the open ones.
void OpenAt(Tracking& tracking, HMENU menu, size_t index, POINT at) {
    // The owner hears of the popup before it is measured, so it can still add, gray or check
    // items. Its handler can also destroy the menu, hence the lookup that follows.
    SendMessageA(tracking.owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu),
                 MAKELPARAM(static_cast<int>(index), 0));
    if (MenuOf(menu) == nullptr || tracking.done) {
        return;
    }
    OpenPopup popup;
    popup.menu = menu;
    const SIZE size = LayOutPopup(popup);
    at = Clamped(at, size);
    // WS_EX_NOACTIVATE leaves the owner's window active while the popup is up.
    popup.window = CreateWindowExA(WS_EX_NOACTIVATE, kPopupMenuClass, "", WS_POPUP, at.x, at.y,
                                   size.cx, size.cy, tracking.owner, nullptr, nullptr, nullptr);
    if (popup.window == nullptr) {
        return;
    }
    tracking.popups.push_back(popup);
    ShowWindow(popup.window, SW_SHOW);
    UpdateWindow(popup.window);
}

// The bar item's popup, under the item.
void OpenBarItem(Tracking& tracking, size_t index) {
    const WindowPtr owner = FindWindowRecord(tracking.owner);
    const MenuRecord* bar = MenuOf(tracking.bar);
    // Closing comes first, so the old popups go away even when the new index turns out to be
    // invalid.
    ClosePopupsFrom(tracking, 0);
    if (owner == nullptr || bar == nullptr || index >= bar->items.size()) {
        return;
    }
    tracking.barItem = index;
    HighlightBarItem(*owner, index, bar->items[index].popup != nullptr);
    AnnounceSelection(tracking, tracking.bar, index);
    const MenuItem& item = bar->items[index];
    // A command or a grayed item is highlighted and announced like the others, but has nothing to
    // open.
    if (item.popup == nullptr || item.IsInactive()) {
        return;
    }
    const POINT origin = DisplayOrigin(*owner);
    // The layout is searched by index, and its rectangles are relative to the display origin,
    // which is added to get the screen position below the item.
    for (const BarItem& at : LayOutBar(*owner)) {
        if (at.index == index) {
            OpenAt(tracking, item.popup, index,
                   {origin.x + at.rect.left, origin.y + at.rect.bottom});
        }
    }
}

void OpenSubmenu(Tracking& tracking, size_t level) {
    // A reference into the popup stack. It survives closing the deeper levels but not the push in
    // OpenAt, so it and `row` must not be used after that call.
    OpenPopup& parent = tracking.popups[level];
    const MenuRecord* menu = MenuOf(parent.menu);
    if (menu == nullptr || parent.selected >= menu->items.size()) {
        return;
    }
    const MenuItem& item = menu->items[parent.selected];
    if (item.popup == nullptr || item.IsInactive()) {
        return;
    }
    // A submenu of another item may still be open at the next level; it has to go before the new
    // one takes its place.
    ClosePopupsFrom(tracking, level + 1);
    RECT window{};
    GetWindowRect(parent.window, &window);
    const RECT& row = parent.items[parent.selected];
    // The submenu overlaps the parent's right edge by the margin and starts one margin higher, so
    // its first item lines up with the parent row. With the window at 100 and the row at 20, it
    // opens at 117 and its first item lies at 117 + 3 = 120.
    OpenAt(tracking, item.popup, parent.selected,
           {window.right - kPopupMargin, window.top + row.top - kPopupMargin});
}

// Ends the loop only for a selectable command. Separators, grayed items and items with a popup
// leave the menus as they are.
void Choose(Tracking& tracking, const MenuItem& item) {
    if (!item.IsSelectable() || item.popup != nullptr) {
        return;
    }
    tracking.chosen = static_cast<UINT>(item.id);
    tracking.done = true;
}

// --- The mouse ---

struct Hit {
    enum Kind { Outside, Bar, Popup } kind = Outside;
    size_t level = 0;
    size_t index = kNone;
};

Hit HitAt(const Tracking& tracking, POINT screen) {
    // Goes from the deepest popup outwards, because a submenu lies over part of its parent and has
    // to win there. The decrement inside the test lets the unsigned counter reach level 0 without
    // wrapping.
    for (size_t level = tracking.popups.size(); level-- > 0;) {
        const OpenPopup& popup = tracking.popups[level];
        RECT window{};
        GetWindowRect(popup.window, &window);
        if (screen.x < window.left || screen.x >= window.right || screen.y < window.top ||
            screen.y >= window.bottom) {
            continue;
        }
        const POINT local{screen.x - window.left, screen.y - window.top};
        for (size_t i = 0; i < popup.items.size(); ++i) {
            const RECT& r = popup.items[i];
            if (local.x >= r.left && local.x < r.right && local.y >= r.top && local.y < r.bottom) {
                return {Hit::Popup, level, i};
            }
        }
        // On the popup's edge, between the items and the border: still a hit on the popup, so a
        // press there does not count as a click elsewhere.
        return {Hit::Popup, level, kNone};
    }
    if (const WindowPtr owner = FindWindowRecord(tracking.owner); owner && tracking.bar) {
        const POINT origin = DisplayOrigin(*owner);
        for (const BarItem& at : LayOutBar(*owner)) {
            const RECT& r = at.rect;
            if (screen.x >= origin.x + r.left && screen.x < origin.x + r.right &&
                screen.y >= origin.y + r.top && screen.y < origin.y + r.bottom) {
                return {Hit::Bar, 0, at.index};
            }
        }
    }
    return {};
}

// Returns null for the bar, the outside and a popup's edge, so a non-null result means the pointer
// is on a popup item.
const MenuItem* ItemAt(const Tracking& tracking, const Hit& hit) {
    if (hit.kind != Hit::Popup || hit.index == kNone) {
        return nullptr;
    }
    const MenuRecord* menu = MenuOf(tracking.popups[hit.level].menu);
    return menu != nullptr && hit.index < menu->items.size() ? &menu->items[hit.index] : nullptr;
}

void MouseMove(Tracking& tracking, POINT screen) {
    const Hit hit = HitAt(tracking, screen);
    if (hit.kind == Hit::Bar) {
        // Along the bar while a popup is open (or the button is held) the
        // next one opens.
        if (hit.index != tracking.barItem && (!tracking.popups.empty() || tracking.buttonDown)) {
            OpenBarItem(tracking, hit.index);
        }
        return;
    }
    if (hit.kind != Hit::Popup) {
        if (!tracking.popups.empty()) {
            // Only the deepest popup loses its selection; the levels above keep theirs, which show
            // the path to it.
            Select(tracking, tracking.popups.size() - 1, kNone);
        }
        return;
    }
    const bool same = hit.index == tracking.popups[hit.level].selected;
    // On the item already selected, its submenu stays open and only deeper levels close; on
    // another item the submenu closes too. At level 0 this closes from level 2 or from level 1.
    ClosePopupsFrom(tracking, hit.level + (same ? 2 : 1));
    Select(tracking, hit.level, hit.index);
    const MenuItem* item = ItemAt(tracking, hit);
    // Only on entering an item: further moves over the same one do not open its submenu again.
    if (!same && item != nullptr && item->popup != nullptr) {
        OpenSubmenu(tracking, hit.level);
    }
}

// A bar item without a popup is a command of its own.
bool ChooseBarItem(Tracking& tracking, size_t index) {
    // The result says whether the item is a command, not whether it was chosen: a grayed command
    // returns true with the menus still open. Callers use false to go on with the item's popup.
    const MenuRecord* bar = MenuOf(tracking.bar);
    if (bar == nullptr || index >= bar->items.size() || bar->items[index].popup != nullptr) {
        return false;
    }
    Choose(tracking, bar->items[index]);
    return true;
}

// A press on a popup item only notes the button; the item acts on the release. This allows
// pressing on the bar, dragging down and letting go on a command.
void ButtonDown(Tracking& tracking, POINT screen) {
    tracking.buttonDown = true;
    tracking.openedByPress = false;
    const Hit hit = HitAt(tracking, screen);
    if (hit.kind == Hit::Outside) {
        tracking.done = true; // a click elsewhere closes the menus
        return;
    }
    if (hit.kind == Hit::Bar) {
        if (hit.index == tracking.barItem && !tracking.popups.empty()) {
            tracking.done = true; // the open item's second press closes it
            return;
        }
        OpenBarItem(tracking, hit.index);
        tracking.openedByPress = true;
    }
}

void ButtonUp(Tracking& tracking, POINT screen) {
    tracking.buttonDown = false;
    const Hit hit = HitAt(tracking, screen);
    if (const MenuItem* item = ItemAt(tracking, hit)) {
        if (item->popup != nullptr) {
            // Selects first, since OpenSubmenu works from the popup's selected item.
            Select(tracking, hit.level, hit.index);
            OpenSubmenu(tracking, hit.level);
        } else {
            Choose(tracking, *item); // grayed items and separators do nothing
        }
    } else if (hit.kind == Hit::Bar && hit.index == tracking.barItem) {
        // The release that belongs to the press that opened the popup must not close it again, so
        // the menu stays open after a simple click. When a press inside a popup is dragged back to
        // its bar item, the release there does close the menus.
        if (!ChooseBarItem(tracking, hit.index) && !tracking.openedByPress) {
            tracking.done = true;
        }
    }
}

// --- The keys ---

size_t NextSelectable(const MenuRecord& menu, size_t from, bool back) {
    const size_t count = menu.items.size();
    for (size_t step = 1; step <= count; ++step) {
        // With 5 items, going forward from 4 gives (4 + 1) % 5 = 0 and going back from 0 gives (0
        // + 5 - 1) % 5 = 4; adding the count first keeps the unsigned value from dropping below
        // zero. From kNone the search starts at the first or the last item.
        const size_t at = from == kNone ? (back ? count - step : step - 1)
                          : back        ? (from + count - step) % count
                                        : (from + step) % count;
        if (!menu.items[at].IsSeparator()) {
            return at;
        }
    }
    return kNone;
}

void MoveOnBar(Tracking& tracking, bool back) {
    const MenuRecord* bar = MenuOf(tracking.bar);
    // For TrackPopupMenu there is no bar, so the left and right keys end here without effect.
    if (bar == nullptr || bar->items.empty()) {
        return;
    }
    // Read before OpenBarItem closes the popups. With a popup open the next item's popup opens
    // too; otherwise only the highlight moves. A bar item without a popup leaves the stack empty,
    // so the steps after it just move the highlight.
    const bool wasOpen = !tracking.popups.empty();
    const size_t next = NextSelectable(*bar, tracking.barItem, back);
    if (next == kNone) {
        return;
    }
    if (wasOpen) {
        OpenBarItem(tracking, next);
        if (!tracking.popups.empty()) {
            const MenuRecord* menu = MenuOf(tracking.popups[0].menu);
            Select(tracking, 0, menu != nullptr ? NextSelectable(*menu, kNone, false) : kNone);
        }
    } else if (const WindowPtr owner = FindWindowRecord(tracking.owner)) {
        tracking.barItem = next;
        HighlightBarItem(*owner, next, false);
        AnnounceSelection(tracking, tracking.bar, next);
    }
}

// Opens the selected bar item's popup, its first item selected.
void OpenSelectedBarItem(Tracking& tracking) {
    OpenBarItem(tracking, tracking.barItem);
    if (!tracking.popups.empty()) {
        const MenuRecord* menu = MenuOf(tracking.popups[0].menu);
        Select(tracking, 0, menu != nullptr ? NextSelectable(*menu, kNone, false) : kNone);
    }
}

void Enter(Tracking& tracking) {
    if (tracking.popups.empty()) {
        // With only the bar in use, a command is chosen at once and an item with a popup opens it.
        if (!ChooseBarItem(tracking, tracking.barItem)) {
            OpenSelectedBarItem(tracking);
        }
        return;
    }
    const size_t level = tracking.popups.size() - 1;
    const OpenPopup& popup = tracking.popups[level];
    const MenuRecord* menu = MenuOf(popup.menu);
    if (menu == nullptr || popup.selected >= menu->items.size()) {
        return;
    }
    const MenuItem& item = menu->items[popup.selected];
    if (item.popup != nullptr) {
        OpenSubmenu(tracking, level);
        // OpenSubmenu may have opened nothing, for example for a grayed item, so the first item is
        // selected only if the stack has grown.
        if (tracking.popups.size() > level + 1) {
            // Taken from the stack again: the push may have moved its entries, and `popup` is not
            // to be used any more.
            const MenuRecord* sub = MenuOf(tracking.popups.back().menu);
            Select(tracking, level + 1,
                   sub != nullptr ? NextSelectable(*sub, kNone, false) : kNone);
        }
    } else {
        Choose(tracking, item);
    }
}

// Goes back one level at a time. Closing the last popup under a bar leaves its item highlighted,
// and the next Escape ends the loop; a popup from TrackPopupMenu has no bar to return to and ends
// it at once.
void Escape(Tracking& tracking) {
    if (tracking.popups.size() > 1 || (tracking.popups.size() == 1 && tracking.bar != nullptr)) {
        ClosePopupsFrom(tracking, tracking.popups.size() - 1);
        if (tracking.popups.empty()) {
            if (const WindowPtr owner = FindWindowRecord(tracking.owner)) {
                HighlightBarItem(*owner, tracking.barItem, false);
            }
        }
        return;
    }
    tracking.done = true;
}

void Mnemonic(Tracking& tracking, char letter) {
    if (letter >= 'a' && letter <= 'z') {
        letter = static_cast<char>(letter - 'a' + 'A');
    }
    // Only the deepest open menu is searched, or the bar if no popup is open.
    const HMENU menu = tracking.popups.empty() ? tracking.bar : tracking.popups.back().menu;
    const MenuRecord* record = MenuOf(menu);
    if (record == nullptr) {
        return;
    }
    for (size_t i = 0; i < record->items.size(); ++i) {
        // The first match wins, and Enter then treats it as if it had been selected and confirmed:
        // a command is chosen, a popup opens.
        if (MnemonicOf(record->items[i].text) != letter || record->items[i].IsSeparator()) {
            continue;
        }
        if (tracking.popups.empty()) {
            tracking.barItem = i;
            Enter(tracking);
        } else {
            Select(tracking, tracking.popups.size() - 1, i);
            Enter(tracking);
        }
        return;
    }
}

void Key(Tracking& tracking, const MSG& msg) {
    // Letters come as character messages and count as mnemonics; the navigation keys come as key
    // presses. A key release falls through both tests and has no effect.
    if (msg.message == WM_CHAR || msg.message == WM_SYSCHAR) {
        if (msg.wParam > ' ' && msg.wParam < 0x7F) {
            Mnemonic(tracking, static_cast<char>(msg.wParam));
        }
        return;
    }
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) {
        return;
    }
    const size_t levels = tracking.popups.size();
    switch (msg.wParam) {
    case VK_ESCAPE:
        Escape(tracking);
        break;
    case VK_MENU:
    case VK_F10:
        tracking.done = true;
        break;
    case VK_RETURN:
        Enter(tracking);
        break;
    case VK_UP:
    case VK_DOWN:
        // On a bar with nothing open, either arrow opens the highlighted item with its first entry
        // selected, even the up key.
        if (levels == 0) {
            OpenSelectedBarItem(tracking);
        } else if (const MenuRecord* menu = MenuOf(tracking.popups.back().menu)) {
            Select(tracking, levels - 1,
                   NextSelectable(*menu, tracking.popups.back().selected, msg.wParam == VK_UP));
        }
        break;
    case VK_LEFT:
        // In a submenu the left key goes back to its parent; in the first popup, or with none
        // open, it moves to the previous bar item.
        if (levels > 1) {
            ClosePopupsFrom(tracking, levels - 1);
        } else {
            MoveOnBar(tracking, true);
        }
        break;
    case VK_RIGHT: {
        const MenuRecord* menu = levels > 0 ? MenuOf(tracking.popups.back().menu) : nullptr;
        const size_t selected = levels > 0 ? tracking.popups.back().selected : kNone;
        // The right key enters a submenu if the selected item has one, and otherwise moves on to
        // the next bar item. With nothing selected, kNone fails the size test.
        if (menu != nullptr && selected < menu->items.size() &&
            menu->items[selected].popup != nullptr) {
            Enter(tracking);
        } else {
            MoveOnBar(tracking, false);
        }
        break;
    }
    default:
        break;
    }
}

bool IsMouseMessage(UINT msg) {
    return (msg >= WM_MOUSEMOVE && msg <= WM_MBUTTONDBLCLK) ||
           (msg >= WM_NCMOUSEMOVE && msg <= WM_NCMBUTTONUP);
}

// The range also holds key releases and dead characters. RunLoop passes all of them to Key and
// dispatches none, so the owner sees no typing while a menu is open.
bool IsKeyMessage(UINT msg) { return msg >= WM_KEYDOWN && msg <= WM_SYSCHAR; }

POINT ScreenPointOf(const MSG& msg) {
    POINT point{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
    // Non-client mouse messages have lower numbers than WM_MOUSEMOVE and already carry screen
    // coordinates; the client ones are relative to their window and need converting.
    if (msg.message >= WM_MOUSEMOVE) {
        ClientToScreen(msg.hwnd, &point);
    }
    return point;
}

void Mouse(Tracking& tracking, const MSG& msg) {
    const POINT screen = ScreenPointOf(msg);
    switch (msg.message) {
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE:
        MouseMove(tracking, screen);
        break;
    case WM_LBUTTONDOWN:
    // A double click counts as a plain press, so two quick clicks on a bar item open and close its
    // popup. The right button works like the left.
    case WM_LBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
        ButtonDown(tracking, screen);
        break;
    case WM_LBUTTONUP:
    case WM_NCLBUTTONUP:
    case WM_RBUTTONUP:
    case WM_NCRBUTTONUP:
        ButtonUp(tracking, screen);
        break;
    default:
        break;
    }
}

bool IsCharacterMessage(UINT msg) { return msg == WM_CHAR || msg == WM_SYSCHAR; }

// A key is queued with the character it types right behind it, so the key
// that closed the menus would still type into the window: its character
// goes with it.
void DropCharacterOf(const MSG& key) {
    if (key.message != WM_KEYDOWN && key.message != WM_SYSKEYDOWN) {
        return;
    }
    MSG next{};
    // Looks without removing first, so a message that is not a character stays in the queue. For
    // Enter, the WM_CHAR right behind the key press is taken out. If a character itself closed the
    // menus, the test at the top has already returned.
    if (PeekMessageA(&next, nullptr, 0, 0, PM_NOREMOVE) && IsCharacterMessage(next.message)) {
        PeekMessageA(&next, nullptr, next.message, next.message, PM_REMOVE);
    }
}

// Runs the loop until the menus close; the item chosen, or 0.
UINT RunLoop(Tracking& tracking) {
    Tracking* outer = Current();
    Current() = &tracking;
    // With the capture, clicks outside the menus also arrive here, which is how a press elsewhere
    // gets noticed.
    SetCapture(tracking.owner);
    // The owner can be destroyed by a message dispatched below. `done` may already be set on
    // entry; the loop is then skipped, but the cleanup and the closing messages still follow.
    while (!tracking.done && IsWindow(tracking.owner)) {
        MSG msg{};
        if (!NextMessage(msg)) {
            break;
        }
        if (IsMouseMessage(msg.message)) {
            Mouse(tracking, msg);
        } else if (IsKeyMessage(msg.message)) {
            Key(tracking, msg);
            if (tracking.done) {
                DropCharacterOf(msg);
            }
        } else if (msg.message == WM_CANCELMODE) {
            tracking.done = true;
        } else {
            DispatchMessageA(&msg);
        }
    }
    ClosePopupsFrom(tracking, 0);
    // Released only if the owner still has it, so a capture taken by another window in the
    // meantime stays.
    if (GetCapture() == tracking.owner) {
        ReleaseCapture();
    }
    if (const WindowPtr owner = FindWindowRecord(tracking.owner)) {
        HighlightBarItem(*owner, kNone, false);
    }
    // Put back before the owner is told, so this tracking is no longer the current one when its
    // handlers run.
    Current() = outer;
    if (IsWindow(tracking.owner)) {
        AnnounceSelection(tracking, nullptr, kNone);
        // Pairs with the WM_ENTERMENULOOP from Begin. In both, wParam is true for a popup menu
        // without a bar.
        SendMessageA(tracking.owner, WM_EXITMENULOOP, tracking.bar == nullptr, 0);
    }
    return tracking.chosen;
}

// Call this before measuring or opening a menu, as the owner may change its items while handling
// WM_INITMENU.
void Begin(const Tracking& tracking, HMENU first) {
    SendMessageA(tracking.owner, WM_ENTERMENULOOP, tracking.bar == nullptr, 0);
    SendMessageA(tracking.owner, WM_INITMENU, reinterpret_cast<WPARAM>(first), 0);
}

} // namespace

LRESULT PopupMenuProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_PAINT:
        PaintPopup(hwnd);
        return 0;
    case WM_ERASEBKGND:
        // PaintPopup fills the whole surface, so there is nothing to erase beforehand.
        return 1;
    default:
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

bool MenuTracking() { return Current() != nullptr; }

void TrackMenuBar(HWND hwnd, bool byMouse, POINT screen, char letter) {
    const WindowPtr window = FindWindowRecord(hwnd);
    // Does nothing for a window without a menu or while another tracking is running.
    if (window == nullptr || FindMenu(window->menu) == nullptr || Current() != nullptr) {
        return;
    }
    Tracking tracking;
    tracking.owner = hwnd;
    tracking.bar = window->menu;
    Begin(tracking, tracking.bar);
    // The three ways in: a press at `screen`, a letter for a mnemonic, or neither, which
    // highlights the first bar item without opening it.
    if (byMouse) {
        ButtonDown(tracking, screen);
    } else if (letter != 0) {
        Mnemonic(tracking, letter);
    } else {
        MoveOnBar(tracking, false);
    }
    if (!tracking.done) {
        // A letter that matched no bar item leaves nothing to track. RunLoop is called all the
        // same, so the owner gets its WM_EXITMENULOOP.
        tracking.done = tracking.barItem == kNone && !byMouse;
    }
    const UINT chosen = RunLoop(tracking);
    if (chosen != 0) {
        // Posted rather than sent, so the command is handled from the queue, after the menus are
        // gone and this function has returned.
        PostMessageA(hwnd, WM_COMMAND, MAKEWPARAM(static_cast<int>(chosen), 0), 0);
    }
}

} // namespace plat::detail

namespace plat {

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int /*reserved*/, HWND owner,
                    const RECT* /*reserved2*/) {
    detail::MenuRecord* record = detail::FindMenu(menu);
    if (record == nullptr || !IsWindow(owner) || detail::MenuTracking()) {
        // An unknown menu has its own error code; a bad owner and a tracking already running share
        // the other.
        return detail::FailWith(
            record == nullptr ? ERROR_INVALID_MENU_HANDLE : ERROR_INVALID_PARAMETER, FALSE);
    }
    detail::Tracking tracking;
    tracking.owner = owner;
    detail::Begin(tracking, menu);
    // Laid out only to learn the size for the alignment below; OpenAt builds and measures the real
    // popup itself.
    detail::OpenPopup probe;
    probe.menu = menu;
    const SIZE size = detail::LayOutPopup(probe);
    // A popup 120 wide asked for at x = 300 starts at 180 when aligned right and at 240 when
    // centered. If both flags are given, the right alignment wins, and likewise the bottom one
    // further down.
    if ((flags & TPM_RIGHTALIGN) != 0) {
        x -= size.cx;
    } else if ((flags & TPM_CENTERALIGN) != 0) {
        x -= size.cx / 2;
    }
    if ((flags & TPM_BOTTOMALIGN) != 0) {
        y -= size.cy;
    } else if ((flags & TPM_VCENTERALIGN) != 0) {
        y -= size.cy / 2;
    }
    detail::OpenAt(tracking, menu, 0, {x, y});
    const UINT chosen = detail::RunLoop(tracking);
    // The caller gets the command id as the result, 0 if nothing was chosen, and no WM_COMMAND is
    // posted.
    if ((flags & TPM_RETURNCMD) != 0) {
        return detail::Succeed(static_cast<BOOL>(chosen));
    }
    if (chosen != 0 && (flags & TPM_NONOTIFY) == 0) {
        PostMessageA(owner, WM_COMMAND, MAKEWPARAM(static_cast<int>(chosen), 0), 0);
    }
    // Without TPM_RETURNCMD the result is TRUE even when the menu was closed with no choice.
    return detail::Succeed(TRUE);
}

} // namespace plat
