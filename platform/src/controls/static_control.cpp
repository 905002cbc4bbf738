// The "Static" class: text, left, centred or right, broken between words.

#include "control_support.h"
#include "platform/gdi.h"
#include "platform/system.h"
#include "platform/windowstate.h"
#include "platform/windowtree.h"

#include <string>

namespace plat::detail {
namespace {

// Each format breaks words. The type bits pick the alignment, and types other than centre and
// right fall through to left. SS_NOPREFIX lies outside SS_TYPEMASK, so it is tested separately.
UINT FormatOf(DWORD style) {
    UINT format = DT_WORDBREAK;
    switch (style & SS_TYPEMASK) {
    case SS_CENTER:
        format |= DT_CENTER;
        break;
    case SS_RIGHT:
        format |= DT_RIGHT;
        break;
    default:
        break;
    }
    return format | ((style & SS_NOPREFIX) != 0 ? DT_NOPREFIX : 0);
}

void Paint(HWND hwnd) {
    PAINTSTRUCT paint{};
    const HDC dc = BeginPaint(hwnd, &paint);
    RECT rect{};
    GetClientRect(hwnd, &rect);
    FillRect(dc, &rect, GetSysColorBrush(COLOR_BTNFACE));
    // GetWindowTextA also writes a terminator, so the buffer has one byte more than the length;
    // the resize to the count copied drops it. "OK" takes 3 bytes, then shrinks to 2.
    std::string text(static_cast<size_t>(GetWindowTextLengthA(hwnd)) + 1, '\0');
    text.resize(
        static_cast<size_t>(GetWindowTextA(hwnd, text.data(), static_cast<int>(text.size()))));
    const UINT format = FormatOf(StyleOf(hwnd));
    SetBkMode(dc, TRANSPARENT);
    if (IsWindowEnabled(hwnd) == FALSE) {
        // Disabled text is drawn twice: a highlight one pixel right and down, then grey over it.
        // The transparent background mode keeps the second pass from wiping out the first.
        RECT lit{rect.left + 1, rect.top + 1, rect.right + 1, rect.bottom + 1};
        SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
        DrawTextA(dc, text.c_str(), -1, &lit, format);
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    } else {
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    }
    DrawTextA(dc, text.c_str(), -1, &rect, format);
    EndPaint(hwnd, &paint);
}

} // namespace

LRESULT StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_ERASEBKGND:
        // Paint fills the whole client area itself, so erasing first would only flicker.
        return 1;
    case WM_PAINT:
        Paint(hwnd);
        return 0;
    case WM_SETTEXT:
    case WM_ENABLE: {
        // The default handling goes first, so that the repaint sees the new text or enabled state.
        const LRESULT result = DefWindowProcA(hwnd, msg, wParam, lParam);
        InvalidateRect(hwnd, nullptr, FALSE);
        return result;
    }
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_NCHITTEST:
        // Only a static that notifies takes the mouse.
        return HTTRANSPARENT;
    default:
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

} // namespace plat::detail
