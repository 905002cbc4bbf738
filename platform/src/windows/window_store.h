#pragma once

// The live real windows of the process, in creation order. Each record is
// shared: a message being delivered keeps its window's record alive even
// when the procedure destroys the window. Besides the whole list the store
// keeps each window's children, the top-level windows and the windows that
// wait for a paint, so that what concerns one window costs what that window
// has, not what the process has.

#include "gdi/surface.h"
#include "platform/windowtypes.h"
#include "raw_input_queue.h"

#include <SDL2/SDL.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace plat::detail {

// What serves a window's endpoint for other processes (window_endpoint.cpp).
struct EndpointLink;

// The part of the client area that needs painting, as a bounding box.
struct InvalidArea {
    bool any = false;
    bool erase = false;
    RECT rect{};
};

// Where a window stands with the display (present_schedule.h). The steps
// count the layer's paint events, so that "validated since the picture went
// stale" is one comparison.
struct PictureState {
    bool stale = false;     // of a top-level window: drawn into since its last present
    uint64_t staleStep = 0; // of a top-level window: when it last went stale
    bool presented = false; // of a top-level window: presented at least once
    uint64_t lastPresentNs = 0;
    bool paintHanded = false; // a WM_PAINT was handed out and not yet validated
    uint64_t paintHandedNs = 0;
    uint64_t validatedStep = 0; // when its invalid area was last validated
};

// A scroll bar's range, page and position, its disabled arrows, and what
// the mouse holds of it while it is tracked.
struct ScrollBarState {
    int minimum = 0;
    int maximum = 0;
    UINT page = 0;
    int position = 0;
    UINT disabledArrows = 0;
    bool tracking = false;
    int trackPosition = 0;     // where the thumb is dragged to
    int pressedPart = 0;       // the part held down (non_client.h)
    bool shownWhenOff = false; // shown disabled when it cannot scroll
};

// The base of what a control class keeps for each of its windows.
struct ControlStateBase {
    virtual ~ControlStateBase() = default;
};

// What the layer keeps for the window system's calls (window_state.cpp).
struct WindowExtras {
    ScrollBarState scroll[3]; // SB_HORZ, SB_VERT, SB_CTL
    bool hasRegion = false;
    std::vector<RECT> region;                  // in window coordinates
    std::vector<std::string> dropped;          // files of a drop under way
    std::shared_ptr<ControlStateBase> control; // what a control keeps (control_support.h)
};

struct WindowRecord {
    HWND handle = nullptr;
    std::string className;
    WNDPROC proc = nullptr;
    HBRUSH background = nullptr;
    HCURSOR cursor = nullptr;
    std::string title;
    DWORD style = 0; // WS_VISIBLE only while shown
    DWORD exStyle = 0;
    HWND parent = nullptr; // of a child window; the owner of a top-level one
    LONG_PTR id = 0;
    HMENU menu = nullptr; // a top-level window's bar
    HINSTANCE instance = nullptr;
    DWORD thread = 0; // the thread that made it
    LONG_PTR userData = 0;
    POINT origin{}; // client origin in the parent's client area, or on screen
    SIZE client{};
    bool visible = false;
    bool destroying = false;
    bool dead = false;
    bool minimized = false;
    bool maximized = false;
    bool fullscreen = false;
    POINT windowedOrigin{}; // where full screen returns to, of the drawn area
    SIZE windowedClient{};
    bool claimed = false; // a renderer draws into the window
    SDL_Window* sdl = nullptr;
    uint32_t sdlId = 0;
    bool glCapable = false;
    SDL_GLContext gl = nullptr;
    Surface surface;
    uint64_t memory = 0; // its share of the windows' memory (window_memory.h)
    SIZE refusalTold{};  // the last client size told not to fit (window_memory.h)
    InvalidArea invalid;
    PictureState picture;
    POINT mouse{}; // last pointer position over the client area
    RawInputQueue raw;
    std::shared_ptr<EndpointLink> endpoint;
    WindowExtras extras;

    bool IsChild() const;
    bool IsTopLevel() const { return !IsChild(); }
};

using WindowPtr = std::shared_ptr<WindowRecord>;

// Null for a destroyed or foreign handle.
WindowPtr FindWindowRecord(HWND hwnd);
// The same, setting ERROR_INVALID_WINDOW_HANDLE when there is none.
WindowPtr FindWindowOrFail(HWND hwnd);
WindowPtr FindWindowBySdlId(uint32_t id);
std::vector<WindowPtr> LiveWindows();
void AddWindowRecord(const WindowPtr& window);
void RemoveWindowRecord(HWND hwnd);

// Each look at a window in the store's lists counts, so that a test can
// tell what an operation costs (windowtest.h).
void NoteVisited(size_t windows);
uint64_t WindowsVisitedSoFar();

// Windows by handle value, which is their creation order. The list counts
// every window looked at through it (each one an iterator reaches, the
// one a lookup finds), so no walk over it goes unseen.
class WindowList {
    using Map = std::map<uintptr_t, WindowPtr>;

public:
    class Iterator {
    public:
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = Map::value_type;
        using difference_type = std::ptrdiff_t;
        using pointer = const value_type*;
        using reference = const value_type&;

        Iterator() = default;
        explicit Iterator(Map::const_iterator at) : m_At(at) {}
        reference operator*() const {
            NoteVisited(1);
            return *m_At;
        }
        pointer operator->() const { return &**this; }
        Iterator& operator++() {
            ++m_At;
            return *this;
        }
        Iterator operator++(int) {
            const Iterator was = *this;
            ++m_At;
            return was;
        }
        Iterator& operator--() {
            --m_At;
            return *this;
        }
        Iterator operator--(int) {
            const Iterator was = *this;
            --m_At;
            return was;
        }
        bool operator==(const Iterator& other) const = default;

    private:
        Map::const_iterator m_At;
    };

    Iterator begin() const { return Iterator(m_Windows.begin()); }
    Iterator end() const { return Iterator(m_Windows.end()); }
    std::reverse_iterator<Iterator> rbegin() const { return std::reverse_iterator(end()); }
    std::reverse_iterator<Iterator> rend() const { return std::reverse_iterator(begin()); }
    Iterator find(uintptr_t key) const { return Iterator(m_Windows.find(key)); }
    bool contains(uintptr_t key) const { return m_Windows.count(key) != 0; }
    size_t size() const { return m_Windows.size(); }
    bool empty() const { return m_Windows.empty(); }
    void Put(uintptr_t key, WindowPtr window) { m_Windows[key] = std::move(window); }
    void Erase(uintptr_t key) { m_Windows.erase(key); }

private:
    Map m_Windows;
};

uintptr_t HandleKey(HWND hwnd);
// A copy to walk while procedures may make and destroy windows.
std::vector<WindowPtr> Listed(const WindowList& list);

// The windows whose parent is `hwnd`: its children and the top-level
// windows it owns.
const WindowList& DependentsOf(HWND hwnd);
// Only the children (WS_CHILD) among them.
std::vector<WindowPtr> ChildrenOf(HWND hwnd);
const WindowList& TopLevelWindows();
// Gives a window another parent; its place among the new siblings is still
// that of its creation.
void ChangeParent(WindowRecord& window, HWND parent);

// The windows that are visible and have something to paint, in creation
// order; kept in step by NotePaintState after a change of either.
void NotePaintState(const WindowRecord& window);
// The first of them from `from` on (its handle value) and then around that
// `accept` takes, or null; `accept` sees each at most once.
WindowPtr FindNeedingPaint(HWND from, const std::function<bool(const WindowRecord&)>& accept);
// The next of them whose turn it is and that `accept` takes, or null: the
// search goes on after the window that took the last turn (TakePaintTurn)
// and around, so each window needing paint has its turn; it starts from the
// first made again once none is left. With `only` given, that window if it
// needs paint.
WindowPtr NextNeedingPaint(HWND only, const std::function<bool(const WindowRecord&)>& accept);
void TakePaintTurn(const WindowRecord& window);

// The active top-level window, or null.
HWND GetActive();
void SetActive(HWND hwnd);
// The oldest live top-level window with a display window; it receives the
// application's quit request.
WindowPtr MainWindow();

// Calls the window's current procedure.
LRESULT SendToWindow(WindowPtr window, UINT msg, WPARAM wParam, LPARAM lParam);
// Whether a procedure is handling WM_PAINT: what it draws then belongs to
// the paint.
bool HandlingPaint();

// Makes the window's own OpenGL context once (GLContext, for a renderer or
// a program that draws with OpenGL), leaving the thread's current one as it
// was; false, with a diagnostic, when the window has none.
bool MakeGlContext(WindowRecord& window);
// What presents the window's picture: its own context, or else the one
// context that presents every window without one, made once with the first
// of them, the thread's current context left as it was. False, with a
// diagnostic, when there is none.
bool PreparePresenting(WindowRecord& window);
// Makes that context current on the window.
bool MakePresentingCurrent(WindowRecord& window);
// Deletes the presenting context (at exit, before SDL quits).
void ReleasePresentingContext();
// How many contexts the layer has made in the process.
int ContextsMade();
// Frees the window's display resources (context, SDL window, endpoint).
void ReleaseDisplay(WindowRecord& window);
// Forgets every window without a message (between tests, at exit).
void DiscardAllWindows();

} // namespace plat::detail
