// The "Button" class: push and default push buttons, check boxes, radio
// buttons and group boxes.

#include "control_support.h"
#include "platform/dialog.h"
#include "platform/focus.h"
#include "platform/gdi.h"
#include "platform/keys.h"
#include "platform/system.h"
#include "platform/windowstate.h"
#include "platform/windowtree.h"

#include <string>

namespace plat::detail {
namespace {

// What one button keeps between messages; ControlState makes it with the first message. The mouse
// and the space bar each have their own flag, because either can hold the button down and each is
// cancelled differently.
struct ButtonState : ControlStateBase {
    // Only BST_UNCHECKED or BST_CHECKED; BM_SETCHECK reduces other values to these.
    UINT check = BST_UNCHECKED;
    bool pushed = false;   // drawn held down
    bool tracking = false; // the mouse holds it
    // Set by a space pressed here, so that only its own release clicks.
    bool spaceDown = false;
};

// The box of a check box is 13 pixels wide, a radio button's 12; the text
// starts after this.
constexpr LONG kBoxRoom = 16;
// The group box's frame runs through the middle of its text.
constexpr LONG kGroupTextLeft = 8;

// The kind is read from the style each time, so a BM_SETSTYLE takes effect without any state to
// update.
DWORD Kind(HWND hwnd) { return StyleOf(hwnd) & BS_TYPEMASK; }

bool IsPush(DWORD kind) { return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON; }
bool IsRadio(DWORD kind) { return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON; }

// Asks the window by message instead of reading its style: the low style bits mean something else
// in another class, while a window that is no push button does not report these codes.
bool IsPushButton(HWND hwnd) {
    return (SendMessageA(hwnd, WM_GETDLGCODE, 0, 0) &
            (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

// The focused push button looks like the default one; while the focus is
// on another push button the default one does not.
bool ShowsAsDefault(HWND hwnd) {
    const HWND focus = GetFocus();
    if (focus == hwnd) {
        return true;
    }
    // Only a push button under the same parent takes the default look away. With the focus in an
    // edit, the BS_DEFPUSHBUTTON one keeps it.
    if (focus != nullptr && GetParent(focus) == GetParent(hwnd) && IsPushButton(focus)) {
        return false;
    }
    return Kind(hwnd) == BS_DEFPUSHBUTTON;
}

void PaintPush(HWND hwnd, HDC dc, RECT rect, const ButtonState& state, bool inactive) {
    if (ShowsAsDefault(hwnd)) {
        FrameRect(dc, &rect, GetSysColorBrush(COLOR_WINDOWFRAME));
        // The dark frame takes one pixel on each side, so the button proper is drawn inside it.
        rect = {rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
    }
    // Kept before the text is shifted, so the focus rectangle stays in place while the button is
    // down.
    const RECT outside = rect;
    DrawFrameControl(dc, &rect, DFC_BUTTON, DFCS_BUTTONPUSH | (state.pushed ? DFCS_PUSHED : 0));
    if (state.pushed) {
        // The label moves one pixel right and down with the pressed face.
        rect = {rect.left + 1, rect.top + 1, rect.right + 1, rect.bottom + 1};
    }
    DrawControlText(dc, TextOf(hwnd), rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE, inactive,
                    COLOR_BTNTEXT);
    if (HasFocus(hwnd)) {
        const RECT focus{outside.left + 3, outside.top + 3, outside.right - 3, outside.bottom - 3};
        DrawFocusRect(dc, &focus);
    }
}

void PaintBox(HWND hwnd, HDC dc, RECT rect, const ButtonState& state, bool inactive) {
    const bool leftText = (StyleOf(hwnd) & BS_LEFTTEXT) != 0;
    // With the text on the left and a right edge at 100, the box spans 87 to 100, 13 pixels, and
    // the label ends at 84. Otherwise the box gets the first 16 pixels and the label starts at 17.
    RECT box = leftText ? RECT{rect.right - kBoxRoom + 3, rect.top, rect.right, rect.bottom}
                        : RECT{rect.left, rect.top, rect.left + kBoxRoom, rect.bottom};
    const UINT kind = IsRadio(Kind(hwnd)) ? DFCS_BUTTONRADIO : DFCS_BUTTONCHECK;
    DrawFrameControl(dc, &box, DFC_BUTTON,
                     kind | (state.check == BST_CHECKED ? DFCS_CHECKED : 0) |
                         (state.pushed ? DFCS_PUSHED : 0) | (inactive ? DFCS_INACTIVE : 0));
    const std::string text = TextOf(hwnd);
    RECT label = leftText ? RECT{rect.left, rect.top, rect.right - kBoxRoom, rect.bottom}
                          : RECT{rect.left + kBoxRoom + 1, rect.top, rect.right, rect.bottom};
    DrawControlText(dc, text, label, DT_LEFT | DT_VCENTER | DT_SINGLELINE, inactive, COLOR_BTNTEXT);
    if (HasFocus(hwnd) && !text.empty()) {
        RECT measured = label;
        // DT_CALCRECT only measures and draws nothing; the size is needed to fit the focus
        // rectangle to the text.
        DrawTextA(dc, text.c_str(), -1, &measured, DT_CALCRECT | DT_SINGLELINE);
        // Repeats the centring of DT_VCENTER: in a label 21 high, text 13 high starts (21 - 13) /
        // 2 = 4 pixels down.
        const LONG top =
            label.top + (label.bottom - label.top - (measured.bottom - measured.top)) / 2;
        // One pixel wider than the text all round, with the right side cut to the label when the
        // text is too long for it.
        const RECT focus{label.left - 1, top - 1, std::min(measured.right, label.right) + 1,
                         top + (measured.bottom - measured.top) + 1};
        DrawFocusRect(dc, &focus);
    }
}

void PaintGroup(HWND hwnd, HDC dc, RECT rect, bool inactive) {
    // The label's row is 13 pixels high, so a frame starting 6 down meets its middle.
    RECT frame{rect.left, rect.top + 6, rect.right, rect.bottom};
    DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    const std::string text = TextOf(hwnd);
    if (text.empty()) {
        return;
    }
    RECT label{rect.left + kGroupTextLeft, rect.top, rect.right - 2, rect.top + 13};
    RECT measured = label;
    DrawTextA(dc, text.c_str(), -1, &measured, DT_CALCRECT | DT_SINGLELINE);
    // The face colour wipes out the etched line behind the text, with 2 pixels to spare on each
    // side. It must come after the edge and before the text.
    const RECT behind{label.left - 2, label.top, std::min(measured.right, label.right) + 2,
                      label.bottom};
    FillRect(dc, &behind, GetSysColorBrush(COLOR_BTNFACE));
    DrawControlText(dc, text, label, DT_LEFT | DT_SINGLELINE, inactive, COLOR_BTNTEXT);
}

void Paint(HWND hwnd, const ButtonState& state) {
    PAINTSTRUCT paint{};
    const HDC dc = BeginPaint(hwnd, &paint);
    RECT rect{};
    GetClientRect(hwnd, &rect);
    // The whole client area is filled here, because WM_ERASEBKGND claims the erasing without doing
    // it.
    FillRect(dc, &rect, GetSysColorBrush(COLOR_BTNFACE));
    SetBkMode(dc, TRANSPARENT);
    const bool inactive = IsWindowEnabled(hwnd) == FALSE;
    const DWORD kind = Kind(hwnd);
    if (IsPush(kind)) {
        PaintPush(hwnd, dc, rect, state, inactive);
    } else if (kind == BS_GROUPBOX) {
        PaintGroup(hwnd, dc, rect, inactive);
    } else {
        PaintBox(hwnd, dc, rect, state, inactive);
    }
    EndPaint(hwnd, &paint);
}

// Only marks the window for a later WM_PAINT. No erasing is asked for, as Paint covers everything.
void Redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, FALSE); }

// The other push buttons of the dialog show whether they are the default.
void RedrawSiblingPushButtons(HWND hwnd) {
    // The walk starts at the first sibling, so it covers `hwnd` itself as well.
    for (HWND at = GetWindow(hwnd, GW_HWNDFIRST); at != nullptr; at = GetWindow(at, GW_HWNDNEXT)) {
        if (IsPushButton(at)) {
            Redraw(at);
        }
    }
}

// Repaints only on a change, but sets the tab stop each time, so a radio button whose check stays
// the same still ends up with the matching WS_TABSTOP.
void SetCheck(HWND hwnd, ButtonState& state, UINT check) {
    if (state.check != check) {
        state.check = check;
        Redraw(hwnd);
    }
    // The checked one of a group of auto radio buttons is its tab stop.
    if (Kind(hwnd) == BS_AUTORADIOBUTTON) {
        const DWORD style = StyleOf(hwnd);
        SetWindowLongA(
            hwnd, GWL_STYLE,
            static_cast<LONG>(check == BST_CHECKED ? style | WS_TABSTOP : style & ~WS_TABSTOP));
    }
}

// The group walk is circular and ends when it is back at `hwnd`. Each button is told by
// BM_SETCHECK, so it changes its own state, repaints and gives up its tab stop.
void ClearGroup(HWND hwnd) {
    const HWND dialog = GetParent(hwnd);
    for (HWND at = GetNextDlgGroupItem(dialog, hwnd, FALSE); at != nullptr && at != hwnd;
         at = GetNextDlgGroupItem(dialog, at, FALSE)) {
        // The style bits alone could match a control of another class, so the window must also
        // report itself as a radio button.
        if (Kind(at) == BS_AUTORADIOBUTTON &&
            (SendMessageA(at, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) != 0) {
            SendMessageA(at, BM_SETCHECK, BST_UNCHECKED, 0);
        }
    }
}

// Shared end of a mouse click, a space release and BM_CLICK. The automatic kinds change their
// check first, so a parent that asks BM_GETCHECK while handling BN_CLICKED gets the new value; for
// the other kinds the check is left to the program.
void Clicked(HWND hwnd, ButtonState& state) {
    switch (Kind(hwnd)) {
    case BS_AUTOCHECKBOX:
        SetCheck(hwnd, state, state.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
        break;
    case BS_AUTORADIOBUTTON:
        SetCheck(hwnd, state, BST_CHECKED);
        ClearGroup(hwnd);
        break;
    default:
        break;
    }
    // Comes last, because the parent may destroy the button in its handler.
    NotifyParent(hwnd, BN_CLICKED);
}

// Repaints only on a real change, so repeated key presses and mouse moves cost no painting.
void SetPushed(HWND hwnd, ButtonState& state, bool pushed) {
    if (state.pushed != pushed) {
        state.pushed = pushed;
        Redraw(hwnd);
    }
}

bool Inside(HWND hwnd, LPARAM lParam) {
    RECT rect{};
    GetClientRect(hwnd, &rect);
    // The coordinates are signed: under capture the mouse may be left of or above the button, and
    // a packed 0xFFFB must read as -5, not 65531.
    const int x = GET_X_LPARAM(lParam);
    const int y = GET_Y_LPARAM(lParam);
    // Right and bottom are exclusive: in a button 50 wide, x = 49 is inside and x = 50 is not.
    return x >= rect.left && y >= rect.top && x < rect.right && y < rect.bottom;
}

// These codes are what IsPushButton, ClearGroup and the dialog's search for its default button go
// by. A group box answers as a static, so it counts as neither a button nor a radio button.
LRESULT DialogCode(HWND hwnd) {
    const DWORD kind = Kind(hwnd);
    if (kind == BS_GROUPBOX) {
        return DLGC_STATIC;
    }
    if (IsPush(kind)) {
        return DLGC_BUTTON | (kind == BS_DEFPUSHBUTTON ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
    }
    return DLGC_BUTTON | (IsRadio(kind) ? DLGC_RADIOBUTTON : 0);
}

// A press takes the focus and the capture, moves follow the pointer, and the release clicks only
// if the button is still drawn down, that is, if the pointer was last seen inside.
LRESULT Mouse(HWND hwnd, ButtonState& state, UINT msg, LPARAM lParam) {
    switch (msg) {
    case WM_LBUTTONDOWN:
        SetFocus(hwnd);
        // With the capture the button also gets the moves and the release that happen outside it.
        SetCapture(hwnd);
        state.tracking = true;
        SetPushed(hwnd, state, true);
        return 0;
    case WM_MOUSEMOVE:
        if (state.tracking) {
            SetPushed(hwnd, state, Inside(hwnd, lParam));
        }
        return 0;
    default: // WM_LBUTTONUP
        if (!state.tracking) {
            return 0;
        }
        // Cleared before the capture is released: WM_CAPTURECHANGED would otherwise find tracking
        // set, raise the button and so lose the click.
        state.tracking = false;
        ReleaseCapture();
        if (state.pushed) {
            // Raised before the notice, since the parent's handler may open a modal dialog or
            // destroy the button.
            SetPushed(hwnd, state, false);
            Clicked(hwnd, state);
        }
        return 0;
    }
}

LRESULT ButtonMessage(HWND hwnd, ButtonState& state, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_CREATE:
        if (Kind(hwnd) == BS_GROUPBOX) {
            SetWindowLongA(hwnd, GWL_EXSTYLE,
                           GetWindowLongA(hwnd, GWL_EXSTYLE) | WS_EX_TRANSPARENT);
        }
        return 0;
    case WM_NCHITTEST:
        // Makes the mouse pass through a group box to what lies beneath it.
        return Kind(hwnd) == BS_GROUPBOX ? HTTRANSPARENT
                                         : DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        Paint(hwnd, state);
        return 0;
    case WM_SETTEXT:
    case WM_ENABLE: {
        // The default procedure runs first, so the repaint shows the new text or enabled state.
        const LRESULT result = DefWindowProcA(hwnd, msg, wParam, lParam);
        Redraw(hwnd);
        return msg == WM_SETTEXT ? result : 0;
    }
    case WM_GETDLGCODE:
        return DialogCode(hwnd);
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
        return Kind(hwnd) == BS_GROUPBOX ? 0 : Mouse(hwnd, state, msg, lParam);
    case WM_CAPTURECHANGED:
        // The capture went elsewhere during a press: the button comes up without a click. After a
        // normal release tracking is already false and nothing happens.
        if (state.tracking) {
            state.tracking = false;
            SetPushed(hwnd, state, false);
        }
        return 0;
    case WM_KEYDOWN:
        // Space is ignored while the mouse holds the button, so the two presses cannot mix.
        if (wParam == VK_SPACE && !state.tracking) {
            state.spaceDown = true;
            SetPushed(hwnd, state, true);
        }
        return 0;
    case WM_KEYUP:
        // A space pressed in another window and released here does not click.
        if (wParam == VK_SPACE && state.spaceDown) {
            state.spaceDown = false;
            SetPushed(hwnd, state, false);
            Clicked(hwnd, state);
        }
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        if (msg == WM_KILLFOCUS) {
            state.spaceDown = false;
            // Losing the focus cancels a press by space without a click; one held by the mouse
            // stays down.
            SetPushed(hwnd, state, state.tracking && state.pushed);
        }
        Redraw(hwnd);
        // The focus decides which push button looks like the default, so the siblings must be
        // drawn again too.
        if (IsPush(Kind(hwnd))) {
            RedrawSiblingPushButtons(hwnd);
        }
        return 0;
    case BM_GETCHECK:
        return static_cast<LRESULT>(state.check);
    case BM_SETCHECK:
        SetCheck(hwnd, state, wParam == BST_CHECKED ? BST_CHECKED : BST_UNCHECKED);
        return 0;
    case BM_GETSTATE:
        return static_cast<LRESULT>(state.check | (state.pushed ? BST_PUSHED : 0) |
                                    (HasFocus(hwnd) ? BST_FOCUS : 0));
    case BM_SETSTATE:
        SetPushed(hwnd, state, wParam != 0);
        return 0;
    case BM_SETSTYLE:
        // Only the kind bits are replaced; the rest of the style, such as WS_TABSTOP, stays.
        SetWindowLongA(hwnd, GWL_STYLE,
                       static_cast<LONG>((StyleOf(hwnd) & ~BS_TYPEMASK) | (wParam & BS_TYPEMASK)));
        if (lParam != 0) {
            Redraw(hwnd);
        }
        return 0;
    case BM_CLICK:
        // Acts as a finished click, without taking the focus or showing the button pushed.
        Clicked(hwnd, state);
        return 0;
    default:
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

} // namespace

// ControlProc holds a shared pointer to the state during the call, so ButtonMessage may still use
// it after a parent's handler has destroyed the window.
LRESULT ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return ControlProc<ButtonState, ButtonMessage>(hwnd, msg, wParam, lParam);
}

} // namespace plat::detail
