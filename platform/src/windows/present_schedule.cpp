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

bool AFrameSince(uint64_t then, uint64_t now) { return now - then >= kPresentFrameNs; }

// A paint still to come in `root`: not handed out yet, or handed out less
// than a frame ago.
bool PaintAwaited(const WindowRecord& root, uint64_t now) {
    return FirstNeedingPaint([&](const WindowRecord& candidate) {
               if (PaintingLocked(candidate) ||
                   (candidate.picture.paintHanded &&
                    AFrameSince(candidate.picture.paintHandedNs, now))) {
                   return false;
               }
               const WindowPtr at = RootOf(candidate);
               return at != nullptr && at.get() == &root;
           }) != nullptr;
}

} // namespace

void MarkPictureStale(const WindowRecord& window, Soon when) {
    const WindowPtr root = RootOf(window);
    if (root == nullptr || !root->visible) {
        return; // a hidden window is painted whole when it is shown
    }
    if (!root->picture.stale) {
        root->picture.stale = true;
        StaleRoots().push_back(root->handle);
    }
    if (when == Soon::OrNowAfterAFrame &&
        (!root->picture.presented || AFrameSince(root->picture.lastPresentNs, ClockNowNs()))) {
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

void PresentStalePictures() {
    std::vector<HWND>& roots = StaleRoots();
    if (roots.empty()) {
        return;
    }
    const uint64_t now = ClockNowNs();
    // A copy: presenting runs the present observer, which may draw.
    const std::vector<HWND> waiting = roots;
    roots.clear();
    for (const HWND hwnd : waiting) {
        const WindowPtr root = FindWindowRecord(hwnd);
        if (root == nullptr || !root->picture.stale) {
            continue;
        }
        if (root->visible && PaintAwaited(*root, now)) {
            roots.push_back(hwnd);
            continue;
        }
        root->picture.stale = false;
        if (root->visible) {
            PresentWindow(*root);
        }
    }
}

void NotePresented(WindowRecord& root) {
    root.picture.stale = false;
    root.picture.presented = true;
    root.picture.lastPresentNs = ClockNowNs();
}

void ResetPresentSchedule() { StaleRoots().clear(); }

} // namespace plat::detail
