#include "platform/windowtree.h"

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

bool SameLevel(const detail::WindowRecord& a, const detail::WindowRecord& b) {
    return a.IsChild() == b.IsChild() && (!a.IsChild() || a.parent == b.parent);
}

std::vector<WindowPtr> SiblingsOf(const detail::WindowRecord& window) {
    std::vector<WindowPtr> siblings = detail::LiveWindows();
    std::erase_if(siblings, [&](const WindowPtr& other) { return !SameLevel(*other, window); });
    return siblings;
}

HWND Neighbour(const detail::WindowRecord& window, UINT relation) {
    const std::vector<WindowPtr> siblings = SiblingsOf(window);
    const auto self = std::find_if(siblings.begin(), siblings.end(),
                                   [&](const WindowPtr& w) { return w->handle == window.handle; });
    switch (relation) {
    case GW_HWNDFIRST:
        return siblings.empty() ? nullptr : siblings.front()->handle;
    case GW_HWNDLAST:
        return siblings.empty() ? nullptr : siblings.back()->handle;
    case GW_HWNDNEXT:
        return self == siblings.end() || self + 1 == siblings.end() ? nullptr : self[1]->handle;
    case GW_HWNDPREV:
        return self == siblings.begin() || self == siblings.end() ? nullptr : self[-1]->handle;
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
    uintptr_t next = 1;
};

Batches& TheBatches() {
    static auto* batches = new Batches;
    return *batches;
}

} // namespace

HWND GetDlgItem(HWND dialog, int id) {
    for (const WindowPtr& window : detail::LiveWindows()) {
        if (window->IsChild() && window->parent == dialog && window->id == id) {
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
        return window->IsTopLevel() ? window->parent : nullptr;
    }
    if (relation == GW_CHILD) {
        for (const WindowPtr& other : detail::LiveWindows()) {
            if (other->IsChild() && other->parent == hwnd) {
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
    for (const WindowPtr& window : detail::LiveWindows()) {
        if (window->IsTopLevel() && !window->dead && callback(window->handle, lParam) == FALSE) {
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
    if (count < 0) {
        return detail::FailWith(ERROR_INVALID_PARAMETER, HDWP{nullptr});
    }
    Batches& batches = TheBatches();
    const uintptr_t id = batches.next++;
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
    const std::vector<Move> moves = std::move(found->second);
    batches.open.erase(found);
    BOOL all = TRUE;
    for (const Move& m : moves) {
        if (!SetWindowPos(m.hwnd, m.insertAfter, m.x, m.y, m.width, m.height, m.flags)) {
            all = FALSE;
        }
    }
    return all;
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* /*handles*/, BOOL /*waitAll*/, DWORD ms,
                                DWORD /*wakeMask*/) {
    if (count != 0) {
        return detail::FailWith(ERROR_INVALID_PARAMETER, WAIT_FAILED);
    }
    constexpr DWORD kSlice = 10;
    DWORD left = ms;
    for (;;) {
        MSG msg{};
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            return detail::Succeed(WAIT_OBJECT_0);
        }
        if (left == 0) {
            return detail::Succeed(WAIT_TIMEOUT);
        }
        const DWORD slice = std::min(left, kSlice);
        Sleep(slice);
        if (ms != INFINITE) {
            left -= slice;
        }
    }
}

BOOL CallMsgFilterA(MSG* /*msg*/, int /*code*/) { return FALSE; }

} // namespace plat
