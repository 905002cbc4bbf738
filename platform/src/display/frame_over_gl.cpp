// The menu bar and scroll bars of a window a renderer draws into. The
// renderer's picture fills the client area (DrawableSize leaves the frame
// out); the frame's pixels go around it with glDrawPixels, through the
// default frame buffer, with the renderer's state put back afterwards, so
// the state it caches stays true.

#include "surface_display.h"
#include "system/diagnostics.h"
#include "windows/geometry.h"
#include "windows/non_client.h"

#include <SDL2/SDL.h>

namespace plat::detail {
namespace {

using GLenum = unsigned;
using GLint = int;
using GLbitfield = unsigned;

// Covers the server-side attribute groups, so one pop brings back the enables, the colour mask and
// the pixel zoom changed below. Unpack settings are client state and need the other bit.
constexpr GLbitfield kAllAttribBits = 0x000FFFFF;
constexpr GLbitfield kClientPixelStoreBit = 0x00000001;
constexpr GLenum kFramebuffer = 0x8D40;
constexpr GLenum kReadFramebuffer = 0x8CA8;
constexpr GLenum kDrawFramebuffer = 0x8CA9;
constexpr GLenum kDrawFramebufferBinding = 0x8CA6;
constexpr GLenum kReadFramebufferBinding = 0x8CAA;
constexpr GLenum kCurrentProgram = 0x8B8D;
constexpr GLenum kFront = 0x0404;
constexpr GLenum kBack = 0x0405;
constexpr GLenum kUnpackRowLength = 0x0CF2;
constexpr GLenum kUnpackSkipRows = 0x0CF3;
constexpr GLenum kUnpackSkipPixels = 0x0CF4;
constexpr GLenum kUnpackAlignment = 0x0CF5;
constexpr GLenum kBgra = 0x80E1;
constexpr GLenum kUnsignedByte = 0x1401;
// What would change the frame's pixels on their way in.
constexpr GLenum kFragmentStages[] = {
    0x0C11, // scissor test
    0x0DE1, // 2-D textures
    0x0BE2, // blending
    0x0B71, // depth test
    0x0BC0, // alpha test
    0x0B60, // fog
    0x0B90, // stencil test
    0x0BF2, // colour logic operation
};

// OpenGL entry points as SDL finds them. They may be called only once `complete` is true, which
// takes every pointer being set.
struct FrameCalls {
    void (*pushAttrib)(GLbitfield);
    void (*popAttrib)();
    void (*pushClientAttrib)(GLbitfield);
    void (*popClientAttrib)();
    void (*getIntegerv)(GLenum, GLint*);
    void (*bindFramebuffer)(GLenum, unsigned);
    void (*useProgram)(unsigned);
    void (*disable)(GLenum);
    void (*colorMask)(unsigned char, unsigned char, unsigned char, unsigned char);
    void (*pixelStorei)(GLenum, GLint);
    void (*drawBuffer)(GLenum);
    void (*windowPos)(GLint, GLint);
    void (*pixelZoom)(float, float);
    void (*drawPixels)(GLint, GLint, GLenum, GLenum, const void*);
    void (*flush)();
    bool complete;
};

// The field's own type gives the cast, so each signature is written once, in FrameCalls. A name
// SDL does not find leaves null.
template <class Function> void Resolve(Function& function, const char* name) {
    function = reinterpret_cast<Function>(SDL_GL_GetProcAddress(name));
}

// Looked up on the first call and kept from then on, including a failed lookup. The first call
// therefore has to come with a context current, which DrawFrameOverClaimedWindow sees to by asking
// only after its MakeCurrent step.
const FrameCalls& Calls() {
    static const FrameCalls calls = [] {
        FrameCalls made{};
        Resolve(made.pushAttrib, "glPushAttrib");
        Resolve(made.popAttrib, "glPopAttrib");
        Resolve(made.pushClientAttrib, "glPushClientAttrib");
        Resolve(made.popClientAttrib, "glPopClientAttrib");
        Resolve(made.getIntegerv, "glGetIntegerv");
        Resolve(made.bindFramebuffer, "glBindFramebuffer");
        Resolve(made.useProgram, "glUseProgram");
        Resolve(made.disable, "glDisable");
        Resolve(made.colorMask, "glColorMask");
        Resolve(made.pixelStorei, "glPixelStorei");
        Resolve(made.drawBuffer, "glDrawBuffer");
        Resolve(made.windowPos, "glWindowPos2i");
        Resolve(made.pixelZoom, "glPixelZoom");
        Resolve(made.drawPixels, "glDrawPixels");
        Resolve(made.flush, "glFlush");
        made.complete = made.pushAttrib && made.popAttrib && made.pushClientAttrib &&
                        made.popClientAttrib && made.getIntegerv && made.bindFramebuffer &&
                        made.useProgram && made.disable && made.colorMask && made.pixelStorei &&
                        made.drawBuffer && made.windowPos && made.pixelZoom && made.drawPixels &&
                        made.flush;
        return made;
    }();
    return calls;
}

// The part (x, y, width, height) of `image` onto the same place of the
// window, `height` rows of the window's `windowHeight`.
void DrawBand(const FrameCalls& gl, const Surface& image, RECT band, int windowHeight) {
    // A side without an inset gives an empty band, for example the top one when insets.top is 0.
    if (band.right <= band.left || band.bottom <= band.top) {
        return;
    }
    // The skips pick the band out of the whole image, so the pointer passed on stays at the
    // image's first pixel.
    gl.pixelStorei(kUnpackSkipPixels, band.left);
    gl.pixelStorei(kUnpackSkipRows, band.top);
    // OpenGL counts rows from the bottom, and the zoom of -1 set by the caller makes rows run down
    // from this position. In a window 300 high, a band with top 284 starts at 300 - 284 = 16 and
    // fills the lowest 16 rows.
    gl.windowPos(band.left, windowHeight - band.top);
    gl.drawPixels(band.right - band.left, band.bottom - band.top, kBgra, kUnsignedByte,
                  image.Pixels().data());
}

} // namespace

// Paints the frame into an image of the whole drawn window, then copies just the four strips
// around the client area, so the renderer's picture is not overwritten. Everything between the
// pushes and the pops runs on changed state; an early return added there would leave the renderer
// with it.
void DrawFrameOverClaimedWindow(WindowRecord& window, FrameBuffer buffer) {
    const FrameInsets insets = DrawnInsets(window);
    // The OR is zero only when all four insets are zero, that is, when there is no frame to draw.
    if ((insets.left | insets.top | insets.right | insets.bottom) == 0 || window.sdl == nullptr ||
        window.gl == nullptr) {
        return;
    }
    // For the back buffer SwapBuffers has already made the context current. A front draw comes
    // between frames, when another window's context may be current.
    if (buffer == FrameBuffer::Front && SDL_GL_MakeCurrent(window.sdl, window.gl) != 0) {
        return;
    }
    const FrameCalls& gl = Calls();
    if (!gl.complete) {
        DiagnoseOnce("gl-frame", "cannot draw the frame over OpenGL: calls missing");
        return;
    }
    const SIZE shown = ShownSize(DrawnRect(window));
    Surface image;
    image.Resize(shown.cx, shown.cy);
    PaintFrame(window, image, {0, 0}, {0, 0, image.Width(), image.Height()});

    // The attribute stacks hold neither the program nor the frame buffer bindings, so these are
    // read by hand before anything changes.
    GLint drawFramebuffer = 0;
    GLint readFramebuffer = 0;
    GLint program = 0;
    gl.getIntegerv(kDrawFramebufferBinding, &drawFramebuffer);
    gl.getIntegerv(kReadFramebufferBinding, &readFramebuffer);
    gl.getIntegerv(kCurrentProgram, &program);
    gl.pushAttrib(kAllAttribBits);
    gl.pushClientAttrib(kClientPixelStoreBit);

    // This target sets the draw and the read binding together, which is why both were saved and
    // are put back separately.
    gl.bindFramebuffer(kFramebuffer, 0);
    gl.useProgram(0);
    for (const GLenum stage : kFragmentStages) {
        gl.disable(stage);
    }
    gl.colorMask(1, 1, 1, 1);
    gl.drawBuffer(buffer == FrameBuffer::Front ? kFront : kBack);
    gl.pixelStorei(kUnpackAlignment, 4);
    // Lets a narrow band step through full-width rows: a strip 16 wide in an image 400 wide takes
    // 16 pixels from each row of 400.
    gl.pixelStorei(kUnpackRowLength, image.Width());
    gl.pixelZoom(1.0f, -1.0f);
    const int width = image.Width();
    const int height = image.Height();
    // The top and bottom bands take the full width and the side bands only the rows between them,
    // so no corner is drawn twice. With 300 rows, a top inset of 20 and a bottom one of 16, the
    // sides cover rows 20 to 283.
    DrawBand(gl, image, {0, 0, width, insets.top}, height);
    DrawBand(gl, image, {0, height - insets.bottom, width, height}, height);
    DrawBand(gl, image, {0, insets.top, insets.left, height - insets.bottom}, height);
    DrawBand(gl, image, {width - insets.right, insets.top, width, height - insets.bottom}, height);
    // No swap follows a front-buffer draw, so the commands are flushed to make them reach the
    // screen.
    if (buffer == FrameBuffer::Front) {
        gl.flush();
    }

    gl.popClientAttrib();
    gl.popAttrib();
    gl.useProgram(static_cast<unsigned>(program));
    gl.bindFramebuffer(kDrawFramebuffer, static_cast<unsigned>(drawFramebuffer));
    gl.bindFramebuffer(kReadFramebuffer, static_cast<unsigned>(readFramebuffer));
}

} // namespace plat::detail
