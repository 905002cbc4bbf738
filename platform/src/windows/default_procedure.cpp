/*
 * Gives the default answer to messages a program's window procedure passes on. DefWindowProcA
 * finds the window's record and switches on the message: titles, background and cursor are served
 * by the small helpers here from fields of that record, while icons, hit tests and whatever
 * remains go to the frame and icon code. The results follow the Win32 meaning of each message, so
 * senders can act on them.
 */
#include "geometry.h"
#include "non_client.h"
#include "platform/cursor.h"
#include "platform/focus.h"
#include "platform/gdi.h"
#include "platform/window.h"
#include "platform/windowtree.h"
#include "system/text_codec.h"
#include "system/window_table.h"
#include "window_icon.h"
#include "window_store.h"

#include <algorithm>
#include <cstring>

namespace plat {
namespace {

LRESULT EraseBackground(const detail::WindowRecord& window, WPARAM wParam) {
    // Without a class brush the result is 0, which tells the sender that the background has not
    // been erased.
    if (window.background == nullptr) {
        return 0;
    }
    const RECT client{0, 0, window.client.cx, window.client.cy};
    return FillRect(reinterpret_cast<HDC>(wParam), &client, window.background) != 0 ? 1 : 0;
}

LRESULT SetClassCursor(const detail::WindowRecord& window, LPARAM lParam) {
    // The low word is the hit-test code. Over the frame, or without a class cursor, FALSE says
    // that no cursor was set.
    if (LOWORD(lParam) != HTCLIENT || window.cursor == nullptr) {
        return FALSE;
    }
    SetCursor(window.cursor);
    return TRUE;
}

LRESULT SetTitle(detail::WindowRecord& window, LPARAM lParam) {
    // Null text counts as an empty title. The record keeps the Latin-1 bytes, and SDL below gets
    // them as UTF-8.
    window.title = lParam != 0 ? reinterpret_cast<const char*>(lParam) : "";
    detail::RetitleWindow(window.handle, window.title);
    if (window.sdl != nullptr) {
        SDL_SetWindowTitle(window.sdl, detail::Utf8FromLatin1(window.title).c_str());
    }
    return TRUE;
}

// At most size - 1 characters and the terminator; the count copied.
LRESULT CopyTitle(const detail::WindowRecord& window, WPARAM size, LPARAM lParam) {
    // Also guards the subtraction below, since 0 - 1 would wrap to a huge unsigned count.
    if (size == 0 || lParam == 0) {
        return 0;
    }
    // The title "Editor" with size 4 copies "Edi" and a terminator, and returns 3.
    const size_t count = std::min<size_t>(window.title.size(), size - 1);
    char* buffer = reinterpret_cast<char*>(lParam);
    std::memcpy(buffer, window.title.data(), count);
    buffer[count] = '\0';
    return static_cast<LRESULT>(count);
}

} // namespace

LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    const detail::WindowPtr window = detail::FindWindowRecord(hwnd);
    if (window == nullptr) {
        return 0;
    }
    switch (msg) {
    case WM_NCCREATE:
        // FALSE here would make creating the window fail.
        return TRUE;
    case WM_ACTIVATE:
        // A stale posted activation must not take the focus back.
        if (LOWORD(wParam) != WA_INACTIVE && !window->minimized && GetActiveWindow() == hwnd) {
            SetFocus(hwnd);
        }
        return 0;
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_PAINT: {
        // Erases the background with the class's brush, as BeginPaint does.
        PAINTSTRUCT paint{};
        // The pair also validates the window; without it the area would stay invalid and WM_PAINT
        // would keep coming.
        BeginPaint(hwnd, &paint);
        EndPaint(hwnd, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        return EraseBackground(*window, wParam);
    case WM_NCHITTEST:
        return detail::HitTestFrame(*window, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_SETCURSOR:
        return SetClassCursor(*window, lParam);
    case WM_SETTEXT:
        return SetTitle(*window, lParam);
    case WM_GETTEXT:
        return CopyTitle(*window, wParam, lParam);
    case WM_GETTEXTLENGTH:
        // Leaves out the terminator, so a buffer for WM_GETTEXT needs one more than this.
        return static_cast<LRESULT>(window->title.size());
    case WM_SETICON:
        return detail::SetIconMessage(*window, wParam, reinterpret_cast<HICON>(lParam));
    case WM_GETICON:
        return detail::GetIconMessage(*window, wParam);
    default: {
        // The answer for a message that FrameDefault gives no result to.
        LRESULT result = 0;
        detail::FrameDefault(hwnd, msg, wParam, lParam, result);
        return result;
    }
    }
}

LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // A null procedure answers 0 instead of being called.
    return proc != nullptr ? proc(hwnd, msg, wParam, lParam) : 0;
}

} // namespace plat
