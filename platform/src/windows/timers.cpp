/*
 * Keeps the timers in one list and makes their WM_TIMER messages on demand: nothing runs in the
 * background, a timer fires when the message queue asks TakeDueTimer. UntilNextTimer tells the
 * queue how long it may wait. SetTimer and KillTimer edit the list, in which window and id
 * together name a timer.
 */
#include "platform/timers.h"

#include "platform/clock.h"
#include "platform/window.h"
#include "system/outcome.h"
#include "timer_queue.h"
#include "window_store.h"

#include <algorithm>
#include <vector>

namespace plat {
namespace {

struct Timer {
    HWND hwnd;
    uintptr_t id;
    DWORD interval;
    TIMERPROC callback;
    DWORD due; // on timeGetTime, which wraps: compared by difference
};

struct Timers {
    // In the order they were set, which is the order due timers are served.
    std::vector<Timer> all;
    uintptr_t nextThreadId = 1;
};

Timers& TheTimers() {
    // Never deleted, so the list stays usable while static objects are destroyed at exit.
    static auto* timers = new Timers;
    return *timers;
}

// A window filter passes that window's timers only.
bool Passes(const Timer& timer, HWND hwnd) { return hwnd == nullptr || timer.hwnd == hwnd; }

// The signed difference survives the wrap: due at 5, a clock of 0xFFFFFFFB gives -10, not yet due,
// and a clock of 7 gives 2, due.
bool IsDue(const Timer& timer, DWORD now) { return static_cast<int32_t>(now - timer.due) >= 0; }

// A window's timers end with it.
void DropTimersOfGoneWindows() {
    // Timers without a window are kept.
    std::erase_if(TheTimers().all, [](const Timer& timer) {
        return timer.hwnd != nullptr && detail::FindWindowRecord(timer.hwnd) == nullptr;
    });
}

std::vector<Timer>::iterator Find(HWND hwnd, uintptr_t id) {
    std::vector<Timer>& all = TheTimers().all;
    return std::find_if(all.begin(), all.end(),
                        [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
}

// Skips ids still held by a timer without a window, and 0, which SetTimer returns for failure.
uintptr_t FreeThreadTimerId() {
    Timers& timers = TheTimers();
    while (timers.nextThreadId == 0 || Find(nullptr, timers.nextThreadId) != timers.all.end()) {
        ++timers.nextThreadId;
    }
    return timers.nextThreadId++;
}

bool InRange(UINT msg, UINT filterMin, UINT filterMax) {
    return (filterMin == 0 && filterMax == 0) || (msg >= filterMin && msg <= filterMax);
}

// The first run after `now` on the timer's own beat: a program that reads
// its queue late gets one message, not one per interval missed.
void Reschedule(Timer& timer, DWORD now) {
    // Due at 100 with an interval of 30 and read at 175: 75 late, 75 / 30 + 1 = 3 beats, next due
    // at 190. The timer must be due already, or `late` wraps; SetTimer's lower limit keeps the
    // divisor from being 0.
    const DWORD late = now - timer.due;
    timer.due += (late / timer.interval + 1) * timer.interval;
}

} // namespace

namespace detail {

bool TakeDueTimer(MSG* out, HWND hwnd, UINT filterMin, UINT filterMax, bool remove) {
    if (!InRange(WM_TIMER, filterMin, filterMax)) {
        return false;
    }
    DropTimersOfGoneWindows();
    const DWORD now = timeGetTime();
    for (Timer& timer : TheTimers().all) {
        // List order decides among several due timers, even when a later one has been due longer.
        // Without `remove` the timer stays due and the next call finds it again.
        if (Passes(timer, hwnd) && IsDue(timer, now)) {
            *out = {timer.hwnd, WM_TIMER, timer.id, reinterpret_cast<LPARAM>(timer.callback)};
            if (remove) {
                Reschedule(timer, now);
            }
            return true;
        }
    }
    return false;
}

std::optional<DWORD> UntilNextTimer(HWND hwnd, UINT filterMin, UINT filterMax) {
    if (!InRange(WM_TIMER, filterMin, filterMax)) {
        return std::nullopt;
    }
    DropTimersOfGoneWindows();
    const DWORD now = timeGetTime();
    std::optional<DWORD> soonest;
    for (const Timer& timer : TheTimers().all) {
        if (Passes(timer, hwnd)) {
            // For a due timer the subtraction could wrap to a huge wait, hence the 0.
            const DWORD left = IsDue(timer, now) ? 0 : timer.due - now;
            soonest = std::min(soonest.value_or(left), left);
        }
    }
    return soonest;
}

bool IsTimerCallback(const MSG& msg) {
    // A message taken before its timer was killed or given another callback no longer matches.
    const auto found = Find(msg.hwnd, msg.wParam);
    return msg.message == WM_TIMER && msg.lParam != 0 && found != TheTimers().all.end() &&
           reinterpret_cast<LPARAM>(found->callback) == msg.lParam;
}

void ResetTimers() { TheTimers() = {}; }

} // namespace detail

uintptr_t SetTimer(HWND hwnd, uintptr_t id, UINT ms, TIMERPROC callback) {
    if (hwnd != nullptr) {
        const detail::WindowPtr window = detail::FindWindowOrFail(hwnd);
        if (window == nullptr) {
            return 0;
        }
        // Only the thread that created the window may set its timers.
        if (window->thread != GetCurrentThreadId()) {
            return detail::FailWith(ERROR_ACCESS_DENIED, uintptr_t{0});
        }
    }
    std::vector<Timer>& all = TheTimers().all;
    auto existing = Find(hwnd, id);
    // Without a window, an id already in use replaces that timer; any other id is ignored and a
    // free one chosen.
    if (hwnd == nullptr && existing == all.end()) {
        id = FreeThreadTimerId();
    }
    const DWORD interval = std::clamp(ms, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
    const Timer timer{hwnd, id, interval, callback, timeGetTime() + interval};
    // Replacing in place keeps the timer's turn in the list and starts its interval afresh.
    if (existing != all.end()) {
        *existing = timer;
    } else {
        all.push_back(timer);
    }
    // A window's timer may have id 0, but returning 0 would mean failure: the caller gets 1 while
    // the timer keeps id 0.
    return detail::Succeed(hwnd != nullptr && id == 0 ? uintptr_t{1} : id);
}

BOOL KillTimer(HWND hwnd, uintptr_t id) {
    if (hwnd != nullptr && detail::FindWindowOrFail(hwnd) == nullptr) {
        return FALSE;
    }
    const auto found = Find(hwnd, id);
    if (found == TheTimers().all.end()) {
        return detail::FailWith(ERROR_INVALID_PARAMETER, FALSE);
    }
    TheTimers().all.erase(found);
    return detail::Succeed(TRUE);
}

} // namespace plat
