/*
 * Answers window-system calls about a window's state: enabling, activation, minimizing, parent,
 * update area, tab order, region and dropped files. Most calls look up the shared record, refuse
 * bad arguments with a last error, change the record and then tell the display or the window's
 * procedure. The record is changed before a message is sent, so a procedure that asks back sees
 * the new state. Dropped files gather in the record, move to a process-wide table when the drop
 * finishes, and stay there under their handle until the program releases them.
 */
#include "platform/windowstate.h"

#include "gdi/device_context.h"
#include "geometry.h"
#include "platform/windowtree.h"
#include "system/diagnostics.h"
#include "system/object_handles.h"
#include "system/outcome.h"
#include "window_shape.h"
#include "window_store.h"
#include "window_sync.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace plat {
namespace {

using detail::WindowPtr;

// On null the last error is already set, to an unknown handle or to a child window, so callers
// return without setting one.
WindowPtr TopLevelOrFail(HWND hwnd) {
    WindowPtr window = detail::FindWindowOrFail(hwnd);
    if (window != nullptr && window->IsChild()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return window;
}

void RaiseOnDisplay(const detail::WindowRecord& window) {
    if (window.sdl != nullptr) {
        SDL_RaiseWindow(window.sdl);
    }
}

// Climbs the parent links from `hwnd` and stops at the first top-level window, whose `parent` is
// an owner and does not count. A window is not its own descendant.
bool IsDescendant(HWND hwnd, HWND ancestor) {
    for (WindowPtr at = detail::FindWindowRecord(hwnd); at != nullptr && at->IsChild();
         at = detail::FindWindowRecord(at->parent)) {
        if (at->parent == ancestor) {
            return true;
        }
    }
    return false;
}

} // namespace

// --- Enabling and activation ---

BOOL EnableWindow(HWND hwnd, BOOL enable) {
    const WindowPtr window = detail::FindWindowOrFail(hwnd);
    if (window == nullptr) {
        return FALSE;
    }
    const bool wasDisabled = (window->style & WS_DISABLED) != 0;
    // True when nothing would change, as for a disabled window with `enable` FALSE; no WM_ENABLE
    // is sent then. The result tells whether the window was disabled before, not whether the call
    // worked.
    if (wasDisabled == (enable == FALSE)) {
        return detail::Succeed(wasDisabled ? TRUE : FALSE);
    }
    // Toggling is enough, since the check above leaves just the case where the bit must flip.
    window->style ^= WS_DISABLED;
    detail::SendToWindow(window, WM_ENABLE, enable != FALSE ? TRUE : FALSE, 0);
    return detail::Succeed(wasDisabled ? TRUE : FALSE);
}

BOOL IsWindowEnabled(HWND hwnd) {
    const WindowPtr window = detail::FindWindowOrFail(hwnd);
    return window != nullptr && (window->style & WS_DISABLED) == 0 ? TRUE : FALSE;
}

HWND SetActiveWindow(HWND hwnd) {
    const WindowPtr window = TopLevelOrFail(hwnd);
    if (window == nullptr) {
        return nullptr;
    }
    // Read before activating, which may replace it.
    const HWND previous = detail::GetActive();
    detail::Activate(hwnd, detail::Delivery::Send);
    return detail::Succeed(previous);
}

HWND GetForegroundWindow() { return detail::GetActive(); }

BOOL SetForegroundWindow(HWND hwnd) {
    const WindowPtr window = TopLevelOrFail(hwnd);
    if (window == nullptr) {
        return FALSE;
    }
    RaiseOnDisplay(*window);
    detail::Activate(hwnd, detail::Delivery::Send);
    return detail::Succeed(TRUE);
}

BOOL BringWindowToTop(HWND hwnd) {
    const WindowPtr window = detail::FindWindowOrFail(hwnd);
    if (window == nullptr) {
        return FALSE;
    }
    // Children keep no order of their own above their siblings here.
    if (window->IsTopLevel()) {
        RaiseOnDisplay(*window);
        detail::Activate(hwnd, detail::Delivery::Send);
    }
    return detail::Succeed(TRUE);
}

// Unlike IsWindowEnabled, this looks the handle up without setting a last error; an unknown one is
// simply not minimized.
BOOL IsIconic(HWND hwnd) {
    const WindowPtr window = detail::FindWindowRecord(hwnd);
    return window != nullptr && window->minimized ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hwnd) {
    const WindowPtr window = detail::FindWindowRecord(hwnd);
    return window != nullptr && window->maximized ? TRUE : FALSE;
}

// Minimizes the window and does not destroy it. A window already minimized gets no second WM_SIZE,
// and the call still succeeds.
BOOL CloseWindow(HWND hwnd) {
    const WindowPtr window = TopLevelOrFail(hwnd);
    if (window == nullptr) {
        return FALSE;
    }
    if (!window->minimized) {
        window->minimized = true;
        window->maximized = false;
        if (window->sdl != nullptr) {
            SDL_MinimizeWindow(window->sdl);
        }
        detail::SendToWindow(window, WM_SIZE, SIZE_MINIMIZED, 0);
    }
    return detail::Succeed(TRUE);
}

HWND SetParent(HWND hwnd, HWND parent) {
    const WindowPtr window = detail::FindWindowOrFail(hwnd);
    if (window == nullptr) {
        return nullptr;
    }
    if (!window->IsChild() || parent == nullptr) {
        detail::DiagnoseOnce("SetParent-level",
                             "SetParent: windows do not change between child and top-level here");
        return detail::FailWith(ERROR_INVALID_PARAMETER, HWND{nullptr});
    }
    // Refuses a parent that would close a loop: if B is a child of A, giving A the parent B would
    // make climbs such as IsDescendant's endless. The window itself needs its own test, because
    // IsDescendant does not count it.
    if (detail::FindWindowRecord(parent) == nullptr || parent == hwnd ||
        IsDescendant(parent, hwnd)) {
        return detail::FailWith(ERROR_INVALID_PARAMETER, HWND{nullptr});
    }
    const HWND old = window->parent;
    // As a move does: the old parent paints where the window was, and the
    // window paints in its new place.
    detail::UncoverInParent(*window, detail::DrawnRect(*window));
    detail::ChangeParent(*window, parent);
    detail::MarkInvalid(*window, nullptr, true);
    return detail::Succeed(old);
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase) {
    const WindowPtr window = detail::FindWindowOrFail(hwnd);
    if (window == nullptr) {
        return FALSE;
    }
    if (rect != nullptr) {
        *rect = window->invalid.any ? window->invalid.rect : RECT{};
    }
    // The erase stays pending unless the procedure answers nonzero, so a later call can ask again.
    if (window->invalid.any && window->invalid.erase && erase != FALSE) {
        const HDC hdc = detail::OpenWindowDC(hwnd);
        if (detail::SendToWindow(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0) != 0) {
            window->invalid.erase = false;
        }
        detail::CloseDC(hdc);
    }
    // Looked at afresh, since the procedure may have changed the area while erasing; `rect` holds
    // the area from before that.
    return detail::Succeed(window->invalid.any ? TRUE : FALSE);
}

// --- Dialog items ---

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
    const HWND item = GetDlgItem(dialog, id);
    return item != nullptr ? SendMessageA(item, msg, wParam, lParam) : 0;
}

// Gathers the stops among the dialog's direct children in sibling order, then steps from `control`
// one place forward or back, wrapping at the ends.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    if (detail::FindWindowOrFail(dialog) == nullptr) {
        return nullptr;
    }
    std::vector<HWND> stops;
    size_t at = 0;
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        if (child == control) {
            // The index `control` is about to get: it is pushed below even when it is no tab stop
            // itself, so that its neighbours can be found.
            at = stops.size();
        }
        const auto style = static_cast<DWORD>(GetWindowLongA(child, GWL_STYLE));
        if (child == control ||
            ((style & WS_TABSTOP) != 0 && IsWindowVisible(child) && (style & WS_DISABLED) == 0)) {
            stops.push_back(child);
        }
    }
    // Drops any error the walk left, so null with no error means a dialog without stops, and null
    // with an error an unknown dialog.
    SetLastError(ERROR_SUCCESS);
    if (stops.empty()) {
        return nullptr;
    }
    // `at` is 0 both for a first stop and for a control that was not met, so the list itself is
    // searched. Without a starting control the answer is the first stop, or the last going
    // backwards.
    if (control == nullptr || std::find(stops.begin(), stops.end(), control) == stops.end()) {
        return previous != FALSE ? stops.back() : stops.front();
    }
    // With three stops, back from 0 is (0 + 3 - 1) % 3 = 2 and forward from 2 is 0. Adding the
    // size first keeps the unsigned index from wrapping below zero.
    const size_t next =
        previous != FALSE ? (at + stops.size() - 1) % stops.size() : (at + 1) % stops.size();
    return stops[next];
}

// --- Regions ---

int SetWindowRgn(HWND hwnd, HRGN region, BOOL redraw) {
    const WindowPtr window = detail::FindWindowOrFail(hwnd);
    detail::RegionRects rects;
    // Both arguments are checked before anything changes, so after a failure the old region stays
    // and the caller still owns the handle.
    if (window == nullptr || (region != nullptr && !detail::RegionRectsOf(region, rects))) {
        return detail::FailWith(ERROR_INVALID_PARAMETER, 0);
    }
    // A null region removes the old one: the flag goes false and `rects` is still empty.
    window->extras.hasRegion = region != nullptr;
    window->extras.region = std::move(rects);
    if (region != nullptr) {
        DeleteObject(region); // the window's now
    }
    if (window->IsTopLevel()) {
        detail::ShapeDisplayWindow(*window);
    }
    if (redraw != FALSE) {
        detail::MarkInvalid(*window, nullptr, true);
    }
    return detail::Succeed(1);
}

// Copies the kept rectangles into the caller's region and returns their region type. A window
// without a region gives ERROR, as a bad handle does.
int GetWindowRgn(HWND hwnd, HRGN region) {
    const WindowPtr window = detail::FindWindowOrFail(hwnd);
    if (window == nullptr || !window->extras.hasRegion ||
        !detail::SetRegionRects(region, window->extras.region)) {
        return detail::FailWith(ERROR_INVALID_PARAMETER, ERROR);
    }
    return detail::Succeed(detail::RegionTypeOf(window->extras.region));
}

// --- Dropped files ---

namespace {

struct Drop {
    std::vector<std::string> files;
    POINT point;
};

std::map<uintptr_t, Drop>& TheDrops() {
    static auto* drops = new std::map<uintptr_t, Drop>;
    return *drops;
}

// The pointer holds until DragFinish or ResetWindowState erases the entry; adding other drops to
// the map does not move it.
const Drop* FindDrop(HDROP drop) {
    const auto found = TheDrops().find(detail::HandleValue(drop));
    return found != TheDrops().end() ? &found->second : nullptr;
}

} // namespace

namespace detail {

// Files for a window that does not accept them at this moment are discarded, so such a window ends
// up with no drop to finish.
void AddDroppedFile(WindowRecord& window, std::string file) {
    if ((window.exStyle & WS_EX_ACCEPTFILES) != 0) {
        window.extras.dropped.push_back(std::move(file));
    }
}

void FinishDrop(const WindowPtr& window) {
    if (window->extras.dropped.empty()) {
        return;
    }
    const auto drop = NewObjectHandle<HDROP>();
    // The message is posted, so the files must outlive this call; the table keeps them under the
    // handle the message carries. The point is the last known mouse position in the client area.
    TheDrops()[HandleValue(drop)] = {std::move(window->extras.dropped), window->mouse};
    window->extras.dropped.clear();
    Deliver(Delivery::Post, window, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
}

void ResetWindowState() { TheDrops().clear(); }

} // namespace detail

void DragAcceptFiles(HWND hwnd, BOOL accept) {
    const WindowPtr window = detail::FindWindowOrFail(hwnd);
    if (window == nullptr) {
        return;
    }
    window->exStyle = accept != FALSE ? window->exStyle | WS_EX_ACCEPTFILES
                                      : window->exStyle & ~WS_EX_ACCEPTFILES;
    SetLastError(ERROR_SUCCESS);
}

// Gives the number of files for index 0xFFFFFFFF, else the length of one name, copying it when
// there is a buffer.
UINT DragQueryFileA(HDROP drop, UINT index, char* buffer, UINT size) {
    const Drop* found = FindDrop(drop);
    if (found == nullptr) {
        return detail::FailWith(ERROR_INVALID_HANDLE, UINT{0});
    }
    if (index == 0xFFFFFFFF) {
        return detail::Succeed(static_cast<UINT>(found->files.size()));
    }
    if (index >= found->files.size()) {
        return detail::FailWith(ERROR_INVALID_PARAMETER, UINT{0});
    }
    const std::string& file = found->files[index];
    if (buffer != nullptr && size > 0) {
        // A 10-character name in a buffer of 5 is cut to 4 and a terminator, yet 10 is returned; a
        // whole copy needs one more than the result. The size test above keeps `size - 1` from
        // wrapping.
        const size_t copied = std::min<size_t>(file.size(), size - 1);
        std::memcpy(buffer, file.data(), copied);
        buffer[copied] = '\0';
    }
    return detail::Succeed(static_cast<UINT>(file.size()));
}

BOOL DragQueryPoint(HDROP drop, POINT* point) {
    const Drop* found = FindDrop(drop);
    if (found == nullptr || point == nullptr) {
        return detail::FailWith(ERROR_INVALID_HANDLE, FALSE);
    }
    *point = found->point;
    return detail::Succeed(TRUE);
}

// Until this call the entry stays in the table, however often it is queried. A handle unknown or
// already finished erases nothing.
void DragFinish(HDROP drop) { TheDrops().erase(detail::HandleValue(drop)); }

} // namespace plat
