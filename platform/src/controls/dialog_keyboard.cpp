// The keyboard of dialogs: what IsDialogMessageA makes of the keys before
// the focused item sees them.

#include "control_support.h"
#include "platform/dialog.h"
#include "platform/focus.h"
#include "platform/keys.h"
#include "platform/windowstate.h"
#include "platform/windowtree.h"
#include "windows/menu_store.h"

#include <string>

namespace plat {
namespace {

// Takes a message meant for a dialog or something inside it and decides whether the dialog uses it
// or the window gets it. IsDialogMessageA asks the target with WM_GETDLGCODE what it wants to
// keep, then lets KeyDown handle Tab, arrows, Enter and Escape, and Mnemonic handle letters. A key
// the dialog uses is not translated, while anything else inside the dialog goes through Dispatch.
// No state is kept between messages; focus, styles and dialog codes are read afresh.
bool IsWithin(HWND dialog, HWND hwnd) {
    for (HWND at = hwnd; at != nullptr; at = GetParent(at)) {
        if (at == dialog) {
            return true;
        }
        // Only child windows continue the walk, so a separate popup whose parent is the dialog
        // does not count as inside it.
        if ((detail::StyleOf(at) & WS_CHILD) == 0) {
            return false;
        }
    }
    return false;
}

// With `msg` given, the item can answer for that very key; with null it is asked about its general
// nature.
LRESULT CodeOf(HWND hwnd, const MSG* msg) {
    return hwnd != nullptr ? SendMessageA(hwnd, WM_GETDLGCODE, msg != nullptr ? msg->wParam : 0,
                                          reinterpret_cast<LPARAM>(msg))
                           : 0;
}

void Dispatch(MSG* msg) {
    TranslateMessage(msg);
    DispatchMessageA(msg);
}

void FocusItem(HWND item) {
    if (item == nullptr) {
        return;
    }
    SetFocus(item);
    // An item that reports DLGC_HASSETSEL gets all its text selected, so typing replaces the old
    // content.
    if ((CodeOf(item, nullptr) & DLGC_HASSETSEL) != 0) {
        SendMessageA(item, EM_SETSEL, 0, -1);
    }
}

void Press(HWND dialog, int id) {
    const HWND button = GetDlgItem(dialog, id);
    // A disabled button swallows the press. A missing one does not: the command still goes out
    // with a null handle, so Escape sends IDCANCEL even in a dialog without such a button.
    if (button != nullptr && IsWindowEnabled(button) == FALSE) {
        return;
    }
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

// Enter: the focused push button, else the default one, else IDOK.
void PressDefault(HWND dialog, HWND focus) {
    // A focused push button takes Enter ahead of the dialog's default.
    if ((CodeOf(focus, nullptr) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0) {
        Press(dialog, GetDlgCtrlID(focus));
        return;
    }
    // The reply carries the id in the low word, valid only when the high word is DC_HASDEFID.
    const LRESULT found = SendMessageA(dialog, DM_GETDEFID, 0, 0);
    Press(dialog, HIWORD(static_cast<uintptr_t>(found)) == DC_HASDEFID
                      ? LOWORD(static_cast<uintptr_t>(found))
                      : IDOK);
}

void MoveInGroup(HWND dialog, HWND focus, bool back) {
    const HWND next = GetNextDlgGroupItem(dialog, focus, back ? TRUE : FALSE);
    // Getting the same item back means the group has no other visible, enabled item.
    if (next == nullptr || next == focus) {
        return;
    }
    FocusItem(next);
    // An auto radio button is chosen when the arrows reach it.
    if ((CodeOf(next, nullptr) & DLGC_RADIOBUTTON) != 0 &&
        (detail::StyleOf(next) & BS_TYPEMASK) == BS_AUTORADIOBUTTON) {
        SendMessageA(next, BM_CLICK, 0, 0);
    }
}

// Alt and a letter, or the letter alone where the focus takes no
// characters: the item whose text names it. A static text hands over to
// the next item that takes the focus.
bool Mnemonic(HWND dialog, char letter) {
    // Raised to a capital before the comparison, so 's' and 'S' look for the same item.
    if (letter >= 'a' && letter <= 'z') {
        letter = static_cast<char>(letter - 'a' + 'A');
    }
    for (HWND at = GetWindow(dialog, GW_CHILD); at != nullptr; at = GetWindow(at, GW_HWNDNEXT)) {
        if (!IsWindowVisible(at) || !IsWindowEnabled(at)) {
            continue;
        }
        std::string text(static_cast<size_t>(GetWindowTextLengthA(at)) + 1, '\0');
        text.resize(
            static_cast<size_t>(GetWindowTextA(at, text.data(), static_cast<int>(text.size()))));
        const LRESULT code = CodeOf(at, nullptr);
        // Only statics and buttons can be named by a letter. An edit's text is its content, so an
        // ampersand in it must not count.
        if ((code & (DLGC_STATIC | DLGC_BUTTON)) == 0 || detail::MnemonicOf(text) != letter) {
            continue;
        }
        if ((code & DLGC_STATIC) != 0) {
            FocusItem(GetNextDlgTabItem(dialog, at, FALSE));
        } else if ((code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0) {
            // A push button is clicked without FocusItem, while the branch below focuses other
            // buttons before clicking them.
            SendMessageA(at, BM_CLICK, 0, 0);
        } else {
            FocusItem(at);
            SendMessageA(at, BM_CLICK, 0, 0);
        }
        // Returns without using `at` again, since a click handler may have destroyed the window.
        return true;
    }
    return false;
}

// True means the dialog used up the key; false lets the caller dispatch it to the focused item.
bool KeyDown(HWND dialog, MSG* msg, HWND focus, LRESULT code) {
    const bool shift = (GetKeyState(static_cast<int>(VK_SHIFT)) & 0x8000) != 0;
    switch (msg->wParam) {
    case VK_TAB:
        if ((code & DLGC_WANTTAB) != 0) {
            return false;
        }
        FocusItem(GetNextDlgTabItem(dialog, focus, shift ? TRUE : FALSE));
        return true;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
        if ((code & DLGC_WANTARROWS) != 0) {
            return false;
        }
        MoveInGroup(dialog, focus, msg->wParam == VK_LEFT || msg->wParam == VK_UP);
        // The arrow is used up even when there was nowhere to move.
        return true;
    case VK_RETURN:
        PressDefault(dialog, focus);
        return true;
    case VK_ESCAPE:
        Press(dialog, IDCANCEL);
        return true;
    default:
        return false;
    }
}

bool IsDialogKey(WPARAM key) {
    return key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE || key == '\t' || key == '\r' ||
           key == 0x1B;
}

} // namespace

BOOL IsDialogMessageA(HWND dialog, MSG* msg) {
    if (dialog == nullptr || msg == nullptr || !IsWithin(dialog, msg->hwnd)) {
        return FALSE;
    }
    const HWND focus = GetFocus();
    // Keys act from the focused item when it lies inside the dialog, otherwise from the window the
    // message names.
    const HWND target = IsWithin(dialog, focus) ? focus : msg->hwnd;
    const LRESULT code = CodeOf(target, msg);
    // An item asking for all keys bypasses the dialog's handling, mnemonics included.
    if ((code & DLGC_WANTALLKEYS) == 0) {
        switch (msg->message) {
        case WM_KEYDOWN:
            if (KeyDown(dialog, msg, target, code)) {
                return TRUE;
            }
            break;
        case WM_CHAR:
            // The characters of the keys the dialog took above.
            if (IsDialogKey(msg->wParam) && (code & DLGC_WANTCHARS) == 0) {
                return TRUE;
            }
            if (msg->wParam == '\t' || msg->wParam == '\r' || msg->wParam == 0x1B) {
                return TRUE;
            }
            // A bare letter is a mnemonic only if the target does not want characters: 's' typed
            // in an edit is text, but on a focused check box it looks for an item.
            if ((code & DLGC_WANTCHARS) == 0 && Mnemonic(dialog, static_cast<char>(msg->wParam))) {
                return TRUE;
            }
            break;
        case WM_SYSCHAR:
            // Alt combinations are tried as mnemonics even when the target wants characters.
            if (Mnemonic(dialog, static_cast<char>(msg->wParam))) {
                return TRUE;
            }
            break;
        default:
            break;
        }
    }
    // The message is delivered here, so a caller that gets TRUE must not dispatch it again.
    Dispatch(msg);
    return TRUE;
}

} // namespace plat
