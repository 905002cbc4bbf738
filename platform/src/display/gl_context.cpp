/*
 * Puts windows on screen through OpenGL, by one of two paths. ShowSurface composes the layer's own
 * picture of a window, draws it with glDrawPixels and swaps. Once ClaimForRenderer has set the
 * window's claimed flag, ShowSurface leaves it alone, and the renderer presents through
 * SwapBuffers, which adds the layer's frame around the picture first. Both paths call the present
 * observer just before the swap. The remaining functions answer from the window record, and
 * DrawableSize tells a renderer how much room the frame leaves it.
 */
#include "platform/gl.h"
#include "platform/windowtest.h"

#include "display_modes.h"
#include "surface_display.h"
#include "system/diagnostics.h"
#include "windows/geometry.h"
#include "windows/present_schedule.h"
#include "windows/video.h"
#include "windows/window_image.h"
#include "windows/window_store.h"

namespace plat {
namespace {

// The order matters: window.gl is handed to SDL only after MakeGlContext has succeeded.
bool MakeCurrent(detail::WindowRecord& window) {
    return detail::MakeGlContext(window) && SDL_GL_MakeCurrent(window.sdl, window.gl) == 0;
}

// The few calls that put pixels on screen, looked up once.
struct PixelCalls {
    void (*viewport)(int, int, int, int);
    void (*windowPos)(int, int);
    void (*pixelZoom)(float, float);
    void (*drawPixels)(int, int, unsigned, unsigned, const void*);
    void (*pixelStorei)(unsigned, int);
    void (*pushClientAttrib)(unsigned);
    void (*popClientAttrib)();
    bool complete;
};

template <class Function> void Resolve(Function& function, const char* name) {
    function = reinterpret_cast<Function>(SDL_GL_GetProcAddress(name));
}

// Filled on first use and never looked up again, so ShowSurface asks for it only after
// MakePresentingCurrent has succeeded.
const PixelCalls& Calls() {
    static const PixelCalls calls = [] {
        PixelCalls made{};
        Resolve(made.viewport, "glViewport");
        Resolve(made.windowPos, "glWindowPos2i");
        Resolve(made.pixelZoom, "glPixelZoom");
        Resolve(made.drawPixels, "glDrawPixels");
        Resolve(made.pixelStorei, "glPixelStorei");
        Resolve(made.pushClientAttrib, "glPushClientAttrib");
        Resolve(made.popClientAttrib, "glPopClientAttrib");
        made.complete = made.viewport && made.windowPos && made.pixelZoom && made.drawPixels &&
                        made.pixelStorei && made.pushClientAttrib && made.popClientAttrib;
        return made;
    }();
    return calls;
}

constexpr unsigned kGlBgra = 0x80E1;
constexpr unsigned kGlUnsignedByte = 0x1401;
constexpr unsigned kGlClientPixelStoreBit = 0x00000001;
constexpr unsigned kGlUnpackRowLength = 0x0CF2;
constexpr unsigned kGlUnpackSkipRows = 0x0CF3;
constexpr unsigned kGlUnpackSkipPixels = 0x0CF4;
constexpr unsigned kGlUnpackAlignment = 0x0CF5;

// The picture with its top edge at the window's, rows running down. The
// driver keeps a copy of a picture drawn from the program's memory, and a
// texture made of it, for a draw of the same pixels later: of the last few
// pictures the context drew, whatever windows they came from and long
// after those have gone. It keeps none of a picture whose first rows are
// skipped, so the top row is drawn alone and the others after it.
void DrawPicture(const PixelCalls& gl, const detail::Surface& surface) {
    const int width = surface.Width();
    const int height = surface.Height();
    // Saves the unpack settings below. The pixel zoom is not client state, so it is set back by
    // hand at the end.
    gl.pushClientAttrib(kGlClientPixelStoreBit);
    gl.pixelStorei(kGlUnpackAlignment, 4);
    gl.pixelStorei(kGlUnpackRowLength, width);
    gl.pixelStorei(kGlUnpackSkipPixels, 0);
    gl.pixelStorei(kGlUnpackSkipRows, 0);
    gl.pixelZoom(1.0f, -1.0f);
    // Window rows count from the bottom and the zoom of -1 draws downwards. With a height of 200,
    // the top row starts at 200, and the other 199 rows start at 199 and end at the bottom edge.
    gl.windowPos(0, height);
    gl.drawPixels(width, 1, kGlBgra, kGlUnsignedByte, surface.Pixels().data());
    // A picture one row high is complete by now.
    if (height > 1) {
        gl.pixelStorei(kGlUnpackSkipRows, 1);
        gl.windowPos(0, height - 1);
        gl.drawPixels(width, height - 1, kGlBgra, kGlUnsignedByte, surface.Pixels().data());
    }
    gl.pixelZoom(1.0f, 1.0f);
    gl.popClientAttrib();
}

// Returns a reference, so ObservePresents can set the observer through it; null means nobody is
// watching.
test::PresentObserver& Observer() {
    static test::PresentObserver observer = nullptr;
    return observer;
}

} // namespace

namespace detail {

void ShowSurface(WindowRecord& window) {
    if (window.claimed || window.sdl == nullptr || !window.glCapable) {
        return;
    }
    const Surface surface = ComposeImage(window);
    // The window is tested again because the first test came before the picture was composed: a
    // claim made or an SDL window lost in the meantime must stop the draw. An empty picture is not
    // shown either.
    if (window.claimed || window.sdl == nullptr || !window.glCapable || surface.Width() == 0 ||
        surface.Height() == 0 || !MakePresentingCurrent(window)) {
        return;
    }
    const PixelCalls& gl = Calls();
    if (!gl.complete) {
        DiagnoseOnce("gl-pixels", "cannot show window surfaces: OpenGL calls missing");
        return;
    }
    gl.viewport(0, 0, surface.Width(), surface.Height());
    DrawPicture(gl, surface);
    // Called while the finished picture is still in the back buffer, whose contents are undefined
    // after a swap.
    if (Observer() != nullptr) {
        Observer()(window.handle);
    }
    SDL_GL_SwapWindow(window.sdl);
    NotePresented(window);
}

} // namespace detail

namespace test {

void ObservePresents(PresentObserver observer) { Observer() = observer; }

} // namespace test

bool GLContext(HWND hwnd) {
    const detail::WindowPtr window = detail::FindWindowRecord(hwnd);
    return window != nullptr && MakeCurrent(*window);
}

// From here on ShowSurface returns at once for this window, and PresentFlip paces by the clock
// instead of waiting for the vertical blank.
bool ClaimForRenderer(HWND hwnd) {
    const detail::WindowPtr window = detail::FindWindowRecord(hwnd);
    if (window == nullptr) {
        return false;
    }
    window->claimed = true;
    return true;
}

bool ReleaseRendererClaim(HWND hwnd) {
    const detail::WindowPtr window = detail::FindWindowRecord(hwnd);
    if (window == nullptr) {
        return false;
    }
    window->claimed = false;
    return true;
}

void* GLGetProc(const char* name) {
    return detail::VideoRunning() && name != nullptr ? SDL_GL_GetProcAddress(name) : nullptr;
}

// Returns false for a window without a context instead of making one, since nothing can have been
// drawn for it yet.
bool SwapBuffers(HWND hwnd) {
    const detail::WindowPtr window = detail::FindWindowRecord(hwnd);
    if (window == nullptr || window->gl == nullptr || !MakeCurrent(*window)) {
        return false;
    }
    // Drawn before the swap, so that the frame and the renderer's picture appear together.
    detail::DrawFrameOverClaimedWindow(*window, detail::FrameBuffer::Back);
    if (Observer() != nullptr) {
        Observer()(window->handle);
    }
    SDL_GL_SwapWindow(window->sdl);
    return true;
}

// The size a renderer may fill. A drawable of 400 x 300 with insets of 2 left, 20 top, 16 right
// and 16 bottom gives 382 x 264. An unknown window gives 0 x 0, and one without an OpenGL window
// its client size.
SIZE DrawableSize(HWND hwnd) {
    const detail::WindowPtr window = detail::FindWindowRecord(hwnd);
    if (window == nullptr) {
        return {0, 0};
    }
    if (window->sdl == nullptr || !window->glCapable) {
        return window->client;
    }
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(window->sdl, &width, &height);
    // The frame the layer draws over the window is not the renderer's.
    const detail::FrameInsets insets = detail::DrawnInsets(*window);
    // A window smaller than its frame gives 0, not a negative size.
    return {std::max<LONG>(width - insets.left - insets.right, 0),
            std::max<LONG>(height - insets.top - insets.bottom, 0)};
}

bool IsMinimized(HWND hwnd) {
    const detail::WindowPtr window = detail::FindWindowRecord(hwnd);
    return window != nullptr && window->minimized;
}

bool SetFullscreen(HWND hwnd, bool on) { return detail::DesktopFullscreen(hwnd, on); }

// Answers from the record's flag without asking SDL; an unknown handle counts as not full screen.
bool IsFullscreen(HWND hwnd) {
    const detail::WindowPtr window = detail::FindWindowRecord(hwnd);
    return window != nullptr && window->fullscreen;
}

} // namespace plat
