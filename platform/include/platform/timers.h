#pragma once

// Timers of the message queue. A timer is not a queue entry: when the queue
// is read, nothing else is waiting and a timer is due, one WM_TIMER is made
// for it (wParam the id, lParam the callback), however many intervals have
// passed; the next is due at the next multiple of the interval. Time is the
// platform's clock (platform/clock.h), so the test clock drives timers, and
// a GetMessageA that waits for a timer under that clock sleeps to it.

#include "platform/windowtypes.h"

namespace plat {

inline constexpr UINT WM_TIMER = 0x0113;

// Intervals are kept within these bounds.
inline constexpr UINT USER_TIMER_MINIMUM = 0x0000000A;
inline constexpr UINT USER_TIMER_MAXIMUM = 0x7FFFFFFF;

// Called by DispatchMessageA for the WM_TIMER of a timer made with it, in
// place of the window procedure; `time` is GetTickCount () then.
using TIMERPROC = void (*)(HWND hwnd, UINT msg, uintptr_t id, DWORD time);

// With a window: the timer (window, id), replacing one of the same pair; the
// result is the id (1 for id 0). Without a window: a thread timer whose id
// is the result (`id` names an existing thread timer to replace, else a new
// id is chosen); its WM_TIMER has no window and only calls the callback.
// 0 for a window that is gone or belongs to another thread.
uintptr_t SetTimer(HWND hwnd, uintptr_t id, UINT ms, TIMERPROC callback);
// False when there is no such timer. A window's timers end with it.
BOOL KillTimer(HWND hwnd, uintptr_t id);

} // namespace plat
