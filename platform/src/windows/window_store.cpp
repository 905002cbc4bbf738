#include "window_store.h"

#include "platform/window.h"
#include "system/window_table.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>

namespace plat::detail {
namespace {

uintptr_t Key(HWND hwnd) { return reinterpret_cast<uintptr_t>(hwnd); }

// Windows in creation order, which is the order of their handle values.
using WindowList = std::vector<WindowPtr>;

void Insert(WindowList& list, const WindowPtr& window) {
    list.insert(PositionIn(list, window->handle), window);
}

void Erase(WindowList& list, HWND hwnd) {
    const auto at = PositionIn(list, hwnd);
    if (at != list.end() && (*at)->handle == hwnd) {
        list.erase(at);
    }
}

struct WindowStore {
    // Keyed by handle value, which grows with every window: creation order.
    std::map<uintptr_t, WindowPtr> windows;
    // By the parent's handle value: the windows whose `parent` names it.
    std::unordered_map<uintptr_t, WindowList> dependents;
    WindowList topLevels;
    std::set<uintptr_t> needingPaint;
    HWND active = nullptr;
};

// Never destroyed: exit-time destructors above the layer may still ask.
WindowStore& Store() {
    static auto* store = new WindowStore;
    return *store;
}

const WindowList& NoWindows() {
    static const auto* none = new WindowList;
    return *none;
}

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
    for (const WindowPtr& window : Store().topLevels) {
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

void AddWindowRecord(const WindowPtr& window) {
    WindowStore& store = Store();
    store.windows[Key(window->handle)] = window;
    Insert(store.dependents[Key(window->parent)], window);
    if (window->IsTopLevel()) {
        Insert(store.topLevels, window);
    }
    NotePaintState(*window);
}

void RemoveWindowRecord(HWND hwnd) {
    WindowStore& store = Store();
    const auto found = store.windows.find(Key(hwnd));
    if (found == store.windows.end()) {
        return;
    }
    const WindowPtr window = found->second;
    window->dead = true;
    store.windows.erase(found);
    if (const auto siblings = store.dependents.find(Key(window->parent));
        siblings != store.dependents.end()) {
        Erase(siblings->second, hwnd);
        if (siblings->second.empty()) {
            store.dependents.erase(siblings);
        }
    }
    // Dependents left behind keep naming this parent, which no longer exists.
    store.dependents.erase(Key(hwnd));
    Erase(store.topLevels, hwnd);
    store.needingPaint.erase(Key(hwnd));
    if (store.active == hwnd) {
        store.active = nullptr;
    }
    RemoveWindow(hwnd);
}

const std::vector<WindowPtr>& DependentsOf(HWND hwnd) {
    const WindowStore& store = Store();
    const auto found = store.dependents.find(Key(hwnd));
    return found != store.dependents.end() ? found->second : NoWindows();
}

std::vector<WindowPtr> ChildrenOf(HWND hwnd) {
    std::vector<WindowPtr> children;
    for (const WindowPtr& window : DependentsOf(hwnd)) {
        if (window->IsChild()) {
            children.push_back(window);
        }
    }
    return children;
}

std::vector<WindowPtr>::const_iterator PositionIn(const std::vector<WindowPtr>& list, HWND hwnd) {
    return std::lower_bound(list.begin(), list.end(), Key(hwnd),
                            [](const WindowPtr& w, uintptr_t key) { return Key(w->handle) < key; });
}

const std::vector<WindowPtr>& TopLevelWindows() { return Store().topLevels; }

void ChangeParent(WindowRecord& window, HWND parent) {
    WindowStore& store = Store();
    const auto self = store.windows.find(Key(window.handle));
    if (self == store.windows.end()) {
        window.parent = parent;
        return;
    }
    const WindowPtr record = self->second;
    Erase(store.dependents[Key(window.parent)], window.handle);
    window.parent = parent;
    Insert(store.dependents[Key(parent)], record);
}

void NotePaintState(const WindowRecord& window) {
    WindowStore& store = Store();
    if (window.visible && window.invalid.any && !window.dead &&
        store.windows.count(Key(window.handle)) != 0) {
        store.needingPaint.insert(Key(window.handle));
    } else {
        store.needingPaint.erase(Key(window.handle));
    }
}

WindowPtr FirstNeedingPaint(const std::function<bool(const WindowRecord&)>& accept) {
    const WindowStore& store = Store();
    for (const uintptr_t key : store.needingPaint) {
        const auto found = store.windows.find(key);
        if (found != store.windows.end() && accept(*found->second)) {
            return found->second;
        }
    }
    return nullptr;
}

HWND GetActive() { return Store().active; }

void SetActive(HWND hwnd) { Store().active = hwnd; }

WindowPtr MainWindow() {
    for (const WindowPtr& window : Store().topLevels) {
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
