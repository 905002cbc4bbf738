#include "WindowTestSupport.h"

#include "platform/gdi.h"
#include "platform/gl.h"
#include "platform/system.h"

namespace plat::test {
namespace {

using GlContext = WindowTest;

using GetString = const unsigned char* (*)(unsigned);
constexpr unsigned kGlVersion = 0x1F02;

TEST_F(GlContext, TheWindowGetsACurrentContextOfTheClientSize) {
    const HWND hwnd = MakeWindow(0x10CC0000, 640, 480);
    ASSERT_TRUE(GLContext(hwnd));
    const auto getString = reinterpret_cast<GetString>(GLGetProc("glGetString"));
    ASSERT_NE(getString, nullptr);
    const auto* version = reinterpret_cast<const char*>(getString(kGlVersion));
    ASSERT_NE(version, nullptr);
    EXPECT_GE(version[0], '2');
    const SIZE drawable = DrawableSize(hwnd);
    EXPECT_EQ(drawable.cx, 640);
    EXPECT_EQ(drawable.cy, 480);
    EXPECT_TRUE(SwapBuffers(hwnd));
    EXPECT_TRUE(GLContext(hwnd)); // the same context again
    EXPECT_TRUE(ClaimForRenderer(hwnd));
    EXPECT_FALSE(IsMinimized(hwnd));
    EXPECT_FALSE(GLContext(reinterpret_cast<HWND>(uintptr_t{0xDEAD0})));
}

TEST_F(GlContext, PaintingShowsTheSurfaceUntilARendererClaimsTheWindow) {
    const HWND shown = MakeWindow(WS_POPUP | WS_VISIBLE, 32, 16);
    const HWND claimed = MakeWindow(WS_POPUP | WS_VISIBLE, 32, 16);
    ASSERT_TRUE(ClaimForRenderer(claimed));
    for (const HWND hwnd : {shown, claimed}) {
        PAINTSTRUCT paint{};
        const HDC hdc = BeginPaint(hwnd, &paint);
        FillRect(hdc, &paint.rcPaint, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        EXPECT_TRUE(EndPaint(hwnd, &paint));
    }
    // Showing went through the window's context, which only then exists.
    EXPECT_TRUE(SwapBuffers(shown));
    EXPECT_FALSE(SwapBuffers(claimed));
}

TEST_F(GlContext, FullScreenTakesTheDesktopAndAnnouncesTheSize) {
    const HWND hwnd = MakeWindow(0x10CC0000, 640, 480);
    ASSERT_TRUE(SetFullscreen(hwnd, true));
    EXPECT_TRUE(IsFullscreen(hwnd));
    RECT client{};
    GetClientRect(hwnd, &client);
    EXPECT_EQ(client.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(client.bottom, GetSystemMetrics(SM_CYSCREEN));
    bool announced = false;
    for (const MSG& msg : DrainQueue()) {
        if (msg.message == WM_SIZE) {
            announced = msg.lParam == MAKELPARAM(client.right, client.bottom);
        }
    }
    EXPECT_TRUE(announced);
    ASSERT_TRUE(SetFullscreen(hwnd, false));
    EXPECT_FALSE(IsFullscreen(hwnd));
    GetClientRect(hwnd, &client);
    EXPECT_EQ(client.right, 640);
    EXPECT_EQ(client.bottom, 480);
}

} // namespace
} // namespace plat::test
