#include "present_schedule.h"

#include "system/clock_state.h"
#include "update_lock.h"
#include "window_image.h"

#include <algorithm>
#include <vector>

namespace plat::detail {
namespace {

// The top-level windows whose pictures are stale; a few at most.
std::vector<HWND>& StaleRoots() {
    static auto* roots = new std::vector<HWND>;
    return *roots;
}

// Counts validations and pictures going stale, in the order they happen.
uint64_t NextStep() {
    static uint64_t step = 0;
    return ++step;
}

bool AFrameSince(uint64_t then, uint64_t now) { return now - then >= kPresentFrameNs; }

// What the windows that wait for paint ask of a stale picture.
struct Waiting {
    bool held = false; // a window has not had its paint since the picture went stale
    bool busy = false; // a window waits for paint at all
};

// A window that waits for paint holds its stale picture back until it has
// been validated since the picture went stale, or for a frame after its
// WM_PAINT was handed out when it never validates.
bool HoldsBack(const WindowRecord& window, const WindowRecord& root, uint64_t now) {
    return window.picture.validatedStep < root.picture.staleStep &&
           !(window.picture.paintHanded && AFrameSince(window.picture.paintHandedNs, now));
}

// The windows of `root` waiting for paint, looked at from the root's own
// place in creation order, where its windows usually follow it, until one
// holds it back.
Waiting PaintAwaited(const WindowRecord& root, uint64_t now) {
    Waiting wait;
    FindNeedingPaint(root.handle, [&](const WindowRecord& candidate) {
        if (PaintingLocked(candidate)) {
            return false;
        }
        const WindowPtr at = RootOf(candidate);
        if (at == nullptr || at.get() != &root) {
            return false;
        }
        wait.busy = true;
        wait.held = HoldsBack(candidate, root, now);
        return wait.held;
    });
    return wait;
}

bool DueNow(const WindowRecord& root, uint64_t now) {
    const Waiting wait = PaintAwaited(root, now);
    if (wait.held) {
        return false;
    }
    return !wait.busy || !root.picture.presented || AFrameSince(root.picture.lastPresentNs, now);
}

} // namespace

void MarkPictureStale(const WindowRecord& window, Soon when) {
    const WindowPtr root = RootOf(window);
    if (root == nullptr || !root->visible) {
        return; // a hidden window is painted whole when it is shown
    }
    if (!root->picture.stale) {
        root->picture.stale = true;
        root->picture.staleStep = NextStep();
        // Presented out of turn since it last went stale, it may be listed.
        std::vector<HWND>& roots = StaleRoots();
        if (std::find(roots.begin(), roots.end(), root->handle) == roots.end()) {
            roots.push_back(root->handle);
        }
    }
    if (when == Soon::Now) {
        PresentWindow(*root);
        root->picture.stale = false;
    }
}

void NotePaintHanded(WindowRecord& window) {
    if (!window.picture.paintHanded) {
        window.picture.paintHanded = true;
        window.picture.paintHandedNs = ClockNowNs();
    }
}

void NoteValidated(WindowRecord& window) {
    window.picture.paintHanded = false;
    window.picture.validatedStep = NextStep();
}

void PresentStalePictures() {
    std::vector<HWND>& roots = StaleRoots();
    if (roots.empty()) {
        return;
    }
    const uint64_t now = ClockNowNs();
    // A copy: presenting runs the present observer, which may draw.
    const std::vector<HWND> stale = roots;
    roots.clear();
    NoteVisited(stale.size());
    for (const HWND hwnd : stale) {
        const WindowPtr root = FindWindowRecord(hwnd);
        if (root == nullptr || !root->picture.stale) {
            continue;
        }
        if (root->visible && !DueNow(*root, now)) {
            roots.push_back(hwnd);
            continue;
        }
        root->picture.stale = false;
        if (root->visible) {
            PresentWindow(*root);
        }
    }
}

void PresentNow(const WindowRecord& window) {
    const WindowPtr root = RootOf(window);
    if (root != nullptr && root->visible && root->picture.stale) {
        root->picture.stale = false;
        PresentWindow(*root);
    }
}

void NotePresented(WindowRecord& root) {
    root.picture.stale = false;
    root.picture.presented = true;
    root.picture.lastPresentNs = ClockNowNs();
}

void ResetPresentSchedule() { StaleRoots().clear(); }

} // namespace plat::detail
