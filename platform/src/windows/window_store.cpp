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

// The display windows by SDL id: a lookup only, which counts the window it
// finds as the lists do; nothing walks it.
class BySdlId {
public:
    WindowPtr Find(uint32_t id, const WindowList& windows) const {
        const auto found = m_Keys.find(id);
        if (found == m_Keys.end()) {
            return nullptr;
        }
        const auto window = windows.find(found->second);
        return window != windows.end() ? window->second : nullptr;
    }
    void Put(uint32_t id, uintptr_t key) { m_Keys[id] = key; }
    void EraseIf(uint32_t id, uintptr_t key) {
        if (const auto found = m_Keys.find(id); found != m_Keys.end() && found->second == key) {
            m_Keys.erase(found);
        }
    }

private:
    std::unordered_map<uint32_t, uintptr_t> m_Keys;
};

struct WindowStore {
    WindowList windows;
    // By the parent's handle value: the windows whose `parent` names it.
    std::unordered_map<uintptr_t, WindowList> dependents;
    WindowList topLevels;
    BySdlId bySdlId;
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
    WindowPtr window = store.bySdlId.Find(id, store.windows);
    return window != nullptr && window->sdl != nullptr ? window : nullptr;
}

uintptr_t HandleKey(HWND hwnd) { return reinterpret_cast<uintptr_t>(hwnd); }

std::vector<WindowPtr> Listed(const WindowList& list) {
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
    store.windows.Put(Key(window->handle), window);
    store.dependents[Key(window->parent)].Put(Key(window->handle), window);
    if (window->IsTopLevel()) {
        store.topLevels.Put(Key(window->handle), window);
    }
    if (window->sdl != nullptr) {
        store.bySdlId.Put(window->sdlId, Key(window->handle));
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
    store.windows.Erase(Key(hwnd));
    if (const auto siblings = store.dependents.find(Key(window->parent));
        siblings != store.dependents.end()) {
        siblings->second.Erase(Key(hwnd));
        if (siblings->second.empty()) {
            store.dependents.erase(siblings);
        }
    }
    // Dependents left behind keep naming this parent, which no longer exists.
    store.dependents.erase(Key(hwnd));
    store.topLevels.Erase(Key(hwnd));
    store.bySdlId.EraseIf(window->sdlId, Key(hwnd));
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
    store.dependents[Key(window.parent)].Erase(Key(window.handle));
    window.parent = parent;
    store.dependents[Key(parent)].Put(Key(window.handle), record);
}

void NotePaintState(const WindowRecord& window) {
    WindowStore& store = Store();
    if (window.visible && window.invalid.any && !window.dead &&
        store.windows.contains(Key(window.handle))) {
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

namespace {

int& PaintsBeingHandled() {
    static int handled = 0;
    return handled;
}

} // namespace

LRESULT SendToWindow(WindowPtr window, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (window == nullptr || window->dead) {
        return 0;
    }
    const WNDPROC proc = window->proc;
    const int painting = msg == WM_PAINT ? 1 : 0;
    PaintsBeingHandled() += painting;
    const LRESULT result = proc != nullptr ? proc(window->handle, msg, wParam, lParam)
                                           : DefWindowProcA(window->handle, msg, wParam, lParam);
    PaintsBeingHandled() -= painting;
    return result;
}

bool HandlingPaint() { return PaintsBeingHandled() > 0; }

namespace {

int& ContextsMadeCount() {
    static int made = 0;
    return made;
}

// The thread's current context and the window it draws to, put back once
// the layer is done with its own.
class KeepCurrent {
public:
    KeepCurrent() : m_Window(SDL_GL_GetCurrentWindow()), m_Context(SDL_GL_GetCurrentContext()) {}
    ~KeepCurrent() {
        if (m_Window != nullptr) {
            SDL_GL_MakeCurrent(m_Window, m_Context);
        }
    }
    KeepCurrent(const KeepCurrent&) = delete;
    KeepCurrent& operator=(const KeepCurrent&) = delete;
    // Nothing is put back: the window is about to go.
    void ForgetIfOn(SDL_Window* window) {
        if (m_Window == window) {
            m_Window = nullptr;
        }
    }

private:
    SDL_Window* m_Window;
    SDL_GLContext m_Context;
};

// A new context on `on`, the thread's current one left as it was; null,
// with a diagnostic, when there is none.
SDL_GLContext NewContext(SDL_Window* on) {
    const KeepCurrent kept;
    const SDL_GLContext made = SDL_GL_CreateContext(on);
    if (made == nullptr) {
        DiagnoseOnce("gl-context", "GLContext: no OpenGL context: %s", SDL_GetError());
        return nullptr;
    }
    ++ContextsMadeCount();
    KeepDriverLoaded();
    return made;
}

bool HasOpenGl(const WindowRecord& window) {
    if (window.sdl == nullptr || !window.glCapable) {
        DiagnoseOnce("gl-window", "GLContext: the window has no OpenGL");
        return false;
    }
    return true;
}

// One context presents the pictures of every window without a context of
// its own: a software driver takes milliseconds to make a context and to
// build its first drawing, which each popup and dialog shown paid again.
//
// The driver keeps, in a context, the buffers of each drawable it drew
// into, and lets go of those of a drawable that is gone only as it draws
// somewhere else later; it knows drawables by their address, so the next
// window's drawable, made at the gone one's address, keeps them for good:
// a window's worth of memory for every window shown and closed. Two hidden
// windows of one pixel, made with the context, take its drawing around each
// window's destruction: before, so that what it drew into the window is
// finished and none of its state points there, and after, so that the
// buffers it kept for the window go.
struct Presenting {
    SDL_GLContext context = nullptr;
    SDL_Window* before = nullptr;
    SDL_Window* after = nullptr;
};

Presenting& ThePresenting() {
    static Presenting presenting;
    return presenting;
}

SDL_Window* NewHome() {
    return SDL_CreateWindow("", 0, 0, 1, 1,
                            SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS);
}

void MakePresentingContext(WindowRecord& window) {
    Presenting& presenting = ThePresenting();
    presenting.before = NewHome();
    presenting.after = NewHome();
    if (presenting.before == nullptr || presenting.after == nullptr) {
        DiagnoseOnce("gl-home", "windows shown and closed may keep display memory: %s",
                     SDL_GetError());
    }
    presenting.context = NewContext(presenting.before != nullptr ? presenting.before : window.sdl);
}

} // namespace

bool MakeGlContext(WindowRecord& window) {
    if (window.gl == nullptr && HasOpenGl(window)) {
        window.gl = NewContext(window.sdl);
    }
    return window.gl != nullptr;
}

bool PreparePresenting(WindowRecord& window) {
    if (window.gl != nullptr) {
        return true;
    }
    if (ThePresenting().context == nullptr && HasOpenGl(window)) {
        MakePresentingContext(window);
    }
    return ThePresenting().context != nullptr;
}

bool MakePresentingCurrent(WindowRecord& window) {
    return PreparePresenting(window) &&
           SDL_GL_MakeCurrent(window.sdl,
                              window.gl != nullptr ? window.gl : ThePresenting().context) == 0;
}

int ContextsMade() { return ContextsMadeCount(); }

void ReleasePresentingContext() {
    Presenting& presenting = ThePresenting();
    if (presenting.context != nullptr) {
        SDL_GL_DeleteContext(presenting.context);
    }
    for (SDL_Window* home : {presenting.before, presenting.after}) {
        if (home != nullptr) {
            SDL_DestroyWindow(home);
        }
    }
    presenting = {};
}

namespace {

// The two calls that make the context draw and wait for the driver.
struct SettleCalls {
    void (*clear)(unsigned);
    void (*finish)();
};

const SettleCalls& Settle() {
    static const SettleCalls calls{
        reinterpret_cast<void (*)(unsigned)>(SDL_GL_GetProcAddress("glClear")),
        reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"))};
    return calls;
}

constexpr unsigned kGlColorBufferBit = 0x4000;

// Makes the presenting context current on `home`. Waiting there for the
// driver to finish what the context drew takes the driver's state off the
// drawable it drew into before; drawing there lets go of the buffers the
// context kept for drawables that are gone.
enum class AtHome { Wait, Draw };
void ActAtHome(SDL_Window* home, AtHome act) {
    const Presenting& presenting = ThePresenting();
    const SettleCalls& gl = Settle();
    if (SDL_GL_MakeCurrent(home, presenting.context) != 0 || gl.clear == nullptr ||
        gl.finish == nullptr) {
        return;
    }
    if (act == AtHome::Wait) {
        gl.finish();
    } else {
        gl.clear(kGlColorBufferBit);
    }
}

void DestroyDisplayWindow(SDL_Window* window) {
    NoteDisplayWindowGone(window);
    const Presenting& presenting = ThePresenting();
    if (presenting.context == nullptr || presenting.before == nullptr ||
        presenting.after == nullptr) {
        SDL_DestroyWindow(window);
        return;
    }
    KeepCurrent kept;
    kept.ForgetIfOn(window);
    // What the context drew into the window is finished and nothing of the
    // driver's state points at it when it goes; drawing elsewhere afterwards
    // lets go of the buffers the context kept for it.
    ActAtHome(presenting.before, AtHome::Wait);
    SDL_DestroyWindow(window);
    ActAtHome(presenting.after, AtHome::Draw);
}

} // namespace

void ReleaseDisplay(WindowRecord& window) {
    window.endpoint.reset();
    if (window.gl != nullptr) {
        SDL_GL_DeleteContext(window.gl);
        window.gl = nullptr;
    }
    if (window.sdl != nullptr) {
        DestroyDisplayWindow(window.sdl);
        window.sdl = nullptr;
        GiveBackFreedPages();
    }
}

void DiscardAllWindows() {
    for (const WindowPtr& window : LiveWindows()) {
        ReleaseDisplay(*window);
        RemoveWindowRecord(window->handle);
    }
}

} // namespace plat::detail
