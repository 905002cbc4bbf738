// What the window layer's walks over windows cost, counted in the windows
// they look at (never timed): composing a picture, the paint search, an
// empty fetch and DestroyWindow do the same work per item with ten times
// the windows, since each visits what its window holds or what is pending,
// not every window of the process.

#include "WindowTestSupport.h"

#include "platform/gdi.h"
#include "platform/windowtree.h"

#include <string>

#include <unistd.h>

namespace plat::test {
namespace {

constexpr int kFew = 30;

// A shown titled top-level window opens the endpoint of its title, which
// a test program running beside this one may hold already; a title of this
// process's own keeps that endpoint, and the count of what is served, here.
HWND TopLevel(DWORD style, int clientWidth, int clientHeight) {
    static const std::string title = "WindowWork " + std::to_string(::getpid());
    return MakeWindow(style, clientWidth, clientHeight, nullptr, nullptr, title.c_str());
}

// A top-level window of `count` visible children, shown or hidden.
HWND Panel(int count, bool shown) {
    const HWND panel = TopLevel(WS_POPUP | (shown ? WS_VISIBLE : 0), 8 * count, 8);
    for (int i = 0; i < count && panel != nullptr; ++i) {
        MakeWindow(WS_CHILD | WS_VISIBLE, 8, 8, panel);
    }
    return panel;
}

void HandleEverything() {
    MSG msg{};
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        DispatchMessageA(&msg);
    }
}

struct WorkCase {
    const char* name;
    // Makes `count` windows of what the work is counted by and gives the
    // window it is done on.
    HWND (*make)(int count);
    void (*work)(HWND window);
    // The count is divided by the windows made, or taken for one fetch.
    bool perWindow;
};

class WindowWork : public WindowTest {
protected:
    // The windows visited per item with `count` windows made, on a clean layer.
    static double VisitsPerItem(const WorkCase& c, int count) {
        Reset();
        NeverBlock(true);
        RegisterRecordingClass();
        const HWND window = c.make(count);
        if (window == nullptr) {
            ADD_FAILURE() << "no window";
            return 0;
        }
        const uint64_t before = WindowsVisited();
        c.work(window);
        const auto visited = static_cast<double>(WindowsVisited() - before);
        return c.perWindow ? visited / count : visited;
    }
};

TEST_F(WindowWork, EachWalkVisitsWhatItsWindowHoldsOrWhatIsPending) {
    const WorkCase cases[] = {
        {"composing a window's picture, per child", [](int count) { return Panel(count, false); },
         [](HWND panel) { WindowImage(panel); }, true},
        {"the paint search until all is painted and presented, per child",
         [](int count) {
             const HWND panel = Panel(count, true);
             HandleEverything();
             for (HWND child = GetWindow(panel, GW_CHILD); child != nullptr;
                  child = GetWindow(child, GW_HWNDNEXT)) {
                 InvalidateRect(child, nullptr, TRUE);
             }
             return panel;
         },
         [](HWND) { HandleEverything(); }, true},
        {"an empty fetch among hidden top-level windows",
         [](int count) {
             HWND last = nullptr;
             for (int i = 0; i < count; ++i) {
                 last = TopLevel(WS_POPUP, 8, 8);
             }
             return last;
         },
         [](HWND) {
             MSG msg{};
             PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);
         },
         false},
        {"an empty fetch among the children of a shown window",
         [](int count) {
             const HWND panel = Panel(count, true);
             HandleEverything();
             return panel;
         },
         [](HWND) {
             MSG msg{};
             PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);
         },
         false},
        {"a display event for one of many shown top-level windows",
         [](int count) {
             HWND last = nullptr;
             for (int i = 0; i < count; ++i) {
                 last = TopLevel(WS_POPUP | WS_VISIBLE, 8, 8);
             }
             HandleEverything();
             return last;
         },
         [](HWND window) {
             InjectMotion(window, 1, 1);
             HandleEverything();
         },
         false},
        {"DestroyWindow, per child", [](int count) { return Panel(count, true); },
         [](HWND panel) { DestroyWindow(panel); }, true},
    };
    for (const WorkCase& c : cases) {
        SCOPED_TRACE(c.name);
        const double few = VisitsPerItem(c, kFew);
        const double many = VisitsPerItem(c, 10 * kFew);
        // A walk over every window gives ten times as many per item.
        EXPECT_LE(many, few + 1) << "per item at " << kFew << ": " << few;
    }
}

} // namespace
} // namespace plat::test
