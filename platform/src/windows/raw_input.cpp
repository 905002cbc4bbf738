/*
 * Finds the window record behind a handle and works its raw record queue: attach, drain as often
 * as wanted, detach. An unknown handle gives false, and for the detach nothing at all.
 */
#include "platform/rawinput.h"

#include "window_store.h"

namespace plat {

bool AttachInput(HWND hwnd) {
    const detail::WindowPtr window = detail::FindWindowRecord(hwnd);
    if (window == nullptr) {
        return false;
    }
    window->raw.Attach();
    return true;
}

void DetachInput(HWND hwnd) {
    if (const detail::WindowPtr window = detail::FindWindowRecord(hwnd)) {
        window->raw.Detach();
    }
}

bool DrainInput(HWND hwnd, std::vector<RawInputRecord>& out) {
    const detail::WindowPtr window = detail::FindWindowRecord(hwnd);
    if (window == nullptr) {
        return false;
    }
    window->raw.DrainInto(out);
    return true;
}

} // namespace plat
