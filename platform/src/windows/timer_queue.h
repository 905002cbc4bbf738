#pragma once

// What the message queue asks of the timers (timers.cpp).

#include "platform/queue.h"

#include <optional>

namespace plat::detail {

// The WM_TIMER of the first due timer that passes the filter (window and
// message range as in PeekMessageA); with `remove` its next run is
// scheduled. False when none is due.
bool TakeDueTimer(MSG* out, HWND hwnd, UINT filterMin, UINT filterMax, bool remove);
// Milliseconds until the next timer that passes the filter is due, 0 when
// one is; nothing without such timers.
std::optional<DWORD> UntilNextTimer(HWND hwnd, UINT filterMin, UINT filterMax);
// Whether `msg` is the WM_TIMER of a live timer made with its callback.
bool IsTimerCallback(const MSG& msg);
// Forgets every timer (between tests).
void ResetTimers();

} // namespace plat::detail
