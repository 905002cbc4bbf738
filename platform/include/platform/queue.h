#pragma once

// The thread's message queue. A fetch returns, in this order: posted
// messages and translated SDL events in arrival order; WM_QUIT once
// PostQuitMessage was called; WM_PAINT for a window with an invalid region
// (again at every fetch until it is validated). Texts sent to a window's
// endpoint by other processes are delivered during a fetch as sent
// WM_COPYDATA messages.

#include "platform/windowtypes.h"

namespace plat {

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

inline constexpr UINT PM_NOREMOVE = 0x0000;
inline constexpr UINT PM_REMOVE = 0x0001;

// 1 with a message, 0 for WM_QUIT (wParam = the exit code), -1 on failure.
// Waits when nothing is there.
int GetMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax);
// Never waits.
BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags);
LRESULT DispatchMessageA(const MSG* msg);
// Characters come from the text input already, so this adds nothing.
BOOL TranslateMessage(const MSG* msg);
// The keyboard of dialogs (platform/dialog.h): true when the message was
// for the dialog or one of its items and has been handled or dispatched.
BOOL IsDialogMessageA(HWND dialog, MSG* msg);
// A null window posts a thread message.
BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
// `show` is called once, with `renderer`, before GetMessageA next waits: a
// renderer that holds back its newest frame until the next one comes shows
// it there, so that a program waiting for input shows what it drew. A null
// `show` forgets the one set for `renderer`.
void ShowBeforeWaiting(void (*show)(void* renderer), void* renderer);

} // namespace plat
