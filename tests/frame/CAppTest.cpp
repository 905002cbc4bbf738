/*
 * Checks how a resizable window lays out its children and how the application object makes its
 * window and runs its message loop. The layout tests register a child with anchor flags, send
 * WM_SIZE and read the child's place back in the parent's client coordinates. The exit code test
 * posts its ending message before it calls Run, so the loop finds it without a second thread. The
 * window class "AppClass" outlives the window, so a further application object can be created only
 * once the class is unregistered.
 */
#include "frame/CApp.h"
#include "WindowLayerSupport.h"

namespace quarnel::test {
namespace {

using Brakko::CResizeWndImpl;
using Brakko::CWnd;

using CAppTest = WindowLayerTest;

// GetWindowRect answers in screen coordinates. The RECT's four fields are read as two points,
// left/top and right/bottom, so that each corner can be converted in place.
plat::RECT ChildRect(plat::HWND parent, plat::HWND child) {
    plat::RECT rect{};
    plat::GetWindowRect(child, &rect);
    auto* corners = reinterpret_cast<plat::POINT*>(&rect);
    plat::ScreenToClient(parent, &corners[0]);
    plat::ScreenToClient(parent, &corners[1]);
    return rect;
}

// Scaling works from the size at creation: 100 to 200 at width 400 becomes 150 to 300 at width
// 600. Sizing adds the growth to the far edge alone, 390 + 200 = 590. Moving shifts both edges by
// the change since the layout before, so two steps of 100 take left from 100 to 300.
TEST_F(CAppTest, LayoutFollowsTheAnchorFlags) {
    struct Case {
        const char* name;
        plat::DWORD flags;
        plat::RECT registered;
        int width; // of the client area, twice in a row
        int height;
        plat::RECT expected;
    };
    // The window is made 400 x 300; every child is laid out at 500 x 300,
    // then at the case's size.
    const Case cases[] = {
        {"SizeX", Brakko::SizeX, {10, 10, 390, 40}, 600, 300, {10, 10, 590, 40}},
        {"ScaleX", Brakko::ScaleX, {100, 10, 200, 40}, 600, 300, {150, 10, 300, 40}},
        {"MoveX since the previous layout",
         Brakko::MoveX,
         {100, 10, 200, 40},
         600,
         300,
         {300, 10, 400, 40}},
        {"SizeY and MoveX",
         Brakko::SizeY | Brakko::MoveX,
         {0, 0, 50, 290},
         400,
         350,
         {0, 0, 50, 340}},
        {"ScaleY", Brakko::ScaleY, {0, 30, 50, 60}, 400, 600, {0, 60, 50, 120}},
        {"bits without effect", 0x03 | 0x100, {5, 5, 25, 25}, 600, 600, {5, 5, 25, 25}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CResizeWndImpl<CWnd> wnd;
        ASSERT_TRUE(wnd.Create(kPlainClass, "", 0, {0, 0, 400, 300}));
        const plat::RECT& r = c.registered;
        const plat::HWND child = Plain(plat::WS_CHILD, r.left, r.top, r.right - r.left,
                                       r.bottom - r.top, wnd.Handle(), 1);
        wnd.AddResizeChild(child, c.flags);
        // The layout in between tells the two kinds of change apart: in the "SizeY and MoveX" case
        // the child goes 100 to the right here and comes back when the width returns to 400.
        wnd.SendMessage(plat::WM_SIZE, 0, plat::MAKELPARAM(500, 300));
        if ((c.flags & Brakko::MoveX) != 0) {
            EXPECT_EQ(ChildRect(wnd.Handle(), child).left, r.left + 100);
        }
        wnd.SendMessage(plat::WM_SIZE, 0, plat::MAKELPARAM(c.width, c.height));
        const plat::RECT got = ChildRect(wnd.Handle(), child);
        EXPECT_EQ(got.left, c.expected.left);
        EXPECT_EQ(got.top, c.expected.top);
        EXPECT_EQ(got.right, c.expected.right);
        EXPECT_EQ(got.bottom, c.expected.bottom);
    }
}

// A width of 0 at creation gives no ratio to scale by, so left stays at 10. The height doubles
// from 300 to 600, which takes top from 10 to 20 and bottom from 30 to 60.
TEST_F(CAppTest, AWindowWithoutInitialWidthDoesNotScale) {
    CResizeWndImpl<CWnd> wnd;
    ASSERT_TRUE(wnd.Create(kPlainClass, "", 0, {0, 0, 0, 300}));
    const plat::HWND child = Plain(plat::WS_CHILD, 10, 10, 20, 20, wnd.Handle(), 1);
    wnd.AddResizeChild(child, Brakko::ScaleX | Brakko::ScaleY);
    wnd.SendMessage(plat::WM_SIZE, 0, plat::MAKELPARAM(100, 600));
    const plat::RECT got = ChildRect(wnd.Handle(), child);
    EXPECT_EQ(got.left, 10);
    EXPECT_EQ(got.top, 20);
    EXPECT_EQ(got.bottom, 60);
}

// Counts the two calls around the loop; initResult set to false makes the start refuse.
class CountingApp : public Brakko::CApp {
public:
    bool InitInstance() override {
        ++inits;
        return initResult;
    }
    void ExitInstance() override { ++exits; }
    int inits = 0;
    int exits = 0;
    bool initResult = true;
};

TEST_F(CAppTest, CreateMakesOneCentredAppClassWindow) {
    CountingApp app;
    ASSERT_TRUE(app.Create(0, 200, 100, "App"));
    plat::RECT rect{};
    app.GetWindowRect(&rect);
    // On a screen of 1024 x 768: (1024 - 200) / 2 = 412 and (768 - 100) / 2 = 334.
    EXPECT_EQ(rect.left, 412);
    EXPECT_EQ(rect.top, 334);
    EXPECT_EQ(plat::FindWindowA("AppClass", "App"), app.Handle());
    EXPECT_EQ(Brakko::FromHandle(app.Handle()), &app);

    const plat::HWND first = app.Handle();
    EXPECT_FALSE(app.Create(0, 200, 100, "Again"));
    EXPECT_EQ(app.Handle(), first);
    EXPECT_EQ(plat::FindWindowA("AppClass", "Again"), nullptr);

    // The class is the process's: a second object cannot register it.
    CountingApp second;
    EXPECT_FALSE(second.Create(0, 200, 100, "Second"));
}

TEST_F(CAppTest, RunEndsWithTheWindowAndReturnsTheExitCode) {
    struct Case {
        const char* name;
        bool close; // through Close(7), else WM_CLOSE
        int expected;
    };
    for (const Case& c : {Case{"Close", true, 7}, Case{"WM_CLOSE", false, 0}}) {
        SCOPED_TRACE(c.name);
        CountingApp app;
        ASSERT_TRUE(app.Create(0, 100, 100, "Run"));
        if (c.close) {
            app.Close(7);
        } else {
            plat::PostMessageA(app.Handle(), plat::WM_CLOSE, 0, 0);
        }
        EXPECT_EQ(app.Run(), c.expected);
        EXPECT_FALSE(plat::IsWindow(app.Handle()));
        EXPECT_EQ(app.inits, 1);
        EXPECT_EQ(app.exits, 1);
        // The class stays registered when the window goes; without this the second round's Create
        // would fail.
        plat::UnregisterClassA("AppClass", plat::GetModuleHandleA(nullptr));
    }
}

TEST_F(CAppTest, RunStopsWhenInitFailsOrTheQueueFails) {
    CountingApp refused;
    refused.initResult = false;
    EXPECT_EQ(refused.Run(), 0);
    EXPECT_EQ(refused.exits, 0);

    // A fetch that fails (-1: nothing can come) ends the loop too.
    CountingApp app;
    ASSERT_TRUE(app.Create(0, 100, 100, "Stuck"));
    // Takes away the pending paint, since a WM_PAINT would otherwise be there to fetch and the
    // fetch would not fail.
    plat::ValidateRect(app.Handle(), nullptr);
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(app.exits, 1);
}

} // namespace
} // namespace quarnel::test
