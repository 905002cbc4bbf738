#include "WindowTestSupport.h"

#include "platform/gdi.h"
#include "platform/gl.h"
#include "platform/menu.h"
#include "platform/system.h"
#include "platform/test.h"
#include "platform/windowtree.h"
#include "support/ProcessProbes.h"

#include <algorithm>
#include <string>
#include <vector>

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

std::vector<HWND>& Presented() {
    static std::vector<HWND> presented;
    return presented;
}

void NotePresent(HWND hwnd) { Presented().push_back(hwnd); }

TEST_F(GlContext, PaintingShowsTheSurfaceUntilARendererClaimsTheWindow) {
    const HWND shown = MakeWindow(WS_POPUP | WS_VISIBLE, 32, 16);
    const HWND claimed = MakeWindow(WS_POPUP | WS_VISIBLE, 32, 16);
    ASSERT_TRUE(ClaimForRenderer(claimed));
    Presented().clear();
    ObservePresents(NotePresent);
    for (const HWND hwnd : {shown, claimed}) {
        PAINTSTRUCT paint{};
        const HDC hdc = BeginPaint(hwnd, &paint);
        FillRect(hdc, &paint.rcPaint, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        EXPECT_TRUE(EndPaint(hwnd, &paint));
    }
    // The painted picture is shown when the program next asks for a message,
    // through OpenGL; the renderer's window shows its own.
    MSG msg{};
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
    ObservePresents(nullptr);
    EXPECT_EQ(Presented(), std::vector<HWND>{shown});
}

// Handles what comes, paints too, until nothing is left: what was shown is
// presented.
void PaintAndPresent() {
    MSG msg{};
    for (int handled = 0; handled < 100 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);
         ++handled) {
        DispatchMessageA(&msg);
    }
}

// Windows without a context of their own are presented through one
// context, made once, since a software driver takes milliseconds to make
// a context and to build its first drawing; GLContext gives a window its
// own.
TEST_F(GlContext, ShownWindowsShareOneContextUntilOneAsksForItsOwn) {
    Presented().clear();
    ObservePresents(NotePresent);
    const int before = GlContextsMade();
    for (int i = 0; i < 3; ++i) {
        const HWND hwnd = MakeWindow(WS_POPUP | WS_VISIBLE, 32, 16);
        PaintAndPresent();
        DestroyWindow(hwnd);
    }
    EXPECT_EQ(Presented().size(), 3u);
    EXPECT_LE(GlContextsMade() - before, 1);
    const int shared = GlContextsMade();
    const HWND own = MakeWindow(WS_POPUP | WS_VISIBLE, 32, 16);
    PaintAndPresent();
    EXPECT_EQ(GlContextsMade(), shared);
    ASSERT_TRUE(GLContext(own));
    EXPECT_EQ(GlContextsMade(), shared + 1);
    InvalidateRect(own, nullptr, TRUE);
    PaintAndPresent();
    ObservePresents(nullptr);
    EXPECT_EQ(Presented().size(), 5u);
}

// However many of the largest windows a program makes, shows and locks,
// what the layer keeps for them (their surfaces, the pictures composed and
// held, the OpenGL drawable and the driver's copies) stays within the
// layer's bound: those beyond it are refused with one line each. Without
// the OpenGL side counted, four such windows took 1,366 MiB more.
TEST_F(GlContext, TheLargestWindowsShownStayWithinTheMemoryBound) {
    // The layer's own bound on the offscreen driver's 1,024 x 768 desktop.
    [[maybe_unused]] constexpr uint64_t kBound = uint64_t{512} << 20;
    // Video, the OpenGL driver and a first context come before.
    const HWND first = MakeWindow(WS_POPUP | WS_VISIBLE, 32, 16);
    PaintAndPresent();
    DestroyWindow(first);
    quarnel::test::ForgetResidentPeak();
    [[maybe_unused]] const uint64_t before = quarnel::test::ResidentBytes();

    Presented().clear();
    ObservePresents(NotePresent);
    ForgetDiagnostics();
    ::testing::internal::CaptureStderr();
    std::vector<HWND> shown;
    for (int i = 0; i < 4; ++i) {
        const HWND hwnd = CreateWindowExA(0, kTestClass, "", WS_POPUP | WS_VISIBLE, 0, 0, 65534,
                                          65534, nullptr, nullptr, nullptr, nullptr);
        if (hwnd == nullptr) {
            EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
            continue;
        }
        shown.push_back(hwnd);
        PaintAndPresent();
        if (shown.size() == 1) {
            ASSERT_TRUE(LockWindowUpdate(hwnd));
            InvalidateRect(hwnd, nullptr, TRUE);
            PaintAndPresent();
        }
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    ObservePresents(nullptr);
    ASSERT_FALSE(shown.empty());
    for (const HWND hwnd : shown) {
        EXPECT_NE(std::find(Presented().begin(), Presented().end(), hwnd), Presented().end());
    }
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 4 - static_cast<long>(shown.size()))
        << said;
    // The sanitizers keep freed blocks in quarantine and shadow memory of
    // their own: there the resident size says nothing of the layer.
#ifndef QUARNEL_SANITIZERS
    EXPECT_LE(quarnel::test::PeakResidentBytes(), before + kBound)
        << shown.size() << " windows; before " << (before >> 20) << " MiB";
#endif
    LockWindowUpdate(nullptr);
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

// The few OpenGL calls the test sets and reads state with.
struct GlCalls {
    void (*enable)(unsigned);
    unsigned char (*isEnabled)(unsigned);
    void (*scissor)(int, int, int, int);
    void (*getIntegerv)(unsigned, int*);
    void (*getFloatv)(unsigned, float*);
    void (*genFramebuffers)(int, unsigned*);
    void (*bindFramebuffer)(unsigned, unsigned);
    void (*pixelStorei)(unsigned, int);
};

template <class Function> void Resolve(Function& function, const char* name) {
    function = reinterpret_cast<Function>(GLGetProc(name));
    ASSERT_NE(function, nullptr) << name;
}

TEST_F(GlContext, TheMenuBarIsDrawnOverARenderersPictureWithItsStateLeftAlone) {
    const DWORD style = WS_CAPTION | WS_VISIBLE;
    RECT outer{0, 0, 160, 90};
    AdjustWindowRectEx(&outer, style, TRUE, 0);
    const HMENU bar = CreateMenu();
    AppendMenuA(bar, MF_STRING, 1, "&Game");
    const HWND hwnd = CreateWindowExA(0, kTestClass, "GL", style, 0, 0, outer.right - outer.left,
                                      outer.bottom - outer.top, nullptr, bar, nullptr, nullptr);
    ASSERT_TRUE(GLContext(hwnd));
    ASSERT_TRUE(ClaimForRenderer(hwnd));
    // The renderer's picture is the client area below the bar.
    const SIZE drawable = DrawableSize(hwnd);
    EXPECT_EQ(drawable.cx, 160);
    EXPECT_EQ(drawable.cy, 90);

    GlCalls gl{};
    Resolve(gl.enable, "glEnable");
    Resolve(gl.isEnabled, "glIsEnabled");
    Resolve(gl.scissor, "glScissor");
    Resolve(gl.getIntegerv, "glGetIntegerv");
    Resolve(gl.getFloatv, "glGetFloatv");
    Resolve(gl.genFramebuffers, "glGenFramebuffers");
    Resolve(gl.bindFramebuffer, "glBindFramebuffer");
    Resolve(gl.pixelStorei, "glPixelStorei");
    constexpr unsigned kScissorTest = 0x0C11;
    constexpr unsigned kTexture2D = 0x0DE1;
    constexpr unsigned kBlend = 0x0BE2;
    constexpr unsigned kDepthTest = 0x0B71;
    constexpr unsigned kAlphaTest = 0x0BC0;
    constexpr unsigned kScissorBox = 0x0C10;
    constexpr unsigned kFramebuffer = 0x8D40;
    constexpr unsigned kFramebufferBinding = 0x8CA6;
    constexpr unsigned kUnpackAlignment = 0x0CF5;
    constexpr unsigned kUnpackRowLength = 0x0CF2;
    constexpr unsigned kZoomY = 0x0D17;
    unsigned framebuffer = 0;
    gl.genFramebuffers(1, &framebuffer);
    gl.bindFramebuffer(kFramebuffer, framebuffer);
    for (const unsigned state : {kScissorTest, kTexture2D, kBlend, kDepthTest, kAlphaTest}) {
        gl.enable(state);
    }
    gl.scissor(3, 4, 50, 60);
    gl.pixelStorei(kUnpackAlignment, 1);

    ASSERT_TRUE(SwapBuffers(hwnd));

    for (const unsigned state : {kScissorTest, kTexture2D, kBlend, kDepthTest, kAlphaTest}) {
        EXPECT_TRUE(gl.isEnabled(state)) << state;
    }
    int box[4] = {};
    gl.getIntegerv(kScissorBox, box);
    EXPECT_EQ(box[0], 3);
    EXPECT_EQ(box[3], 60);
    int bound = 0;
    gl.getIntegerv(kFramebufferBinding, &bound);
    EXPECT_EQ(bound, static_cast<int>(framebuffer));
    int value = 0;
    gl.getIntegerv(kUnpackAlignment, &value);
    EXPECT_EQ(value, 1);
    gl.getIntegerv(kUnpackRowLength, &value);
    EXPECT_EQ(value, 0);
    float zoom = 0.0f;
    gl.getFloatv(kZoomY, &zoom);
    EXPECT_EQ(zoom, 1.0f);
}

} // namespace
} // namespace plat::test
