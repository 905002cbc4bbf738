#include "window_store.h"

#include "platform/window.h"
#include "system/window_table.h"
#include "x_display.h"

#include <map>

namespace plat::detail {
namespace {

struct WindowStore {
    // Keyed by handle value, which grows with every window: creation order.
    std::map<uintptr_t, WindowPtr> windows;
    HWND active = nullptr;
};

// Never destroyed: exit-time destructors above the layer may still ask.
WindowStore& Store() {
    static auto* store = new WindowStore;
    return *store;
}

uintptr_t Key(HWND hwnd) { return reinterpret_cast<uintptr_t>(hwnd); }

} // namespace

bool WindowRecord::IsChild() const { return (style & WS_CHILD) != 0; }

WindowPtr FindWindowRecord(HWND hwnd) {
    const auto found = Store().windows.find(Key(hwnd));
    return found == Store().windows.end() ? nullptr : found->second;
}

WindowPtr FindWindowOrFail(HWND hwnd) {
    WindowPtr window = FindWindowRecord(hwnd);
    if (window == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    }
    return window;
}

WindowPtr FindWindowBySdlId(uint32_t id) {
    for (const auto& [key, window] : Store().windows) {
        if (window->sdl != nullptr && window->sdlId == id) {
            return window;
        }
    }
    return nullptr;
}

std::vector<WindowPtr> LiveWindows() {
    std::vector<WindowPtr> live;
    for (const auto& [key, window] : Store().windows) {
        live.push_back(window);
    }
    return live;
}

void AddWindowRecord(const WindowPtr& window) { Store().windows[Key(window->handle)] = window; }

void RemoveWindowRecord(HWND hwnd) {
    WindowStore& store = Store();
    const auto found = store.windows.find(Key(hwnd));
    if (found == store.windows.end()) {
        return;
    }
    found->second->dead = true;
    store.windows.erase(found);
    if (store.active == hwnd) {
        store.active = nullptr;
    }
    RemoveWindow(hwnd);
}

HWND GetActive() { return Store().active; }

void SetActive(HWND hwnd) { Store().active = hwnd; }

WindowPtr MainWindow() {
    for (const auto& [key, window] : Store().windows) {
        if (window->IsTopLevel() && window->sdl != nullptr) {
            return window;
        }
    }
    return nullptr;
}

LRESULT SendToWindow(WindowPtr window, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (window == nullptr || window->dead) {
        return 0;
    }
    const WNDPROC proc = window->proc;
    return proc != nullptr ? proc(window->handle, msg, wParam, lParam)
                           : DefWindowProcA(window->handle, msg, wParam, lParam);
}

void ReleaseDisplay(WindowRecord& window) {
    window.endpoint.reset();
    if (window.gl != nullptr) {
        SDL_GL_DeleteContext(window.gl);
        window.gl = nullptr;
    }
    if (window.sdl != nullptr) {
        NoteDisplayWindowGone(window.sdl);
        SDL_DestroyWindow(window.sdl);
        window.sdl = nullptr;
    }
}

void DiscardAllWindows() {
    for (const WindowPtr& window : LiveWindows()) {
        ReleaseDisplay(*window);
        RemoveWindowRecord(window->handle);
    }
}

} // namespace plat::detail
