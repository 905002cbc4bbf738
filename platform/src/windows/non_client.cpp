/*
 * Measures, paints and hit-tests the frame around a window's client area and turns presses and
 * keys on it into menu or scroll bar tracking. LayoutOf derives the frame's rectangles from the
 * window record on each call, and both PaintFrame and HitTestFrame start from it, so what is drawn
 * and what the mouse finds agree. LayOutBar and LayOutScrollBar divide the menu bar and the scroll
 * bars further. FrameDefault sends a press or menu key on as WM_SYSCOMMAND, which comes back
 * through it to SystemCommand and starts the tracking. State kept here between calls is the
 * highlighted bar item per window and two key flags shared by all windows.
 */
#include "non_client.h"

#include "controls/menu_tracking.h"
#include "gdi/classic_look.h"
#include "geometry.h"
#include "menu_store.h"
#include "platform/font8x13.h"
#include "platform/keys.h"
#include "platform/system.h"
#include "platform/windowstate.h"
#include "present_schedule.h"
#include "window_memory.h"
#include "window_sync.h"

#include <algorithm>
#include <map>

namespace plat::detail {
namespace {

constexpr RECT kNone{0, 0, 0, 0};
// A bar item's text has this much room on each side.
constexpr LONG kBarItemPadding = 7;
// The thumb of a bar with a page never gets shorter.
constexpr int kShortestThumb = 8;

// The right and bottom edges are outside, so of two rectangles that share an edge only one claims
// a point on it, and an empty rectangle contains none.
bool Contains(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// The default, npos and not open, paints as no highlight at all.
struct BarHighlight {
    size_t index = std::string::npos;
    bool open = false;
};

// The map is allocated once and never destroyed, so code that runs during static destruction still
// finds it alive.
std::map<HWND, BarHighlight>& Highlights() {
    static auto* highlights = new std::map<HWND, BarHighlight>;
    return *highlights;
}

COLORREF Sys(int index) { return GetSysColor(index); }

void PaintMenuBar(const WindowRecord& window, Painter& painter, const RECT& bar) {
    painter.Fill(bar, Sys(COLOR_MENU));
    const MenuRecord* menu = FindMenu(window.menu);
    if (menu == nullptr) {
        return;
    }
    // Looked up with find, not operator[], so that painting adds no entries to the map.
    const auto found = Highlights().find(window.handle);
    const BarHighlight highlight = found != Highlights().end() ? found->second : BarHighlight{};
    for (const BarItem& at : LayOutBar(window)) {
        // LayOutBar reads the same menu and gives each item's own index, so the index is in range
        // here.
        const MenuItem& item = menu->items[at.index];
        if (item.IsSeparator()) {
            continue;
        }
        bool pushed = false;
        if (at.index == highlight.index) {
            RECT edge = at.rect;
            pushed = highlight.open;
            painter.Edge(edge, pushed ? kSunkenOuter : kRaisedInner, kSideAll);
        }
        // An item with its popup open has its text moved one pixel right and down, to match the
        // sunken edge.
        const int x = at.rect.left + kBarItemPadding + (pushed ? 1 : 0);
        const int y = at.rect.top + (kMenuHeight - kFontCellHeight) / 2 + (pushed ? 1 : 0);
        if (item.IsInactive()) {
            painter.GrayText(x, y, item.text, Prefix::Shown);
        } else {
            painter.Text(x, y, item.text, Sys(COLOR_MENUTEXT), Prefix::Shown);
        }
    }
}

// The checkered page area, pushed darker while it is held.
void PaintTrack(Painter& painter, const RECT& track, bool pushed) {
    // Light pixels go where x + y is even, counted from the drawn origin and not from the track's
    // corner. The pieces before and after the thumb therefore show one unbroken pattern, wherever
    // the thumb stands.
    const COLORREF light = pushed ? Sys(COLOR_3DDKSHADOW) : Sys(COLOR_BTNHIGHLIGHT);
    const COLORREF dark = pushed ? Sys(COLOR_BTNSHADOW) : Sys(COLOR_BTNFACE);
    painter.Fill(track, dark);
    for (LONG y = track.top; y < track.bottom; ++y) {
        for (LONG x = track.left + ((track.left + y) & 1); x < track.right; x += 2) {
            painter.Pixel(x, y, light);
        }
    }
}

void PaintScrollBar(const WindowRecord& window, Painter& painter, int bar) {
    const ScrollLayout layout = LayOutScrollBar(window, bar);
    if (Empty(layout.whole)) {
        return;
    }
    const ScrollBarState& state = window.extras.scroll[bar];
    const bool vertical = bar == SB_VERT;
    // A bar with nothing to scroll shows both arrows disabled, whatever its own arrow flags say.
    const UINT disabled = layout.active ? state.disabledArrows : ESB_DISABLE_BOTH;
    const int pressed = state.pressedPart;
    // ESB_DISABLE_LEFT and ESB_DISABLE_UP are the same bit, as are RIGHT and DOWN, so one test
    // serves both directions.
    painter.ScrollArrow(layout.parts[kLineUp], vertical ? Arrow::Up : Arrow::Left,
                        pressed == kLineUp, (disabled & ESB_DISABLE_LEFT) != 0);
    painter.ScrollArrow(layout.parts[kLineDown], vertical ? Arrow::Down : Arrow::Right,
                        pressed == kLineDown, (disabled & ESB_DISABLE_RIGHT) != 0);
    // Without a thumb, kPageUp holds the whole track and kPageDown is empty, so the second call
    // draws no pixels.
    PaintTrack(painter, layout.parts[kPageUp], pressed == kPageUp);
    PaintTrack(painter, layout.parts[kPageDown], pressed == kPageDown);
    if (!Empty(layout.parts[kThumb])) {
        RECT thumb = layout.parts[kThumb];
        painter.ButtonFace(thumb, false);
    }
}

void PaintBorderAndCaption(const WindowRecord& window, Painter& painter, const RECT& outer,
                           const FrameLayout& layout) {
    // A thick frame wins over WS_BORDER: a window with both styles gets only the raised edge and
    // the two face-coloured frames inside it.
    if ((window.style & WS_THICKFRAME) != 0) {
        RECT frame = outer;
        painter.Edge(frame, kRaisedOuter | kRaisedInner, kSideAll | kEdgeAdjust);
        painter.Frame(frame, Sys(COLOR_BTNFACE));
        painter.Frame({frame.left + 1, frame.top + 1, frame.right - 1, frame.bottom - 1},
                      Sys(COLOR_BTNFACE));
    } else if ((window.style & WS_BORDER) != 0) {
        painter.Frame(outer, Sys(COLOR_WINDOWFRAME));
    }
    if (!Empty(layout.caption)) {
        painter.Fill(layout.caption, Sys(COLOR_ACTIVECAPTION));
        painter.Text(layout.caption.left + 4,
                     layout.caption.top + (kCaptionHeight - kFontCellHeight) / 2, window.title,
                     Sys(COLOR_CAPTIONTEXT), Prefix::Plain);
    }
}

} // namespace

// Works outwards from the client area: the scroll bars lie against it, the client edge goes round
// both, and the menu bar sits on top of that. The record's origin and DrawnRect share one
// coordinate system, so their difference is the client's place in drawn coordinates: origin (10,
// 50) with a drawn corner at (8, 28) puts the client at (2, 22).
FrameLayout LayoutOf(const WindowRecord& window) {
    const RECT drawn = DrawnRect(window);
    const LONG left = window.origin.x - drawn.left;
    const LONG top = window.origin.y - drawn.top;
    FrameLayout layout{};
    layout.client = {left, top, left + window.client.cx, top + window.client.cy};
    const RECT& client = layout.client;
    const bool vertical = (window.style & WS_VSCROLL) != 0;
    const bool horizontal = (window.style & WS_HSCROLL) != 0;
    layout.vertical =
        vertical ? RECT{client.right, client.top, client.right + kScrollBarSize, client.bottom}
                 : kNone;
    layout.horizontal =
        horizontal ? RECT{client.left, client.bottom, client.right, client.bottom + kScrollBarSize}
                   : kNone;
    layout.corner = vertical && horizontal
                        ? RECT{client.right, client.bottom, client.right + kScrollBarSize,
                               client.bottom + kScrollBarSize}
                        : kNone;
    const LONG edge = (window.exStyle & WS_EX_CLIENTEDGE) != 0 ? kClientEdge : 0;
    // Filled in even without WS_EX_CLIENTEDGE, when it is just the client area plus its bars; the
    // menu bar and the border hit test rely on it.
    layout.edge = {client.left - edge, client.top - edge,
                   client.right + (vertical ? kScrollBarSize : 0) + edge,
                   client.bottom + (horizontal ? kScrollBarSize : 0) + edge};
    const LONG width = drawn.right - drawn.left;
    layout.menuBar = window.IsTopLevel() && window.menu != nullptr
                         ? RECT{0, layout.edge.top - kMenuHeight, width, layout.edge.top}
                         : kNone;
    const FrameInsets outer = InsetsFor(window.style, false);
    layout.caption =
        window.IsChild() && (window.style & WS_CAPTION) == WS_CAPTION
            ? RECT{outer.left, outer.left, width - outer.right, outer.left + kCaptionHeight}
            : kNone;
    return layout;
}

namespace {

// What a change of the frame may change.
struct FrameBefore {
    DWORD style;
    HMENU menu;
    POINT origin;
    SIZE client;
};

} // namespace

// The outer rectangle is taken before `change` runs, because the new style or menu alters the
// insets it is worked out from. The size is then checked before AnnounceGeometry, so a refused
// change is never announced to the window.
bool ChangeFrame(const WindowPtr& window, const std::function<void()>& change, const char* caller) {
    const RECT outer = OuterRect(*window);
    // Only these four fields are put back on refusal, so `change` should keep to the style and the
    // menu; anything else it alters stays altered.
    const FrameBefore before{window->style, window->menu, window->origin, window->client};
    change();
    PlaceFromOuter(*window, outer.left, outer.top, outer.right - outer.left,
                   outer.bottom - outer.top);
    // A client area that does not fit leaves the window as it was, frame
    // and all, as a refused SetWindowPos does.
    if (!FitWindow(*window, caller)) {
        window->style = before.style;
        window->menu = before.menu;
        window->origin = before.origin;
        window->client = before.client;
        return false;
    }
    AnnounceGeometry(window, before.origin, before.client);
    RedrawFrame(*window);
    return true;
}

void RedrawFrame(const WindowRecord& window) {
    // MarkPictureStale looks only at the root's visibility; this test keeps a hidden child from
    // making a visible root's picture stale.
    if (window.visible) {
        MarkPictureStale(window);
    }
}

LRESULT HitTestFrame(const WindowRecord& window, POINT screen) {
    const POINT client = ClientOriginOnScreen(window);
    const RECT drawn = DrawnRect(window);
    const FrameLayout layout = LayoutOf(window);
    // Drawn coordinates.
    const POINT at{screen.x - client.x + layout.client.left,
                   screen.y - client.y + layout.client.top};
    if (Contains(layout.client, at)) {
        return HTCLIENT;
    }
    const RECT whole{0, 0, drawn.right - drawn.left, drawn.bottom - drawn.top};
    if (Contains(layout.vertical, at)) {
        return HTVSCROLL;
    }
    if (Contains(layout.horizontal, at)) {
        return HTHSCROLL;
    }
    if (Contains(layout.menuBar, at)) {
        return HTMENU;
    }
    // Must come before the test of the whole rectangle: a child's caption lies outside its client
    // edge and would be reported as HTBORDER there.
    if (Contains(layout.caption, at)) {
        return HTCAPTION;
    }
    if (Contains(whole, at)) {
        // What is left inside is a child's border, or a part that takes no mouse, such as the
        // client edge or the corner between the bars.
        return window.IsChild() && !Contains(layout.edge, at) ? HTBORDER : HTNOWHERE;
    }
    // The display's caption lies right above a top-level window's drawn part.
    const bool hasCaption = (window.style & WS_CAPTION) == WS_CAPTION;
    if (window.IsTopLevel() && hasCaption && at.x >= 0 && at.x < whole.right &&
        at.y >= -kCaptionHeight && at.y < 0) {
        return HTCAPTION;
    }
    return HTNOWHERE;
}

void PaintFrame(const WindowRecord& window, Surface& target, POINT at, const RECT& clip) {
    const RECT drawn = DrawnRect(window);
    const RECT outer{0, 0, drawn.right - drawn.left, drawn.bottom - drawn.top};
    const FrameLayout layout = LayoutOf(window);
    Painter painter(target, clip, at);
    if (window.IsChild()) {
        PaintBorderAndCaption(window, painter, outer, layout);
    }
    if (!Empty(layout.menuBar)) {
        PaintMenuBar(window, painter, layout.menuBar);
    }
    if ((window.exStyle & WS_EX_CLIENTEDGE) != 0) {
        RECT edge = layout.edge;
        painter.Edge(edge, kSunkenOuter | kSunkenInner, kSideAll);
    }
    PaintScrollBar(window, painter, SB_VERT);
    PaintScrollBar(window, painter, SB_HORZ);
    // The corner belongs to neither bar and is non-empty only when both are shown, so it is filled
    // here.
    if (!Empty(layout.corner)) {
        painter.Fill(layout.corner, Sys(COLOR_BTNFACE));
    }
}

// Gives one entry per item, separators included, so entry i is item i. The list is empty when the
// window has no menu bar or its menu is not found.
std::vector<BarItem> LayOutBar(const WindowRecord& window) {
    std::vector<BarItem> items;
    const MenuRecord* menu = FindMenu(window.menu);
    const FrameLayout layout = LayoutOf(window);
    if (menu == nullptr || Empty(layout.menuBar)) {
        return items;
    }
    const RECT& bar = layout.menuBar;
    LONG x = bar.left;
    // The item count stands for "no MF_HELP item found yet"; only the first such item sets it.
    size_t rightFrom = menu->items.size();
    for (size_t i = 0; i < menu->items.size(); ++i) {
        const MenuItem& item = menu->items[i];
        if ((item.flags & MF_HELP) != 0 && rightFrom == menu->items.size()) {
            rightFrom = i;
        }
        // A text 40 pixels wide makes an item 54 wide, with 7 on each side; a separator is a gap
        // of 7.
        const LONG width = item.IsSeparator()
                               ? kBarItemPadding
                               : TextWidth(item.text, Prefix::Shown) + 2 * kBarItemPadding;
        items.push_back({{x, bar.top, x + width, bar.bottom}, i});
        x += width;
    }
    // Items from the first MF_HELP one on stand at the bar's right end.
    if (rightFrom < items.size()) {
        // With a bar 300 wide and items ending at 200, the shift is 100 and the last item ends at
        // the bar's edge. When the items are wider than the bar the shift is 0, so the right group
        // does not slide back over the others.
        const LONG shift = std::max<LONG>(bar.right - x, 0);
        for (size_t i = rightFrom; i < items.size(); ++i) {
            items[i].rect.left += shift;
            items[i].rect.right += shift;
        }
    }
    return items;
}

void HighlightBarItem(const WindowRecord& window, size_t index, bool open) {
    BarHighlight& highlight = Highlights()[window.handle];
    // An unchanged highlight returns early, so repeated calls while the mouse moves cost no
    // redraw.
    if (highlight.index == index && highlight.open == open) {
        return;
    }
    highlight = {index, open};
    // The erase ends the life of what `highlight` refers to, so it must not be used after this.
    if (index == std::string::npos) {
        Highlights().erase(window.handle);
    }
    RedrawFrame(window);
}

ScrollLayout LayOutScrollBar(const WindowRecord& window, int bar) {
    ScrollLayout layout{};
    const FrameLayout frame = LayoutOf(window);
    layout.whole = bar == SB_VERT ? frame.vertical : bar == SB_HORZ ? frame.horizontal : kNone;
    // Also turns away a `bar` other than SB_VERT and SB_HORZ before it is used as an index into
    // the scroll states.
    if (Empty(layout.whole)) {
        return layout;
    }
    const bool vertical = bar == SB_VERT;
    const RECT& whole = layout.whole;
    const int length = vertical ? whole.bottom - whole.top : whole.right - whole.left;
    // A bar too short for two full arrows is shared between them, leaving at most one pixel of
    // track.
    const int arrow = std::min<int>(kScrollBarSize, length / 2);
    const auto span = [&](int from, int to) {
        return vertical ? RECT{whole.left, whole.top + from, whole.right, whole.top + to}
                        : RECT{whole.left + from, whole.top, whole.left + to, whole.bottom};
    };
    layout.parts[kLineUp] = span(0, arrow);
    layout.parts[kLineDown] = span(length - arrow, length);
    layout.trackStart = arrow;
    layout.trackLength = length - 2 * arrow;

    const ScrollBarState& state = window.extras.scroll[bar];
    const int range = state.maximum - state.minimum;
    // The number of positions the bar can move through. The last page already shows page - 1
    // positions beyond its own: 0 to 99 with a page of 10 gives 99 - 9 = 90.
    const int reach = range - std::max<int>(static_cast<int>(state.page) - 1, 0);
    layout.active = reach > 0 && state.disabledArrows != ESB_DISABLE_BOTH;
    int thumb = 0;
    if (layout.active) {
        // The thumb takes the page's share of the range: a track of 100, range 0 to 99 and page 10
        // give 100 * 10 / 100 = 10. A page of 1 would give 1 and is raised to 8. The product is
        // taken in 64 bits because a large page would overflow an int.
        thumb = state.page == 0 ? kScrollBarSize
                                : std::max<int>(static_cast<int>(int64_t{layout.trackLength} *
                                                                 state.page / (int64_t{range} + 1)),
                                                kShortestThumb);
        // A track too short for the thumb shows none, though the bar stays active and its arrows
        // still work.
        if (thumb > layout.trackLength) {
            thumb = 0;
        }
    }
    layout.thumbLength = thumb;
    // During a drag the thumb follows the tracked position, while state.position may still hold
    // the old one.
    const int position = state.tracking ? state.trackPosition : state.position;
    // Scales the position to the room the thumb has to move in. With track 100, thumb 10 and reach
    // 90, position 45 lies 45 pixels into the track and position 90 puts the thumb against the far
    // arrow.
    const int offset = thumb == 0 || reach <= 0
                           ? 0
                           : static_cast<int>(int64_t{position - state.minimum} *
                                              (layout.trackLength - thumb) / reach);
    // The clamp keeps the thumb within the track when the position lies outside the reachable
    // range.
    const int thumbStart = arrow + std::clamp(offset, 0, std::max(layout.trackLength - thumb, 0));
    // The whole track becomes kPageUp; kThumb and kPageDown stay empty, so ScrollPartAt cannot
    // return them.
    if (thumb == 0) {
        layout.parts[kPageUp] = span(arrow, length - arrow);
        return layout;
    }
    layout.parts[kPageUp] = span(arrow, thumbStart);
    layout.parts[kThumb] = span(thumbStart, thumbStart + thumb);
    layout.parts[kPageDown] = span(thumbStart + thumb, length - arrow);
    return layout;
}

ScrollPart ScrollPartAt(const ScrollLayout& layout, POINT point) {
    // The parts do not overlap, so the order of the search does not affect the answer.
    for (const ScrollPart part : {kLineUp, kPageUp, kThumb, kPageDown, kLineDown}) {
        if (Contains(layout.parts[part], point)) {
            return part;
        }
    }
    return kNoPart;
}

namespace {

// Climbs until a window that is not a child. If a parent is no longer found, the last window
// reached is returned; an unknown handle gives null.
HWND TopLevelOf(HWND hwnd) {
    WindowPtr at = FindWindowRecord(hwnd);
    while (at != nullptr && at->IsChild()) {
        WindowPtr parent = FindWindowRecord(at->parent);
        if (parent == nullptr) {
            break;
        }
        at = parent;
    }
    return at != nullptr ? at->handle : nullptr;
}

// Alt went down and no other key or button since, as the default procedure
// saw them: its release opens the bar.
bool& AltAlone() {
    // One flag for all windows, so a press seen by one window and a release seen by another still
    // belong together.
    static bool alone = false;
    return alone;
}

// F10 went down as the default procedure saw it: its release opens the
// bar. The release of an F10 whose press the menu loop took (to leave the
// bar) does nothing.
bool& F10Pressed() {
    static bool pressed = false;
    return pressed;
}

// Goes to the top-level window because only that has a menu bar. A letter of 0 names no item.
void KeyMenu(HWND hwnd, WPARAM letter) {
    SendMessageA(TopLevelOf(hwnd), WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(letter));
}

bool SystemCommand(HWND hwnd, WPARAM command, LPARAM lParam) {
    const POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    // The low four bits of a system command are used by the system and must be masked off before
    // comparing: 0xF077 is still SC_VSCROLL, 0xF070.
    switch (command & 0xFFF0) {
    case SC_MOUSEMENU:
        TrackMenuBar(hwnd, true, screen, 0);
        return true;
    case SC_KEYMENU:
        TrackMenuBar(hwnd, false, {}, static_cast<char>(lParam));
        return true;
    case SC_VSCROLL:
    case SC_HSCROLL:
        TrackScrollBar(hwnd, (command & 0xFFF0) == SC_VSCROLL ? SB_VERT : SB_HORZ, screen);
        return true;
    case SC_CLOSE:
        SendMessageA(hwnd, WM_CLOSE, 0, 0);
        return true;
    default:
        return false;
    }
}

} // namespace

// True means the message is dealt with and its result is 0; false leaves it to the caller.
// Commands are sent to the window rather than carried out directly, so its own procedure sees
// WM_SYSCOMMAND first and can act on it or drop it.
bool FrameDefault(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    result = 0;
    switch (msg) {
    case WM_NCLBUTTONDOWN:
    // The second press of a quick pair arrives as a double click; handled alike, fast clicks on an
    // arrow each count.
    case WM_NCLBUTTONDBLCLK:
        if (wParam == HTMENU) {
            SendMessageA(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU, lParam);
        } else if (wParam == HTVSCROLL || wParam == HTHSCROLL) {
            SendMessageA(hwnd, WM_SYSCOMMAND, wParam == HTVSCROLL ? SC_VSCROLL : SC_HSCROLL,
                         lParam);
        }
        return true;
    case WM_SYSCOMMAND:
        return SystemCommand(hwnd, wParam, lParam);
    case WM_SYSKEYDOWN:
        F10Pressed() = wParam == VK_F10;
        if (wParam != VK_MENU) {
            AltAlone() = false;
        } else if ((lParam & (LPARAM{1} << 30)) == 0) {
            AltAlone() = true; // the first press, not a repeat
        }
        return true;
    case WM_KEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        AltAlone() = false;
        F10Pressed() = false;
        // These messages only clear the flags here; their normal handling is still the caller's.
        return false;
    case WM_SYSKEYUP: {
        // The flags are read first and cleared before KeyMenu, because tracking runs inside that
        // call and may bring further key messages here.
        const bool opens = (wParam == VK_MENU && AltAlone()) || (wParam == VK_F10 && F10Pressed());
        AltAlone() = false;
        F10Pressed() = false;
        if (opens) {
            KeyMenu(hwnd, 0);
        }
        return true;
    }
    case WM_SYSCHAR:
        // Alt and a letter opens the bar item it names; Alt+Enter does not.
        if (wParam > ' ' && wParam < 0x7F) {
            KeyMenu(hwnd, wParam);
        }
        return true;
    default:
        return false;
    }
}

void ResetFrameState() {
    Highlights().clear();
    AltAlone() = false;
    F10Pressed() = false;
}

} // namespace plat::detail
