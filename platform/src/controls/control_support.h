#pragma once

// What the control classes and the dialog manager share: the system's
// window procedures, each control's own state, and telling the parent.

#include "platform/controls.h"
#include "platform/queue.h"
#include "platform/window.h"
#include "windows/window_store.h"

#include <memory>
#include <string>

namespace plat::detail {

// The window procedures of the system's classes.
LRESULT ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT ListBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT DialogClassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT PopupMenuProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// The state a control of one class keeps, made on first use and gone with
// the window; null for a window that is gone. Shared, so a message that
// destroys its window still finds it.
template <class State> std::shared_ptr<State> ControlState(HWND hwnd) {
    const WindowPtr window = FindWindowRecord(hwnd);
    if (window == nullptr) {
        return nullptr;
    }
    auto state = std::dynamic_pointer_cast<State>(window->extras.control);
    if (state == nullptr) {
        state = std::make_shared<State>();
        window->extras.control = state;
    }
    return state;
}

// The class procedure of a control whose messages `Handle` takes with the
// control's state.
template <class State, LRESULT (*Handle)(HWND, State&, UINT, WPARAM, LPARAM)>
LRESULT ControlProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    const std::shared_ptr<State> state = ControlState<State>(hwnd);
    return state != nullptr ? Handle(hwnd, *state, msg, wParam, lParam)
                            : DefWindowProcA(hwnd, msg, wParam, lParam);
}

// A control's text in the button text colour, or grayed (embossed) for an
// inactive control.
void DrawControlText(HDC dc, const std::string& text, RECT rect, UINT format, bool inactive,
                     int inkIndex);
// The window's text.
std::string TextOf(HWND hwnd);

// Reads the next message for a loop inside the program's own (a modal
// dialog, the menus, a held scroll bar); false when the queue fails, and at
// WM_QUIT, which is posted again for the loop outside.
bool NextMessage(MSG& msg);

// WM_COMMAND to the parent: the control's id and `code`, and the control.
void NotifyParent(HWND control, WORD code);

// The control's style bits.
DWORD StyleOf(HWND hwnd);

// Forgets every dialog (between tests; dialog.cpp).
void ResetDialogs();

// Whether the window has the focus (platform/focus.h's GetFocus).
bool HasFocus(HWND hwnd);

} // namespace plat::detail
