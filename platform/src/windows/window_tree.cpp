/*
 * Finds windows by their relation to others, passes window text through messages, and applies
 * moves in batches. Lookups walk the window store's lists, and those for children filter with
 * IsChild. A batch is opened under a number, filled by DeferWindowPos and carried out by
 * EndDeferWindowPos, which also closes it. Waiting for messages is done by polling the queue in
 * short sleeps.
 */
#include "platform/windowtree.h"

#include "message_queue.h"
#include "platform/clock.h"
#include "system/diagnostics.h"
#include "system/outcome.h"
#include "window_store.h"

#include <algorithm>
#include <map>
#include <vector>

namespace plat {
namespace {

using detail::WindowPtr;

// Takes forward and reverse iterators alike, and turns a search that found nothing into a null
// handle.
template <class Iterator> HWND HandleAt(Iterator at, Iterator end) {
    return at == end ? nullptr : at->second->handle;
}

// Found in the list of the parent's windows, which also holds the top-level
// windows the parent owns; a walk from one sibling to the next costs a
// lookup, not a pass over all of them.
HWND Neighbour(const detail::WindowRecord& window, UINT relation) {
    const detail::WindowList& list =
        window.IsChild() ? detail::DependentsOf(window.parent) : detail::TopLevelWindows();
    const auto sibling = [&](const auto& entry) {
        return entry.second->IsChild() == window.IsChild();
    };
    const auto self = list.find(detail::HandleKey(window.handle));
    // First and last need only the list, but next and previous start from the window's own entry;
    // stepping on from end() would be undefined.
    const bool listed = self != list.end();
    switch (relation) {
    case GW_HWNDFIRST:
        return HandleAt(std::find_if(list.begin(), list.end(), sibling), list.end());
    case GW_HWNDLAST:
        return HandleAt(std::find_if(list.rbegin(), list.rend(), sibling), list.rend());
    case GW_HWNDNEXT:
        return listed ? HandleAt(std::find_if(std::next(self), list.end(), sibling), list.end())
                      : nullptr;
    case GW_HWNDPREV:
        // A reverse iterator made from `self` refers to the entry before it: among keys 3, 5 and
        // 8, starting at 5, the search begins at 3. For the first entry it equals rend() and the
        // answer is null.
        return listed
                   ? HandleAt(std::find_if(std::make_reverse_iterator(self), list.rend(), sibling),
                              list.rend())
                   : nullptr;
    default:
        return nullptr;
    }
}

struct Move {
    HWND hwnd;
    HWND insertAfter;
    int x;
    int y;
    int width;
    int height;
    UINT flags;
};

struct Batches {
    std::map<uintptr_t, std::vector<Move>> open;
    // Starts at 1 because the number becomes the handle, and a null handle means failure.
    uintptr_t next = 1;
};

Batches& TheBatches() {
    // Never deleted, so it stays usable while other static objects are destroyed.
    static auto* batches = new Batches;
    return *batches;
}

} // namespace

HWND GetDlgItem(HWND dialog, int id) {
    for (const auto& [key, window] : detail::DependentsOf(dialog)) {
        // Only direct children are looked at, and the first in list order wins when several share
        // an id.
        if (window->IsChild() && window->id == id) {
            return detail::Succeed(window->handle);
        }
    }
    return detail::FailWith(ERROR_INVALID_WINDOW_HANDLE, HWND{nullptr});
}

int GetDlgCtrlID(HWND hwnd) {
    const WindowPtr window = detail::FindWindowOrFail(hwnd);
    return window != nullptr && window->IsChild() ? static_cast<int>(window->id) : 0;
}

HWND GetWindow(HWND hwnd, UINT relation) {
    const WindowPtr window = detail::FindWindowOrFail(hwnd);
    if (window == nullptr) {
        return nullptr;
    }
    if (relation == GW_OWNER) {
        // For a child, `parent` is not an owner, so the answer is null.
        return window->IsTopLevel() ? window->parent : nullptr;
    }
    if (relation == GW_CHILD) {
        for (const auto& [key, other] : detail::DependentsOf(hwnd)) {
            if (other->IsChild()) {
                return other->handle;
            }
        }
        return nullptr;
    }
    return Neighbour(*window, relation);
}

BOOL EnumWindows(WNDENUMPROC callback, LPARAM lParam) {
    if (callback == nullptr) {
        return detail::FailWith(ERROR_INVALID_PARAMETER, FALSE);
    }
    // A copy: the callback may make and destroy windows.
    const std::vector<WindowPtr> topLevels = detail::Listed(detail::TopLevelWindows());
    for (const WindowPtr& window : topLevels) {
        // A window that an earlier callback destroyed is still in the copy and is skipped here;
        // one that a callback created is not visited.
        if (!window->dead && callback(window->handle, lParam) == FALSE) {
            break;
        }
    }
    return detail::Succeed(TRUE);
}

BOOL SetWindowTextA(HWND hwnd, const char* text) {
    return SendMessageA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text != nullptr ? text : ""))
               ? TRUE
               : FALSE;
}

int GetWindowTextA(HWND hwnd, char* buffer, int size) {
    if (buffer == nullptr || size <= 0) {
        return 0;
    }
    // Leaves a valid empty string if the procedure does not fill the buffer.
    buffer[0] = '\0';
    return static_cast<int>(SendMessageA(hwnd, WM_GETTEXT, static_cast<WPARAM>(size),
                                         reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthA(HWND hwnd) {
    return static_cast<int>(SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

BOOL SetDlgItemTextA(HWND dialog, int id, const char* text) {
    const HWND item = GetDlgItem(dialog, id);
    return item != nullptr ? SetWindowTextA(item, text) : FALSE;
}

HDWP BeginDeferWindowPos(int count) {
    // The count is only checked for its sign; a batch grows as moves are added, so it sets no
    // limit.
    if (count < 0) {
        return detail::FailWith(ERROR_INVALID_PARAMETER, HDWP{nullptr});
    }
    Batches& batches = TheBatches();
    const uintptr_t id = batches.next++;
    // Indexing creates the empty batch, so ending it without any moves succeeds.
    batches.open[id];
    return detail::Succeed(reinterpret_cast<HDWP>(id));
}

HDWP DeferWindowPos(HDWP batch, HWND hwnd, HWND insertAfter, int x, int y, int width, int height,
                    UINT flags) {
    Batches& batches = TheBatches();
    const auto found = batches.open.find(reinterpret_cast<uintptr_t>(batch));
    if (found == batches.open.end() || !IsWindow(hwnd)) {
        return detail::FailWith(ERROR_INVALID_HANDLE, HDWP{nullptr});
    }
    found->second.push_back({hwnd, insertAfter, x, y, width, height, flags});
    return detail::Succeed(batch);
}

BOOL EndDeferWindowPos(HDWP batch) {
    Batches& batches = TheBatches();
    const auto found = batches.open.find(reinterpret_cast<uintptr_t>(batch));
    if (found == batches.open.end()) {
        return detail::FailWith(ERROR_INVALID_HANDLE, FALSE);
    }
    // Taken out and closed before any move runs, since SetWindowPos can call window procedures
    // that use batches themselves. Ending the same handle twice fails.
    const std::vector<Move> moves = std::move(found->second);
    batches.open.erase(found);
    BOOL all = TRUE;
    for (const Move& m : moves) {
        if (!SetWindowPos(m.hwnd, m.insertAfter, m.x, m.y, m.width, m.height, m.flags)) {
            // A failed move does not stop or undo the others; it only turns the result to FALSE.
            all = FALSE;
        }
    }
    return all;
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* /*handles*/, BOOL /*waitAll*/, DWORD ms,
                                DWORD /*wakeMask*/) {
    // Handles cannot be waited on here, only messages.
    if (count != 0) {
        return detail::FailWith(ERROR_INVALID_PARAMETER, WAIT_FAILED);
    }
    constexpr DWORD kSlice = 10;
    DWORD left = ms;
    for (;;) {
        MSG msg{};
        // The message stays in the queue for the caller to fetch. Looking before testing the time
        // left makes a wait of 0 a single poll and still catches a message that came during the
        // last sleep.
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            return detail::Succeed(WAIT_OBJECT_0);
        }
        if (left == 0) {
            return detail::Succeed(WAIT_TIMEOUT);
        }
        // As GetMessageA: a program that waits shows what it drew.
        detail::ShowHeldBackFrames();
        // A wait of 25 ms sleeps 10, 10 and 5, so a message is noticed about 10 ms late at worst.
        const DWORD slice = std::min(left, kSlice);
        Sleep(slice);
        // INFINITE is never counted down, otherwise it would run out like any other number.
        if (ms != INFINITE) {
            left -= slice;
        }
    }
}

// FALSE tells the caller that no filter took the message, so it goes on to handle it.
BOOL CallMsgFilterA(MSG* /*msg*/, int /*code*/) { return FALSE; }

} // namespace plat
