#include "window_store.h"

#include "platform/window.h"
#include "system/diagnostics.h"
#include "system/window_table.h"
#include "video.h"
#include "window_icon.h"
#include "window_memory.h"
#include "x_display.h"

#include <map>
#include <set>
#include <unordered_map>

namespace plat::detail {
namespace {

struct WindowStore {
    WindowList windows;
    // By the parent's handle value: the windows whose `parent` names it.
    std::unordered_map<uintptr_t, WindowList> dependents;
    WindowList topLevels;
    std::unordered_map<uint32_t, uintptr_t> bySdlId;
    std::set<uintptr_t> needingPaint;
    uintptr_t paintTurn = 0; // the window that took the last paint turn
    HWND active = nullptr;
    uint64_t visited = 0;
};

// Never destroyed: exit-time destructors above the layer may still ask.
WindowStore& Store() {
    static auto* store = new WindowStore;
    return *store;
}

uintptr_t Key(HWND hwnd) { return HandleKey(hwnd); }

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
    const WindowStore& store = Store();
    const auto found = store.bySdlId.find(id);
    if (found == store.bySdlId.end()) {
        return nullptr;
    }
    const auto window = store.windows.find(found->second);
    return window != store.windows.end() && window->second->sdl != nullptr ? window->second
                                                                           : nullptr;
}

uintptr_t HandleKey(HWND hwnd) { return reinterpret_cast<uintptr_t>(hwnd); }

std::vector<WindowPtr> Listed(const WindowList& list) {
    NoteVisited(list.size());
    std::vector<WindowPtr> copy;
    copy.reserve(list.size());
    for (const auto& [key, window] : list) {
        copy.push_back(window);
    }
    return copy;
}

std::vector<WindowPtr> LiveWindows() { return Listed(Store().windows); }

void AddWindowRecord(const WindowPtr& window) {
    WindowStore& store = Store();
    store.windows[Key(window->handle)] = window;
    store.dependents[Key(window->parent)][Key(window->handle)] = window;
    if (window->IsTopLevel()) {
        store.topLevels[Key(window->handle)] = window;
    }
    if (window->sdl != nullptr) {
        store.bySdlId[window->sdlId] = Key(window->handle);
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
    ReleaseWindowMemory(*window);
    store.windows.erase(found);
    if (const auto siblings = store.dependents.find(Key(window->parent));
        siblings != store.dependents.end()) {
        siblings->second.erase(Key(hwnd));
        if (siblings->second.empty()) {
            store.dependents.erase(siblings);
        }
    }
    // Dependents left behind keep naming this parent, which no longer exists.
    store.dependents.erase(Key(hwnd));
    store.topLevels.erase(Key(hwnd));
    if (const auto shown = store.bySdlId.find(window->sdlId);
        shown != store.bySdlId.end() && shown->second == Key(hwnd)) {
        store.bySdlId.erase(shown);
    }
    store.needingPaint.erase(Key(hwnd));
    ForgetWindowIcons(hwnd);
    if (store.active == hwnd) {
        store.active = nullptr;
    }
    RemoveWindow(hwnd);
}

const WindowList& DependentsOf(HWND hwnd) {
    const WindowStore& store = Store();
    const auto found = store.dependents.find(Key(hwnd));
    return found != store.dependents.end() ? found->second : NoWindows();
}

std::vector<WindowPtr> ChildrenOf(HWND hwnd) {
    std::vector<WindowPtr> children;
    for (const auto& [key, window] : DependentsOf(hwnd)) {
        if (window->IsChild()) {
            children.push_back(window);
        }
    }
    return children;
}

const WindowList& TopLevelWindows() { return Store().topLevels; }

void ChangeParent(WindowRecord& window, HWND parent) {
    WindowStore& store = Store();
    const auto self = store.windows.find(Key(window.handle));
    if (self == store.windows.end()) {
        window.parent = parent;
        return;
    }
    const WindowPtr record = self->second;
    store.dependents[Key(window.parent)].erase(Key(window.handle));
    window.parent = parent;
    store.dependents[Key(parent)][Key(window.handle)] = record;
}

void NotePaintState(const WindowRecord& window) {
    WindowStore& store = Store();
    if (window.visible && window.invalid.any && !window.dead &&
        store.windows.count(Key(window.handle)) != 0) {
        store.needingPaint.insert(Key(window.handle));
        return;
    }
    store.needingPaint.erase(Key(window.handle));
    if (store.needingPaint.empty()) {
        store.paintTurn = 0; // the next change is painted in creation order
    }
}

namespace {

WindowPtr FindNeedingPaintFrom(uintptr_t from,
                               const std::function<bool(const WindowRecord&)>& accept) {
    const WindowStore& store = Store();
    const auto take = [&](uintptr_t key) -> WindowPtr {
        NoteVisited(1);
        const auto found = store.windows.find(key);
        return found != store.windows.end() && accept(*found->second) ? found->second : nullptr;
    };
    const auto start = store.needingPaint.lower_bound(from);
    for (auto at = start; at != store.needingPaint.end(); ++at) {
        if (WindowPtr window = take(*at)) {
            return window;
        }
    }
    for (auto at = store.needingPaint.begin(); at != start; ++at) {
        if (WindowPtr window = take(*at)) {
            return window;
        }
    }
    return nullptr;
}

} // namespace

WindowPtr FindNeedingPaint(HWND from, const std::function<bool(const WindowRecord&)>& accept) {
    return FindNeedingPaintFrom(Key(from), accept);
}

WindowPtr NextNeedingPaint(HWND only, const std::function<bool(const WindowRecord&)>& accept) {
    const WindowStore& store = Store();
    if (only == nullptr) {
        return FindNeedingPaintFrom(store.paintTurn + 1, accept);
    }
    NoteVisited(1);
    const auto found = store.windows.find(Key(only));
    return store.needingPaint.count(Key(only)) != 0 && found != store.windows.end() &&
                   accept(*found->second)
               ? found->second
               : nullptr;
}

void TakePaintTurn(const WindowRecord& window) { Store().paintTurn = Key(window.handle); }

void NoteVisited(size_t windows) { Store().visited += windows; }

uint64_t WindowsVisitedSoFar() { return Store().visited; }

HWND GetActive() { return Store().active; }

void SetActive(HWND hwnd) { Store().active = hwnd; }

WindowPtr MainWindow() {
    for (const auto& [key, window] : Store().topLevels) {
        if (window->sdl != nullptr) {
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

namespace {

int& ContextsMadeCount() {
    static int made = 0;
    return made;
}

// A new context for the window, the thread's current one left as it was;
// null, with a diagnostic, when there is none.
SDL_GLContext NewContext(WindowRecord& window) {
    if (window.sdl == nullptr || !window.glCapable) {
        DiagnoseOnce("gl-window", "GLContext: the window has no OpenGL");
        return nullptr;
    }
    SDL_Window* const current = SDL_GL_GetCurrentWindow();
    const SDL_GLContext currentContext = SDL_GL_GetCurrentContext();
    const SDL_GLContext made = SDL_GL_CreateContext(window.sdl);
    if (made == nullptr) {
        DiagnoseOnce("gl-context", "GLContext: no OpenGL context: %s", SDL_GetError());
        return nullptr;
    }
    ++ContextsMadeCount();
    KeepDriverLoaded();
    if (current != nullptr) {
        SDL_GL_MakeCurrent(current, currentContext);
    }
    return made;
}

// One context presents the pictures of every window without a context of
// its own: a software driver takes milliseconds to make a context and to
// build its first drawing, which each popup and dialog shown paid again.
SDL_GLContext& PresentingContext() {
    static SDL_GLContext context = nullptr;
    return context;
}

} // namespace

bool MakeGlContext(WindowRecord& window) {
    if (window.gl == nullptr) {
        window.gl = NewContext(window);
    }
    return window.gl != nullptr;
}

bool PreparePresenting(WindowRecord& window) {
    if (window.gl != nullptr) {
        return true;
    }
    if (PresentingContext() == nullptr) {
        PresentingContext() = NewContext(window);
    }
    return PresentingContext() != nullptr;
}

bool MakePresentingCurrent(WindowRecord& window) {
    return PreparePresenting(window) &&
           SDL_GL_MakeCurrent(window.sdl, window.gl != nullptr ? window.gl : PresentingContext()) ==
               0;
}

int ContextsMade() { return ContextsMadeCount(); }

void ReleasePresentingContext() {
    if (PresentingContext() != nullptr) {
        SDL_GL_DeleteContext(PresentingContext());
        PresentingContext() = nullptr;
    }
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
