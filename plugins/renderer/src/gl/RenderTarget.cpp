/*
 * Keeps two offscreen colour buffers of equal size, one being drawn and one finished, which share
 * a single depth buffer. A frame is completed either by Keep, which copies the drawn image, or by
 * Turn, which swaps the two; Show and ReadFinished then take the finished one. Create must succeed
 * first, and the methods that bind something else return to the drawn framebuffer when done.
 */
#include "RenderTarget.h"

#include <algorithm>
#include <utility>

namespace Brakko {

bool RenderTarget::Create(int width, int height) {
    Destroy();
    m_Width = width;
    m_Height = height;
    m_GL.GenRenderbuffers(1, &m_Depth);
    m_GL.BindRenderbuffer(GL_RENDERBUFFER, m_Depth);
    m_GL.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, m_Width, m_Height);
    // Make leaves partly built objects behind on failure; Destroy frees them and skips names that
    // are still 0.
    if (!Make(m_Finished) || !Make(m_Drawn)) {
        Destroy();
        return false;
    }
    // The finished frame starts black, as a window does.
    m_GL.BindFramebuffer(GL_FRAMEBUFFER, m_Finished.framebuffer);
    m_GL.ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    m_GL.Clear(GL_COLOR_BUFFER_BIT);
    BindForDrawing();
    return true;
}

void RenderTarget::Destroy() {
    Free(m_Drawn);
    Free(m_Finished);
    if (m_Depth != 0) {
        m_GL.DeleteRenderbuffers(1, &m_Depth);
        m_Depth = 0;
    }
    m_Width = 0;
    m_Height = 0;
}

// Makes no GL calls, unlike Destroy: once their context is gone, the old names could belong to
// other objects in a new one.
void RenderTarget::Forget() {
    m_Drawn = Framebuffer();
    m_Finished = Framebuffer();
    m_Depth = 0;
    m_Width = 0;
    m_Height = 0;
}

void RenderTarget::BindForDrawing() const {
    m_GL.BindFramebuffer(GL_FRAMEBUFFER, m_Drawn.framebuffer);
}

void RenderTarget::Keep() {
    ++m_Copies;
    // A blit is cut by the scissor, which would leave parts of the finished image old.
    m_GL.Disable(GL_SCISSOR_TEST);
    m_GL.BindFramebuffer(GL_READ_FRAMEBUFFER, m_Drawn.framebuffer);
    m_GL.BindFramebuffer(GL_DRAW_FRAMEBUFFER, m_Finished.framebuffer);
    m_GL.BlitFramebuffer(0, 0, m_Width, m_Height, 0, 0, m_Width, m_Height, GL_COLOR_BUFFER_BIT,
                         GL_NEAREST);
    BindForDrawing();
    m_GL.Enable(GL_SCISSOR_TEST);
}

// Costs no copy, but drawing then goes on over the older image, whereas Keep leaves the drawn one
// in place.
void RenderTarget::Turn() {
    std::swap(m_Drawn, m_Finished);
    BindForDrawing();
}

void RenderTarget::Show(const Rect& source, const Rect& destination, int windowHeight) const {
    m_GL.Disable(GL_SCISSOR_TEST);
    m_GL.BindFramebuffer(GL_READ_FRAMEBUFFER, m_Finished.framebuffer);
    m_GL.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Both rectangles count y from the top: in a window 600 high, a destination from 100 to 400
    // becomes 200 to 500.
    m_GL.BlitFramebuffer(source.left, m_Height - source.bottom, source.right, m_Height - source.top,
                         destination.left, windowHeight - destination.bottom, destination.right,
                         windowHeight - destination.top, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    BindForDrawing();
    m_GL.Enable(GL_SCISSOR_TEST);
}

std::vector<uint32_t> RenderTarget::ReadFinished() const {
    const size_t width = static_cast<size_t>(m_Width);
    std::vector<uint32_t> bottomUp(width * static_cast<size_t>(m_Height));
    std::vector<uint32_t> topDown(bottomUp.size());
    m_GL.BindFramebuffer(GL_READ_FRAMEBUFFER, m_Finished.framebuffer);
    // This format gives 0xAARRGGBB in each value, so opaque red reads as 0xFFFF0000. GL delivers
    // the bottom row first, hence the reversal below.
    m_GL.ReadPixels(0, 0, m_Width, m_Height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, bottomUp.data());
    BindForDrawing();
    for (size_t row = 0; row < static_cast<size_t>(m_Height); ++row) {
        const size_t from = (static_cast<size_t>(m_Height) - 1 - row) * width;
        std::copy_n(bottomUp.data() + from, width, topDown.data() + row * width);
    }
    return topDown;
}

// Needs m_Width, m_Height and m_Depth set beforehand, and leaves the new framebuffer bound.
bool RenderTarget::Make(Framebuffer& target) const {
    m_GL.GenFramebuffers(1, &target.framebuffer);
    m_GL.BindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    m_GL.GenRenderbuffers(1, &target.colour);
    m_GL.BindRenderbuffer(GL_RENDERBUFFER, target.colour);
    m_GL.RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, m_Width, m_Height);
    m_GL.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                 target.colour);
    m_GL.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_Depth);
    return m_GL.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void RenderTarget::Free(Framebuffer& target) const {
    if (target.framebuffer != 0) {
        m_GL.BindFramebuffer(GL_FRAMEBUFFER, 0);
        m_GL.DeleteFramebuffers(1, &target.framebuffer);
    }
    if (target.colour != 0) {
        m_GL.DeleteRenderbuffers(1, &target.colour);
    }
    target = Framebuffer();
}

} // namespace Brakko
