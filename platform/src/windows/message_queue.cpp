#include "message_queue.h"

#include "display_events.h"
#include "input_owners.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/timers.h"
#include "platform/window.h"
#include "present_schedule.h"
#include "system/clock_state.h"
#include "system/diagnostics.h"
#include "timer_queue.h"
#include "update_lock.h"
#include "video.h"
#include "window_store.h"
#include "window_sync.h"

#include <algorithm>
#include <deque>
#include <utility>
#include <vector>

namespace plat {
namespace {

// The longest GetMessageA waits in SDL before it serves the endpoints.
constexpr int kWaitSliceMs = 100;

struct Queued {
    MSG msg;
    detail::InputRoute route;
};

struct MessageQueue {
    std::deque<Queued> posted;
    bool quit = false;
    int quitCode = 0;
    bool neverBlock = false;
    bool wakePending = false;
    // Per renderer, what shows the frame it holds back.
    std::vector<std::pair<void*, void (*)(void*)>> shows;
};

MessageQueue& Queue() {
    static auto* queue = new MessageQueue;
    return *queue;
}

bool InRange(UINT msg, UINT filterMin, UINT filterMax) {
    return (filterMin == 0 && filterMax == 0) || (msg >= filterMin && msg <= filterMax);
}

struct Filter {
    HWND hwnd;
    UINT min;
    UINT max;
    bool Matches(const MSG& msg) const {
        return (hwnd == nullptr || msg.hwnd == hwnd) && InRange(msg.message, min, max);
    }
};

// Input finds its window now; messages for windows destroyed since they
// were posted, and input nobody takes, are dropped here.
bool TakePosted(MSG* out, const Filter& filter, bool remove) {
    std::deque<Queued>& posted = Queue().posted;
    for (auto it = posted.begin(); it != posted.end();) {
        MSG msg = it->msg;
        if (!detail::AddressInput(msg, it->route) ||
            (msg.hwnd != nullptr && detail::FindWindowRecord(msg.hwnd) == nullptr)) {
            it = posted.erase(it);
            continue;
        }
        if (filter.Matches(msg)) {
            *out = msg;
            if (remove) {
                posted.erase(it);
            }
            return true;
        }
        ++it;
    }
    return false;
}

// WM_QUIT passes every filter.
bool TakeQuit(MSG* out, bool remove) {
    MessageQueue& queue = Queue();
    if (!queue.quit) {
        return false;
    }
    *out = {nullptr, WM_QUIT, static_cast<WPARAM>(queue.quitCode), 0};
    if (remove) {
        queue.quit = false;
    }
    return true;
}

// Not a queue entry: produced again until the window is validated. Each
// window waiting for paint has its turn, so one that never validates, or
// invalidates itself again while it paints, delays the others by one fetch.
bool FindPaint(MSG* out, const Filter& filter, bool remove) {
    if (!InRange(WM_PAINT, filter.min, filter.max)) {
        return false;
    }
    const detail::WindowPtr window =
        detail::NextNeedingPaint(filter.hwnd, [](const detail::WindowRecord& candidate) {
            return !detail::PaintingLocked(candidate);
        });
    if (window == nullptr) {
        return false;
    }
    if (remove) {
        detail::NotePaintHanded(*window);
        detail::TakePaintTurn(*window);
    }
    *out = {window->handle, WM_PAINT, 0, 0};
    return true;
}

void PumpDisplay() {
    if (detail::VideoRunning()) {
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
            detail::TranslateEvent(event);
        }
    }
    detail::ServeEndpoints();
}

// What was drawn since the last fetch is complete once nothing is left to
// paint: it goes to the display before the next message is handled.
bool Fetch(MSG* out, const Filter& filter, bool remove) {
    PumpDisplay();
    detail::PresentStalePictures();
    return TakePosted(out, filter, remove) || TakeQuit(out, remove) ||
           FindPaint(out, filter, remove) ||
           detail::TakeDueTimer(out, filter.hwnd, filter.min, filter.max, remove);
}

// Waits for the display, or at most until the next timer is due. Under
// the test clock that moves with Sleep, the wait for a timer is a Sleep
// that jumps to it.
bool WaitForDisplay(const Filter& filter) {
    const std::optional<DWORD> timer = detail::UntilNextTimer(filter.hwnd, filter.min, filter.max);
    if (timer && detail::SleepSkipsAhead()) {
        Sleep(*timer);
        return true;
    }
    if (Queue().neverBlock) {
        detail::Diagnose("GetMessageA: nothing to wait for");
        return false;
    }
    const int slice =
        timer ? static_cast<int>(std::min<DWORD>(*timer, kWaitSliceMs)) : kWaitSliceMs;
    if (!detail::EnsureVideo()) {
        if (timer) {
            Sleep(static_cast<DWORD>(slice));
            return true;
        }
        detail::DiagnoseOnce("wait-without-video", "GetMessageA: cannot wait without a display");
        return false;
    }
    detail::WaitForDisplayEvent(slice);
    return true;
}

void Wake() {
    MessageQueue& queue = Queue();
    if (queue.wakePending || !detail::VideoRunning()) {
        return;
    }
    SDL_Event event{};
    event.type = detail::WakeEventType();
    queue.wakePending = SDL_PushEvent(&event) == 1;
}

bool BadFilterWindow(HWND hwnd) { return hwnd != nullptr && !detail::FindWindowRecord(hwnd); }

} // namespace

namespace detail {

void PostToQueue(const MSG& msg, InputRoute route) { Queue().posted.push_back({msg, route}); }

void SetNeverBlock(bool on) { Queue().neverBlock = on; }

void ClearQueue() {
    MessageQueue& queue = Queue();
    queue.posted.clear();
    queue.quit = false;
    queue.quitCode = 0;
    queue.wakePending = false;
    queue.shows.clear();
}

void WakeEventSeen() { Queue().wakePending = false; }

void ShowHeldBackFrames() {
    for (const auto& [renderer, show] : std::exchange(Queue().shows, {})) {
        show(renderer);
    }
}

} // namespace detail

int GetMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    if (msg == nullptr || BadFilterWindow(hwnd)) {
        SetLastError(msg == nullptr ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return -1;
    }
    const Filter filter{hwnd, filterMin, filterMax};
    while (!Fetch(msg, filter, true)) {
        detail::ShowHeldBackFrames();
        if (!WaitForDisplay(filter)) {
            SetLastError(ERROR_GEN_FAILURE);
            return -1;
        }
    }
    SetLastError(ERROR_SUCCESS);
    return msg->message == WM_QUIT ? 0 : 1;
}

BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
    if (msg == nullptr || BadFilterWindow(hwnd)) {
        SetLastError(msg == nullptr ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return Fetch(msg, {hwnd, filterMin, filterMax}, (removeFlags & PM_REMOVE) != 0) ? TRUE : FALSE;
}

void ShowBeforeWaiting(void (*show)(void* renderer), void* renderer) {
    auto& shows = Queue().shows;
    std::erase_if(shows, [renderer](const auto& entry) { return entry.first == renderer; });
    if (show != nullptr) {
        shows.emplace_back(renderer, show);
    }
}

LRESULT DispatchMessageA(const MSG* msg) {
    if (msg == nullptr) {
        return 0;
    }
    // Only the callback a timer was made with is called: a posted WM_TIMER
    // cannot name code to run.
    if (detail::IsTimerCallback(*msg)) {
        reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
        return 0;
    }
    if (msg->hwnd == nullptr) {
        return 0;
    }
    return detail::SendToWindow(detail::FindWindowRecord(msg->hwnd), msg->message, msg->wParam,
                                msg->lParam);
}

BOOL TranslateMessage(const MSG* msg) {
    return msg != nullptr && (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN);
}

BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (BadFilterWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    detail::PostToQueue({hwnd, msg, wParam, lParam});
    Wake();
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

void PostQuitMessage(int exitCode) {
    Queue().quit = true;
    Queue().quitCode = exitCode;
    Wake();
}

} // namespace plat
