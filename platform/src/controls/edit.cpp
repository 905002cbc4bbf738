// The "Edit" class: one line of text with a selection, the caret, the
// clipboard, and the styles that limit what can be typed.

#include "control_support.h"
#include "platform/clipboard.h"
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

namespace plat::detail {
namespace {

// Implements a single-line edit box on a fixed-width font, where one byte of text is one cell on
// screen. EditMessage routes each window message to a helper that works on the window's EditState.
// Insertions and deletions go through Replace, which applies the limits, while WM_CREATE and
// WM_SETTEXT set the text directly. Caret moves, selections and edits end in Changed, which
// scrolls, places the caret, asks for a repaint and, for edits, tells the parent. Style bits are
// read from the window each time, so a style change takes effect at once.
constexpr size_t kDefaultLimit = 30000;
constexpr size_t kLargestLimit = 0x7FFFFFFE;
// The text starts this far from the left edge.
constexpr LONG kMargin = 1;
constexpr WORD kSetFocus = 0x0100;
constexpr WORD kKillFocus = 0x0200;

// `anchor`, `caret` and `first` are byte offsets that must stay within 0 to text.size(); painting
// and replacing index the text with them unchecked. The anchor may lie on either side of the
// caret, so code that needs an ordered range uses SelectionStart and SelectionEnd.
struct EditState : ControlStateBase {
    std::string text;
    size_t anchor = 0; // the selection runs from here to the caret
    size_t caret = 0;
    size_t first = 0; // the first character shown
    // Bounds what Replace puts in, not text set by WM_CREATE or WM_SETTEXT, so the text can be
    // longer than this.
    size_t limit = kDefaultLimit;
    // True while a drag started by a button press in this control is extending the selection.
    bool tracking = false;

    size_t SelectionStart() const { return std::min(anchor, caret); }
    size_t SelectionEnd() const { return std::max(anchor, caret); }
    bool HasSelection() const { return anchor != caret; }
};

DWORD Style(HWND hwnd) { return StyleOf(hwnd); }
bool Password(HWND hwnd) { return (Style(hwnd) & ES_PASSWORD) != 0; }
bool ReadOnly(HWND hwnd) { return (Style(hwnd) & ES_READONLY) != 0; }

// The high bit of the key state says the key is down; the low bit is only the toggle.
bool Held(WPARAM key) { return (GetKeyState(static_cast<int>(key)) & 0x8000) != 0; }

LONG ClientWidth(HWND hwnd) {
    RECT rect{};
    GetClientRect(hwnd, &rect);
    return rect.right;
}

// Whole characters that fit beside the margins.
size_t Visible(HWND hwnd) {
    // A partly visible cell does not count. With cells 8 wide, a client width of 100 gives (100 -
    // 2) / 8 = 12. A control narrower than its margins gives 0, not a negative number turned into
    // a huge size_t.
    return static_cast<size_t>(
        std::max<LONG>((ClientWidth(hwnd) - 2 * kMargin) / kFontCellWidth, 0));
}

LONG TextTop(HWND hwnd) {
    RECT rect{};
    GetClientRect(hwnd, &rect);
    return std::max<LONG>((rect.bottom - kFontCellHeight) / 2, 0);
}

// Latin-1 letters change case as the styles ask; the rest stays.
unsigned char CaseOf(HWND hwnd, unsigned char c) {
    // 0xF7 and 0xD7 are the division and multiplication signs, not letters. 0xDF and 0xFF are left
    // out because Latin-1 has no capital for them 0x20 below. For example, 0xE9 becomes 0xC9 with
    // ES_UPPERCASE.
    const bool lower = (c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7);
    const bool upper = (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7);
    if ((Style(hwnd) & ES_UPPERCASE) != 0 && lower) {
        return static_cast<unsigned char>(c - 0x20);
    }
    if ((Style(hwnd) & ES_LOWERCASE) != 0 && upper) {
        return static_cast<unsigned char>(c + 0x20);
    }
    return c;
}

void ShowCaretAt(HWND hwnd, const EditState& state) {
    // Without the focus the caret may belong to another window, so it is left alone. The
    // subtraction below needs `first` at or before the caret, which Scroll sees to.
    if (HasFocus(hwnd)) {
        SetCaretPos(kMargin + static_cast<int>(state.caret - state.first) * kFontCellWidth,
                    TextTop(hwnd));
    }
}

// Keeps the caret in sight: scrolled along with ES_AUTOHSCROLL.
void Scroll(HWND hwnd, EditState& state) {
    const size_t visible = Visible(hwnd);
    if ((Style(hwnd) & ES_AUTOHSCROLL) == 0) {
        state.first = 0;
    } else if (state.caret < state.first) {
        state.first = state.caret;
    } else if (state.caret > state.first + visible) {
        // The caret may stand just after the last whole cell. With 10 cells shown from 0, a caret
        // at 10 does not scroll, and one at 15 makes 5 the first character.
        state.first = state.caret - visible;
    }
    state.first = std::min(state.first, state.text.size());
}

void Changed(HWND hwnd, EditState& state, bool notify) {
    // Scrolling must come first, because the caret's place on screen is measured from `first`.
    Scroll(hwnd, state);
    ShowCaretAt(hwnd, state);
    // No erase is needed, since Paint fills the whole client area itself.
    InvalidateRect(hwnd, nullptr, FALSE);
    if (notify) {
        NotifyParent(hwnd, EN_CHANGE);
    }
}

void Paint(HWND hwnd, const EditState& state) {
    PAINTSTRUCT paint{};
    const HDC dc = BeginPaint(hwnd, &paint);
    RECT rect{};
    GetClientRect(hwnd, &rect);
    const bool inactive = IsWindowEnabled(hwnd) == FALSE;
    FillRect(dc, &rect,
             GetSysColorBrush(inactive || ReadOnly(hwnd) ? COLOR_BTNFACE : COLOR_WINDOW));
    // The mask has the same length as the text, so the offsets for scrolling and selection fit
    // both.
    const std::string shown = Password(hwnd) ? std::string(state.text.size(), '*') : state.text;
    const LONG top = TextTop(hwnd);
    // Draws characters `from` to `to`, leaving out those scrolled off to the left. With `first` at
    // 5, a run from 3 to 8 draws characters 5 to 7 starting at the margin. A negative `paper`
    // keeps the background already filled.
    const auto run = [&](size_t from, size_t to, int ink, int paper) {
        if (to <= from || to <= state.first) {
            return;
        }
        from = std::max(from, state.first);
        RECT cell{kMargin + static_cast<LONG>(from - state.first) * kFontCellWidth, top,
                  kMargin + static_cast<LONG>(to - state.first) * kFontCellWidth,
                  top + kFontCellHeight};
        cell.right = std::min(cell.right, rect.right - kMargin);
        if (paper >= 0) {
            FillRect(dc, &cell, GetSysColorBrush(paper));
        }
        SetTextColor(dc, GetSysColor(ink));
        // DT_NOPREFIX makes an ampersand in the text show as itself rather than underline the next
        // letter.
        DrawTextA(dc, shown.c_str() + from, static_cast<int>(to - from), &cell,
                  DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
    };
    SetBkMode(dc, TRANSPARENT);
    const int ink = inactive ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT;
    // The selection is shown only while the control has the focus. The text is then drawn as up to
    // three runs: before, inside and after the selection.
    if (HasFocus(hwnd) && state.HasSelection()) {
        run(0, state.SelectionStart(), ink, -1);
        run(state.SelectionStart(), state.SelectionEnd(), COLOR_HIGHLIGHTTEXT, COLOR_HIGHLIGHT);
        run(state.SelectionEnd(), shown.size(), ink, -1);
    } else {
        run(0, shown.size(), ink, -1);
    }
    EndPaint(hwnd, &paint);
}

// Puts `typed` in place of the selection, as far as the limit and the
// width allow; false when nothing of it fitted.
bool Replace(HWND hwnd, EditState& state, std::string typed, bool notify) {
    const size_t start = state.SelectionStart();
    // What remains once the selection is gone, so selected characters free room for new ones. With
    // 10 characters, 4 of them selected, and a limit of 8, 6 are kept and there is room for 2.
    const size_t kept = state.text.size() - (state.SelectionEnd() - start);
    // The text may already exceed the limit, and the comparison keeps the unsigned difference from
    // wrapping.
    size_t room = state.limit > kept ? state.limit - kept : 0;
    // Without ES_AUTOHSCROLL the text cannot scroll, so it must also fit in the visible cells.
    if ((Style(hwnd) & ES_AUTOHSCROLL) == 0) {
        room = std::min(room, Visible(hwnd) > kept ? Visible(hwnd) - kept : 0);
    }
    const bool cut = typed.size() > room;
    typed.resize(std::min(typed.size(), room));
    // Empty input with a selection goes on and deletes it, which is how Backspace, Delete and cut
    // work. Without a selection nothing would change, so no EN_CHANGE is sent.
    if (typed.empty() && !state.HasSelection()) {
        if (cut) {
            NotifyParent(hwnd, EN_MAXTEXT);
        }
        return false;
    }
    state.text.replace(start, state.SelectionEnd() - start, typed);
    // The caret ends up after the inserted text with nothing selected. This must precede Changed,
    // which scrolls to the caret.
    state.anchor = state.caret = start + typed.size();
    Changed(hwnd, state, notify);
    if (cut) {
        NotifyParent(hwnd, EN_MAXTEXT);
    }
    return true;
}

void Type(HWND hwnd, EditState& state, unsigned char c) {
    if (ReadOnly(hwnd)) {
        return;
    }
    if (c == '\b') {
        if (!state.HasSelection() && state.caret > 0) {
            // Backspace with no selection selects the character before the caret, then removes it
            // like any other selection.
            state.anchor = state.caret - 1;
        }
        if (state.HasSelection()) {
            Replace(hwnd, state, "", true);
        }
        return;
    }
    // Control characters are dropped. Ctrl+C, for example, also arrives as the character 0x03,
    // though KeyDown has already done the copying.
    if (c < 0x20 || c == 0x7F || ((Style(hwnd) & ES_NUMBER) != 0 && (c < '0' || c > '9'))) {
        return;
    }
    Replace(hwnd, state, std::string(1, static_cast<char>(CaseOf(hwnd, c))), true);
}

void Copy(HWND hwnd, const EditState& state) {
    // With nothing selected the clipboard keeps its content, and text from a password field is not
    // put there.
    if (state.HasSelection() && !Password(hwnd)) {
        SetClipboardTextLatin1(
            state.text.substr(state.SelectionStart(), state.SelectionEnd() - state.SelectionStart())
                .c_str());
    }
}

void Paste(HWND hwnd, EditState& state) {
    std::string pasted;
    if (ReadOnly(hwnd) || !GetClipboardTextLatin1(pasted)) {
        return;
    }
    // One line: the text stops at the first line break.
    pasted = pasted.substr(0, pasted.find_first_of("\r\n"));
    std::string accepted;
    // Unfit characters are skipped one by one rather than failing the whole paste: with ES_NUMBER,
    // "12a3" goes in as "123".
    for (const char c : pasted) {
        const auto code = static_cast<unsigned char>(c);
        if (code >= 0x20 && code != 0x7F &&
            ((Style(hwnd) & ES_NUMBER) == 0 || (code >= '0' && code <= '9'))) {
            accepted += static_cast<char>(CaseOf(hwnd, code));
        }
    }
    Replace(hwnd, state, accepted, true);
}

void MoveCaret(HWND hwnd, EditState& state, size_t to, bool extend) {
    // The clamp lets callers pass a position past the end, as the Right key does with caret + 1.
    state.caret = std::min(to, state.text.size());
    // Extending leaves the anchor where it is, so the selection grows or shrinks around it.
    if (!extend) {
        state.anchor = state.caret;
    }
    Changed(hwnd, state, false);
}

void KeyDown(HWND hwnd, EditState& state, WPARAM key) {
    const bool shift = Held(VK_SHIFT);
    const bool ctrl = Held(VK_CONTROL);
    switch (key) {
    case VK_LEFT:
        // Without Shift, Left on a selection only collapses it to its start; otherwise the caret
        // moves one character and stops at 0. Right mirrors this at the other end.
        MoveCaret(hwnd, state,
                  !shift && state.HasSelection() ? state.SelectionStart()
                                                 : (state.caret > 0 ? state.caret - 1 : 0),
                  shift);
        break;
    case VK_RIGHT:
        MoveCaret(hwnd, state,
                  !shift && state.HasSelection() ? state.SelectionEnd() : state.caret + 1, shift);
        break;
    case VK_HOME:
        MoveCaret(hwnd, state, 0, shift);
        break;
    case VK_END:
        MoveCaret(hwnd, state, state.text.size(), shift);
        break;
    case VK_DELETE:
        // Shift+Delete works as a cut: the selection is copied before the code below removes it.
        if (shift) {
            Copy(hwnd, state);
        }
        if (!ReadOnly(hwnd)) {
            if (!state.HasSelection() && state.caret < state.text.size()) {
                // With no selection, the character after the caret is selected so that Replace can
                // remove it.
                state.anchor = state.caret + 1;
            }
            if (state.HasSelection()) {
                Replace(hwnd, state, "", true);
            }
        }
        break;
    case VK_INSERT:
        if (ctrl) {
            Copy(hwnd, state);
        } else if (shift) {
            Paste(hwnd, state);
        }
        break;
    case 'A':
    case 'C':
    case 'V':
    case 'X':
        // Without Ctrl these keys are ordinary letters, which reach Type as WM_CHAR.
        if (!ctrl) {
            break;
        }
        if (key == 'A') {
            state.anchor = 0;
            MoveCaret(hwnd, state, state.text.size(), true);
        } else if (key == 'V') {
            Paste(hwnd, state);
        } else {
            Copy(hwnd, state);
            // Ctrl+X leaves a password alone: Copy refuses it, so deleting would lose the text.
            if (key == 'X' && !ReadOnly(hwnd) && !Password(hwnd) && state.HasSelection()) {
                Replace(hwnd, state, "", true);
            }
        }
        break;
    default:
        break;
    }
}

size_t IndexAt(const EditState& state, LPARAM lParam) {
    // Half a cell is added so a click goes to the nearest gap between characters. With cells 8
    // wide, x = 4 gives 7 / 8 = 0 and x = 6 gives 9 / 8 = 1, counted from `first`.
    const int x = GET_X_LPARAM(lParam) - kMargin + kFontCellWidth / 2;
    // Left of the text the result is one character before `first`, so dragging out that way
    // scrolls back a step per mouse move. Plain division would round small negative values to 0.
    const long long index = static_cast<long long>(state.first) + (x < 0 ? -1 : x / kFontCellWidth);
    return static_cast<size_t>(
        std::clamp<long long>(index, 0, static_cast<long long>(state.text.size())));
}

void SelectWord(HWND hwnd, EditState& state, size_t at) {
    size_t start = at;
    size_t end = at;
    // Only spaces separate words. In "one two", position 5 widens to 4 through 7 and selects
    // "two".
    while (start > 0 && state.text[start - 1] != ' ') {
        --start;
    }
    while (end < state.text.size() && state.text[end] != ' ') {
        ++end;
    }
    state.anchor = start;
    MoveCaret(hwnd, state, end, true);
}

void SetSelection(HWND hwnd, EditState& state, WPARAM wParam, LPARAM lParam) {
    const auto start = static_cast<intptr_t>(wParam);
    const auto end = static_cast<intptr_t>(lParam);
    // A start of -1 drops the selection and keeps the caret; an end below 0 means the end of the
    // text, so 0 and -1 select everything. A start beyond the end is allowed: 5 and 2 put the
    // anchor at 5 and the caret at 2.
    if (start == -1) {
        state.anchor = state.caret; // no selection
    } else {
        const size_t size = state.text.size();
        state.anchor = std::min(static_cast<size_t>(std::max<intptr_t>(start, 0)), size);
        state.caret = end < 0 ? size : std::min(static_cast<size_t>(end), size);
    }
    Changed(hwnd, state, false);
}

LRESULT CopyText(const EditState& state, WPARAM size, LPARAM buffer) {
    if (size == 0 || buffer == 0) {
        return 0;
    }
    // `size` includes the terminator, so a buffer of 5 receives at most 4 characters. The zero
    // check above keeps size - 1 from wrapping.
    const size_t count = std::min<size_t>(state.text.size(), size - 1);
    std::memcpy(reinterpret_cast<char*>(buffer), state.text.data(), count);
    reinterpret_cast<char*>(buffer)[count] = '\0';
    return static_cast<LRESULT>(count);
}

LRESULT Mouse(HWND hwnd, EditState& state, UINT msg, LPARAM lParam) {
    switch (msg) {
    case WM_LBUTTONDOWN:
        SetFocus(hwnd);
        // Capture keeps moves and the button release coming here when the pointer leaves the
        // control.
        SetCapture(hwnd);
        state.tracking = true;
        MoveCaret(hwnd, state, IndexAt(state, lParam), Held(VK_SHIFT));
        return 0;
    case WM_LBUTTONDBLCLK:
        SelectWord(hwnd, state, IndexAt(state, lParam));
        return 0;
    case WM_MOUSEMOVE:
        if (state.tracking) {
            MoveCaret(hwnd, state, IndexAt(state, lParam), true);
        }
        return 0;
    default: // WM_LBUTTONUP
        if (state.tracking) {
            // Cleared before the release, because losing the capture brings WM_CAPTURECHANGED,
            // which ends tracking too.
            state.tracking = false;
            ReleaseCapture();
        }
        return 0;
    }
}

LRESULT Focus(HWND hwnd, EditState& state, UINT msg) {
    if (msg == WM_SETFOCUS) {
        // The caret exists only while the control has the focus. A new caret starts hidden, so it
        // is placed first and then shown.
        CreateCaret(hwnd, nullptr, 1, kFontCellHeight);
        ShowCaretAt(hwnd, state);
        ShowCaret(hwnd);
        NotifyParent(hwnd, kSetFocus);
    } else {
        state.tracking = false;
        DestroyCaret();
        NotifyParent(hwnd, kKillFocus);
    }
    // The selection is painted only with the focus, so both gaining and losing it need a repaint.
    InvalidateRect(hwnd, nullptr, FALSE);
    return 0;
}

LRESULT EditMessage(HWND hwnd, EditState& state, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_CREATE: {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        state.text = create != nullptr && create->lpszName != nullptr ? create->lpszName : "";
        return 0;
    }
    case WM_ERASEBKGND:
        // Reports the background as erased; Paint fills it, which avoids a flash between the two.
        return 1;
    case WM_PAINT:
        Paint(hwnd, state);
        return 0;
    case WM_SETTEXT:
        state.text = lParam != 0 ? reinterpret_cast<const char*>(lParam) : "";
        // The old offsets may lie beyond the new text, so they are reset before Changed uses them.
        state.anchor = state.caret = state.first = 0;
        Changed(hwnd, state, true);
        return TRUE;
    case WM_GETTEXT:
        return CopyText(state, wParam, lParam);
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(state.text.size());
    case WM_CHAR:
        Type(hwnd, state, static_cast<unsigned char>(wParam));
        return 0;
    case WM_KEYDOWN:
        KeyDown(hwnd, state, wParam);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
        return Mouse(hwnd, state, msg, lParam);
    case WM_CAPTURECHANGED:
        state.tracking = false;
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        return Focus(hwnd, state, msg);
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_GETDLGCODE:
        // These answers make IsDialogMessageA leave arrows and characters to the edit, and make
        // the dialog select all its text on Tab. DLGC_WANTTAB is absent, so Tab still moves the
        // focus.
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_CUT:
        Copy(hwnd, state);
        if (!ReadOnly(hwnd) && state.HasSelection()) {
            Replace(hwnd, state, "", true);
        }
        return 0;
    case WM_COPY:
        Copy(hwnd, state);
        return 0;
    case WM_PASTE:
        Paste(hwnd, state);
        return 0;
    case WM_CLEAR:
        if (!ReadOnly(hwnd) && state.HasSelection()) {
            Replace(hwnd, state, "", true);
        }
        return 0;
    case EM_GETSEL: {
        const auto start = static_cast<DWORD>(state.SelectionStart());
        const auto end = static_cast<DWORD>(state.SelectionEnd());
        if (wParam != 0) {
            *reinterpret_cast<DWORD*>(wParam) = start;
        }
        if (lParam != 0) {
            *reinterpret_cast<DWORD*>(lParam) = end;
        }
        // The packed result has 16 bits for each end: 2 to 5 gives low word 2 and high word 5.
        // Larger offsets return -1 and can be had only through the pointers.
        return start > 0xFFFF || end > 0xFFFF ? -1 : MAKELPARAM(start, end);
    }
    case EM_SETSEL:
        SetSelection(hwnd, state, wParam, lParam);
        return 0;
    case EM_REPLACESEL:
        // ES_READONLY is not checked here: it blocks the user's edits, while the program can still
        // replace text.
        Replace(hwnd, state, lParam != 0 ? reinterpret_cast<const char*>(lParam) : "", true);
        return 0;
    case EM_LIMITTEXT:
        // Zero asks for the largest limit. Text already longer than the new limit is not cut.
        state.limit = wParam == 0 ? kLargestLimit : std::min<size_t>(wParam, kLargestLimit);
        return 0;
    case EM_GETLIMITTEXT:
        return static_cast<LRESULT>(state.limit);
    case EM_SETREADONLY:
        // The style bit is the only record of the read-only state, so changing it is enough for
        // later key and paste handling. The repaint below brings the matching background.
        SetWindowLongA(hwnd, GWL_STYLE,
                       static_cast<LONG>(wParam != 0 ? Style(hwnd) | ES_READONLY
                                                     : Style(hwnd) & ~ES_READONLY));
        InvalidateRect(hwnd, nullptr, FALSE);
        return TRUE;
    default:
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

} // namespace

LRESULT EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return ControlProc<EditState, EditMessage>(hwnd, msg, wParam, lParam);
}

} // namespace plat::detail
