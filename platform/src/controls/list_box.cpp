// The "ListBox" class: a list of texts with one selection, sorted on
// request, with a vertical scroll bar while the items do not fit.

#include "control_support.h"
#include "platform/focus.h"
#include "platform/font8x13.h"
#include "platform/gdi.h"
#include "platform/keys.h"
#include "platform/system.h"
#include "platform/windowstate.h"
#include "platform/windowtree.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace plat::detail {
namespace {

// Keeps a list of texts with at most one selected and turns window messages into changes to it.
// ListMessage gets each message along with the control's ListState and hands the longer jobs to
// helpers. Clicks, drags, arrow keys and typed letters all end in Choose, which moves the
// selection, scrolls it into view and may notify the parent, while the LB_ messages change the
// state without a notice. After a change to the items, the selection or the first row shown,
// Changed brings `top` back into range, updates the scroll bar and asks for a repaint.
constexpr LONG kItemHeight = kFontCellHeight;
constexpr LONG kTextLeft = 2;

struct Item {
    std::string text;
    LPARAM data = 0;
};

struct ListState : ControlStateBase {
    std::vector<Item> items;
    // An index into `items`, or -1 for no selection. Insert and Delete shift it so that it stays
    // on the same item.
    int selected = -1;
    int caret = 0; // the item the focus frame is on
    int top = 0;   // the first item shown
    // True from a button press until the release or the loss of the capture; mouse moves select
    // items only in between.
    bool tracking = false;
};

bool Notifies(HWND hwnd) { return (StyleOf(hwnd) & LBS_NOTIFY) != 0; }

// Counts the whole rows that fit: with rows 10 high, a client height of 35 gives 3. The result is
// at least 1, so a very low window still has a usable page size.
int Rows(HWND hwnd) {
    RECT rect{};
    GetClientRect(hwnd, &rect);
    return std::max<int>(rect.bottom / kItemHeight, 1);
}

int Count(const ListState& state) { return static_cast<int>(state.items.size()); }

// Folds only the letters A to Z, so other bytes, accented letters among them, compare as they are.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool LessIgnoringCase(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return Lower(x) < Lower(y); });
}

// An empty prefix matches every text. The size test must come first, since std::equal reads as
// many characters from the text as the prefix has.
bool StartsIgnoringCase(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(),
                      [](char x, char y) { return Lower(x) == Lower(y); });
}

// The scroll bar shows while the items do not fit; it always tells where
// the list stands.
void UpdateScrollBar(HWND hwnd, ListState& state) {
    const int rows = Rows(hwnd);
    // The last page is the limit: 10 items in 4 rows let `top` go no further than 6. The inner max
    // keeps the upper bound at 0 when the items fit.
    state.top = std::clamp(state.top, 0, std::max(Count(state) - rows, 0));
    // The range ends at the last index, not at the count. With 10 items and a page of 4 a scroll
    // bar stops at 9 - 4 + 1 = 6, the same limit as the clamp above.
    const SCROLLINFO info{sizeof(SCROLLINFO),
                          SIF_RANGE | SIF_PAGE | SIF_POS,
                          0,
                          std::max(Count(state) - 1, 0),
                          static_cast<UINT>(rows),
                          state.top,
                          0};
    SetScrollInfo(hwnd, SB_VERT, &info, TRUE);
    // The bar takes room: the rows may have changed with it.
    state.top = std::clamp(state.top, 0, std::max(Count(state) - Rows(hwnd), 0));
}

// Unless asked not to, the list is as high as its whole rows.
void FitWholeRows(HWND hwnd) {
    RECT client{};
    GetClientRect(hwnd, &client);
    const LONG spare = client.bottom % kItemHeight;
    // A client area lower than one row is left alone, because cutting off the spare part would
    // leave it with no height at all.
    if ((StyleOf(hwnd) & LBS_NOINTEGRALHEIGHT) != 0 || spare == 0 || client.bottom < kItemHeight) {
        return;
    }
    RECT outer{};
    GetWindowRect(hwnd, &outer);
    // The spare pixels come off the outer height, so borders keep their size: with rows 10 high, a
    // client height of 47 loses 7 and shows 4 whole rows.
    SetWindowPos(hwnd, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top - spare,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Call this after the items, the selection or `top` have changed. Callers may leave `top` out of
// range, as UpdateScrollBar clamps it. No erase is asked for, since Paint fills the whole client
// area itself.
void Changed(HWND hwnd, ListState& state) {
    UpdateScrollBar(hwnd, state);
    InvalidateRect(hwnd, nullptr, FALSE);
}

// Scrolls only as far as needed. With 4 rows and `top` at 2, item 7 moves `top` to 7 - 4 + 1 = 4,
// so items 4 to 7 show; an item already in view changes nothing.
void ShowItem(HWND hwnd, ListState& state, int index) {
    const int rows = Rows(hwnd);
    if (index < state.top) {
        state.top = index;
    } else if (index >= state.top + rows) {
        state.top = index - rows + 1;
    }
}

// The user chose `index`: the parent hears of a change.
void Choose(HWND hwnd, ListState& state, int index) {
    // With no items the clamp below would have an upper bound of -1, under its lower one, which
    // std::clamp does not allow.
    if (Count(state) == 0) {
        return;
    }
    // Callers rely on this clamp: keys and drags may ask for an index before the first item or
    // past the last.
    index = std::clamp(index, 0, Count(state) - 1);
    state.caret = index;
    ShowItem(hwnd, state, index);
    // Compared before `selected` is overwritten. The notice goes out last, so a parent that
    // queries the list while handling it already sees the new selection.
    const bool changed = state.selected != index;
    state.selected = index;
    Changed(hwnd, state);
    if (changed && Notifies(hwnd)) {
        NotifyParent(hwnd, LBN_SELCHANGE);
    }
}

void Paint(HWND hwnd, const ListState& state) {
    PAINTSTRUCT paint{};
    const HDC dc = BeginPaint(hwnd, &paint);
    RECT rect{};
    GetClientRect(hwnd, &rect);
    const bool inactive = IsWindowEnabled(hwnd) == FALSE;
    FillRect(dc, &rect, GetSysColorBrush(COLOR_WINDOW));
    SetBkMode(dc, TRANSPARENT);
    for (int i = state.top; i < Count(state); ++i) {
        RECT row{0, (i - state.top) * kItemHeight, rect.right, (i - state.top + 1) * kItemHeight};
        // Only a row that starts below the client area ends the loop, so a partly visible last row
        // is still drawn.
        if (row.top >= rect.bottom) {
            break;
        }
        const bool selected = i == state.selected;
        if (selected) {
            FillRect(dc, &row, GetSysColorBrush(COLOR_HIGHLIGHT));
        }
        // The disabled state wins over the selected one: a selected row in a disabled list keeps
        // its highlight bar but has gray text.
        SetTextColor(dc, GetSysColor(inactive   ? COLOR_GRAYTEXT
                                     : selected ? COLOR_HIGHLIGHTTEXT
                                                : COLOR_WINDOWTEXT));
        RECT text{row.left + kTextLeft, row.top, row.right, row.bottom};
        DrawTextA(dc, state.items[static_cast<size_t>(i)].text.c_str(), -1, &text,
                  DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
        if (i == state.caret && HasFocus(hwnd)) {
            DrawFocusRect(dc, &row);
        }
    }
    // An empty list has no row to frame, so the focus shows where the first item would stand.
    if (Count(state) == 0 && HasFocus(hwnd)) {
        const RECT row{0, 0, rect.right, kItemHeight};
        DrawFocusRect(dc, &row);
    }
    EndPaint(hwnd, &paint);
}

// A negative position or one past the end appends, and `sorted` overrides the position altogether.
// Returns the index the item ended up at, and a null text becomes an empty one.
LRESULT Insert(HWND hwnd, ListState& state, int at, const char* text, bool sorted) {
    Item item{text != nullptr ? text : "", 0};
    int index = at < 0 || at > Count(state) ? Count(state) : at;
    if (sorted) {
        // upper_bound places a text after those equal to it: "pear" added to "apple" and "Pear"
        // goes to index 2. This expects the items to be in order already.
        index = static_cast<int>(std::upper_bound(state.items.begin(), state.items.end(), item,
                                                  [](const Item& a, const Item& b) {
                                                      return LessIgnoringCase(a.text, b.text);
                                                  }) -
                                 state.items.begin());
    }
    state.items.insert(state.items.begin() + index, std::move(item));
    // The selection stays with its item: if item 2 is selected and a text goes in at 1, the
    // selection becomes 3. With no selection, -1 is below any index and stays.
    if (state.selected >= index) {
        ++state.selected;
    }
    Changed(hwnd, state);
    return index;
}

// Returns the number of items left, or LB_ERR for an index out of range. Removing the selected
// item leaves no selection, and the parent gets no notice of that.
LRESULT Delete(HWND hwnd, ListState& state, int index) {
    if (index < 0 || index >= Count(state)) {
        return LB_ERR;
    }
    state.items.erase(state.items.begin() + index);
    if (state.selected == index) {
        state.selected = -1;
    } else if (state.selected > index) {
        --state.selected;
    }
    // The inner max gives an emptied list a caret of 0 rather than -1.
    state.caret = std::clamp(state.caret, 0, std::max(Count(state) - 1, 0));
    Changed(hwnd, state);
    return Count(state);
}

// The result can lie past the last item, so callers test it or leave it to Choose to clamp. With
// rows 10 high and `top` at 5, y = 23 gives 5 + 2 = 7. A y above the window counts as the first
// visible row.
int IndexAt(const ListState& state, LPARAM lParam) {
    return state.top + std::max(GET_Y_LPARAM(lParam), 0) / kItemHeight;
}

LRESULT Mouse(HWND hwnd, ListState& state, UINT msg, LPARAM lParam) {
    switch (msg) {
    case WM_LBUTTONDOWN:
        SetFocus(hwnd);
        // The capture keeps moves coming when the pointer leaves the window. A drag below the
        // bottom edge then gives an index past the visible rows, and Choose scrolls to it.
        SetCapture(hwnd);
        state.tracking = true;
        // A press below the last item selects nothing, but tracking has begun, so a following move
        // selects the last item through the clamp in Choose.
        if (IndexAt(state, lParam) < Count(state)) {
            Choose(hwnd, state, IndexAt(state, lParam));
        }
        return 0;
    // The double click arrives in place of a second press, so the item is chosen here too. The
    // parent hears of a changed selection first and of the double click after it.
    case WM_LBUTTONDBLCLK:
        if (IndexAt(state, lParam) < Count(state)) {
            Choose(hwnd, state, IndexAt(state, lParam));
            if (Notifies(hwnd)) {
                NotifyParent(hwnd, LBN_DBLCLK);
            }
        }
        return 0;
    case WM_MOUSEMOVE:
        if (state.tracking) {
            Choose(hwnd, state, IndexAt(state, lParam));
        }
        return 0;
    default: // WM_LBUTTONUP
        if (state.tracking) {
            state.tracking = false;
            ReleaseCapture();
        }
        return 0;
    }
}

void KeyDown(HWND hwnd, ListState& state, WPARAM key) {
    // With nothing selected, paging starts from the caret, while the up and down keys go to the
    // first item.
    const int from = state.selected < 0 ? state.caret : state.selected;
    switch (key) {
    case VK_UP:
        Choose(hwnd, state, state.selected < 0 ? 0 : from - 1);
        break;
    case VK_DOWN:
        Choose(hwnd, state, state.selected < 0 ? 0 : from + 1);
        break;
    case VK_PRIOR:
        // A page step is one row short of the view: with 5 rows, item 10 leads to item 6, and
        // Choose stops at the ends.
        Choose(hwnd, state, from - (Rows(hwnd) - 1));
        break;
    case VK_NEXT:
        Choose(hwnd, state, from + (Rows(hwnd) - 1));
        break;
    case VK_HOME:
        Choose(hwnd, state, 0);
        break;
    case VK_END:
        Choose(hwnd, state, Count(state) - 1);
        break;
    default:
        break;
    }
}

// A typed letter selects the next item starting with it.
void TypeAhead(HWND hwnd, ListState& state, char c) {
    const int count = Count(state);
    for (int step = 1; step <= count; ++step) {
        // The search begins after the selection, wraps round and tries the selected item last.
        // With 5 items and item 3 selected the order is 4, 0, 1, 2, 3, so repeating a letter walks
        // through its matches. An empty list never gets to the division.
        const int at = (std::max(state.selected, -1) + step) % count;
        if (StartsIgnoringCase(state.items[static_cast<size_t>(at)].text, std::string(1, c))) {
            Choose(hwnd, state, at);
            return;
        }
    }
}

// Moves only the view, not the selection. The cases set `top` without range checks, since Changed
// clamps it afterwards; codes not handled here return without a repaint.
void Scrolled(HWND hwnd, ListState& state, WORD code, WORD position) {
    const int rows = Rows(hwnd);
    switch (code) {
    case SB_LINEUP:
        --state.top;
        break;
    case SB_LINEDOWN:
        ++state.top;
        break;
    case SB_PAGEUP:
        state.top -= rows;
        break;
    case SB_PAGEDOWN:
        state.top += rows;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        state.top = position;
        break;
    case SB_TOP:
        state.top = 0;
        break;
    case SB_BOTTOM:
        // Past the end on purpose: with 10 items and 4 rows the clamp brings 10 back to 6.
        state.top = Count(state);
        break;
    default:
        return;
    }
    Changed(hwnd, state);
}

// Returns the length without the terminator, but copies the terminator too, so the caller's buffer
// needs one byte more than that length. A zero `buffer` asks for the length alone. The index is
// unsigned, so -1 turns into a huge value and yields LB_ERR.
LRESULT Text(const ListState& state, WPARAM index, LPARAM buffer) {
    if (index >= state.items.size()) {
        return LB_ERR;
    }
    const std::string& text = state.items[index].text;
    if (buffer != 0) {
        std::memcpy(reinterpret_cast<char*>(buffer), text.c_str(), text.size() + 1);
    }
    return static_cast<LRESULT>(text.size());
}

LRESULT Find(const ListState& state, WPARAM after, LPARAM text) {
    const std::string prefix = text != 0 ? reinterpret_cast<const char*>(text) : "";
    const int count = Count(state);
    const int start = static_cast<int>(static_cast<intptr_t>(after));
    for (int step = 1; step <= count; ++step) {
        // Starts behind `after` and wraps, trying that item last: with 4 items and `after` 2 the
        // order is 3, 0, 1, 2. An `after` of -1 begins at item 0.
        const int at = ((start < 0 ? -1 : start) + step) % count;
        if (StartsIgnoringCase(state.items[static_cast<size_t>(at)].text, prefix)) {
            return at;
        }
    }
    return LB_ERR;
}

LRESULT ListMessage(HWND hwnd, ListState& state, UINT msg, WPARAM wParam, LPARAM lParam) {
    const bool sorted = (StyleOf(hwnd) & LBS_SORT) != 0;
    switch (msg) {
    case WM_CREATE:
        FitWholeRows(hwnd);
        UpdateScrollBar(hwnd, state);
        return 0;
    case WM_SIZE:
        Changed(hwnd, state);
        return 0;
    case WM_ERASEBKGND:
        // Claims the erasing as done, since Paint fills the background; a separate erase would
        // only flicker.
        return 1;
    case WM_PAINT:
        Paint(hwnd, state);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
        return Mouse(hwnd, state, msg, lParam);
    case WM_CAPTURECHANGED:
        state.tracking = false;
        return 0;
    case WM_KEYDOWN:
        KeyDown(hwnd, state, wParam);
        return 0;
    case WM_CHAR:
        // Control characters and the space are no type-ahead letters.
        if (wParam > ' ' && wParam <= 0xFF) {
            TypeAhead(hwnd, state, static_cast<char>(wParam));
        }
        return 0;
    case WM_VSCROLL:
        Scrolled(hwnd, state, LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_GETDLGCODE:
        // Asks a dialog to leave the arrow keys and characters to the list instead of using them
        // for its own navigation.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case LB_ADDSTRING:
        return Insert(hwnd, state, -1, reinterpret_cast<const char*>(lParam), sorted);
    case LB_INSERTSTRING:
        // An explicit position is honoured even in a list with LBS_SORT, hence `false` here.
        return Insert(hwnd, state, static_cast<int>(static_cast<intptr_t>(wParam)),
                      reinterpret_cast<const char*>(lParam), false);
    case LB_DELETESTRING:
        return Delete(hwnd, state, static_cast<int>(static_cast<intptr_t>(wParam)));
    case LB_RESETCONTENT:
        state.items.clear();
        state.selected = -1;
        state.caret = state.top = 0;
        Changed(hwnd, state);
        return 0;
    case LB_GETCOUNT:
        return Count(state);
    case LB_GETCURSEL:
        return state.selected;
    case LB_SETCURSEL: {
        const auto index = static_cast<intptr_t>(wParam);
        // An index of -1 is a valid request to clear the selection, yet it also returns LB_ERR
        // further down. Any other index out of range clears the selection as well.
        if (index < -1 || index >= Count(state)) {
            state.selected = -1;
            Changed(hwnd, state);
            return LB_ERR;
        }
        state.selected = static_cast<int>(index);
        if (index >= 0) {
            state.caret = state.selected;
            ShowItem(hwnd, state, state.selected);
        }
        Changed(hwnd, state);
        return index < 0 ? LB_ERR : index;
    }
    case LB_GETTEXT:
        return Text(state, wParam, lParam);
    case LB_GETTEXTLEN:
        return Text(state, wParam, 0);
    case LB_FINDSTRING:
        return Find(state, wParam, lParam);
    case LB_GETTOPINDEX:
        return state.top;
    case LB_SETTOPINDEX:
        if (wParam >= state.items.size()) {
            return LB_ERR;
        }
        // Changed may lower this again: with 10 items and 4 rows, a request for item 8 ends with
        // `top` at 6.
        state.top = static_cast<int>(wParam);
        Changed(hwnd, state);
        return 0;
    case LB_GETITEMDATA:
        return wParam < state.items.size() ? state.items[wParam].data : LB_ERR;
    case LB_SETITEMDATA:
        if (wParam >= state.items.size()) {
            return LB_ERR;
        }
        state.items[wParam].data = lParam;
        return 0;
    case LB_GETITEMHEIGHT:
        return kItemHeight;
    default:
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

} // namespace

LRESULT ListBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return ControlProc<ListState, ListMessage>(hwnd, msg, wParam, lParam);
}

} // namespace plat::detail
