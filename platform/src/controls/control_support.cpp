/*
 * Helpers the control classes and dialogs build on: they notify the parent, read style and text,
 * draw labels and fetch messages for nested loops, keeping no state of their own.
 */
#include "control_support.h"

#include "platform/gdi.h"
#include "platform/system.h"
#include "platform/windowtree.h"

namespace plat::detail {

void NotifyParent(HWND control, WORD code) {
    const HWND parent = GetParent(control);
    if (parent != nullptr) {
        SendMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code),
                     reinterpret_cast<LPARAM>(control));
    }
}

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)); }

bool HasFocus(HWND hwnd) { return hwnd != nullptr && GetFocus() == hwnd; }

void DrawControlText(HDC dc, const std::string& text, RECT rect, UINT format, bool inactive,
                     int inkIndex) {
    if (inactive) {
        // The light copy goes one pixel right and down, and the shadow copy is then drawn over it,
        // which gives the embossed look.
        RECT lit{rect.left + 1, rect.top + 1, rect.right + 1, rect.bottom + 1};
        SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
        DrawTextA(dc, text.c_str(), -1, &lit, format);
        SetTextColor(dc, GetSysColor(COLOR_BTNSHADOW));
    } else {
        SetTextColor(dc, GetSysColor(inkIndex));
    }
    DrawTextA(dc, text.c_str(), -1, &rect, format);
}

std::string TextOf(HWND hwnd) {
    // One byte more than the length, for the terminator; the string is then cut to what was
    // copied.
    std::string text(static_cast<size_t>(GetWindowTextLengthA(hwnd)) + 1, '\0');
    text.resize(
        static_cast<size_t>(GetWindowTextA(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

bool NextMessage(MSG& msg) {
    const int got = GetMessageA(&msg, nullptr, 0, 0);
    // Zero means WM_QUIT; a failure is negative and posts nothing.
    if (got == 0) {
        PostQuitMessage(static_cast<int>(msg.wParam));
    }
    return got > 0;
}

} // namespace plat::detail
