#include "update_lock.h"

#include "geometry.h"
#include "platform/windowtree.h"
#include "present_schedule.h"
#include "system/outcome.h"
#include "window_image.h"
#include "window_memory.h"
#include "window_sync.h"

#include <algorithm>
#include <vector>

namespace plat {
namespace {

constexpr DWORD ERROR_SCREEN_ALREADY_LOCKED = 1440;

struct UpdateLock {
    HWND locked = nullptr;
    std::vector<HWND> drawn;
    detail::Surface held; // the locked window's picture at the lock
};

UpdateLock& TheLock() {
    static auto* lock = new UpdateLock;
    return *lock;
}

void Lift(UpdateLock& lock) {
    lock = {};
    detail::DropHeldPicture();
}

// The locked window, while it lives; a destroyed one lifts the lock.
HWND LiveLocked() {
    UpdateLock& lock = TheLock();
    if (lock.locked != nullptr && detail::FindWindowRecord(lock.locked) == nullptr) {
        Lift(lock);
    }
    return lock.locked;
}

} // namespace

namespace detail {

bool PaintingLocked(const WindowRecord& window) {
    const HWND locked = LiveLocked();
    if (locked == nullptr) {
        return false;
    }
    for (WindowPtr at = FindWindowRecord(window.handle); at != nullptr;
         at = at->IsChild() ? FindWindowRecord(at->parent) : nullptr) {
        if (at->handle == locked) {
            return true;
        }
    }
    return false;
}

void NoteDrawnWhileLocked(HWND hwnd) {
    std::vector<HWND>& drawn = TheLock().drawn;
    if (std::find(drawn.begin(), drawn.end(), hwnd) == drawn.end()) {
        drawn.push_back(hwnd);
    }
}

const Surface* HeldPicture(const WindowRecord& window) {
    const UpdateLock& lock = TheLock();
    return lock.locked != nullptr && window.handle == lock.locked ? &lock.held : nullptr;
}

void ResetUpdateLock() { Lift(TheLock()); }

} // namespace detail

// What was invalidated meanwhile is still invalid, so it is painted after
// the unlock by itself; what was drawn past the lock is invalidated whole,
// and the picture is presented again for whatever else changed meanwhile.
BOOL LockWindowUpdate(HWND hwnd) {
    UpdateLock& lock = TheLock();
    if (hwnd == nullptr) {
        const detail::WindowPtr locked = detail::FindWindowRecord(LiveLocked());
        for (const HWND drawn : lock.drawn) {
            if (const detail::WindowPtr window = detail::FindWindowRecord(drawn)) {
                detail::MarkInvalid(*window, nullptr, false);
            }
        }
        Lift(lock);
        if (locked != nullptr) {
            detail::MarkPictureStale(*locked);
        }
        return detail::Succeed(TRUE);
    }
    const detail::WindowPtr window = detail::FindWindowOrFail(hwnd);
    if (window == nullptr) {
        return FALSE;
    }
    if (LiveLocked() != nullptr) {
        return detail::FailWith(ERROR_SCREEN_ALREADY_LOCKED, FALSE);
    }
    if (!detail::HoldPicture(detail::ShownSize(detail::DrawnRect(*window)), "LockWindowUpdate")) {
        return detail::FailWith(ERROR_NOT_ENOUGH_MEMORY, FALSE);
    }
    lock.held = detail::ComposeImage(*window);
    lock.locked = hwnd;
    return detail::Succeed(TRUE);
}

} // namespace plat
