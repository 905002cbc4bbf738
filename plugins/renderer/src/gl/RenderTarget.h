#pragma once

// The offscreen picture the renderer draws into, and the last finished
// frame that presenting shows and screenshots read: two colour pictures of
// one size that share a depth buffer and take the two parts in turn. Rows
// in GL run bottom-up; every rectangle here is in the program's top-down
// pixels.

#include "GLApi.h"
#include "math3d/Point.h"

#include <cstdint>
#include <vector>

namespace Brakko {

class RenderTarget {
public:
    explicit RenderTarget(const GLApi& gl) : m_GL(gl) {}
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // RGBA8 with a 24-bit depth buffer, both framebuffers complete, the
    // drawing one bound. False leaves nothing made.
    bool Create(int width, int height);
    // The GL objects go; the context must be current. Create again after
    // a size change: what was drawn is lost.
    void Destroy();
    // The context went with the window, and the objects with it.
    void Forget();

    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    bool Exists() const { return m_Drawn.framebuffer != 0; }

    void BindForDrawing() const;
    // Keeps the drawn picture as the finished frame, copied, so that the
    // draws after it go on over the same picture.
    void Keep();
    // Makes the drawn picture the finished frame as it stands, and the one
    // finished before the picture drawn into, bound: for draws that begin
    // by clearing the whole target's colour and depth, which keep nothing
    // of what it held. So showing a frame never waits for the next one,
    // nor the next one for a copy of it.
    void Turn();
    // The times the drawn picture was copied to the finished frame.
    uint64_t Copies() const { return m_Copies; }
    // Shows the part `source` of the finished frame in the part
    // `destination` of the window's drawable of the given height.
    void Show(const Rect& source, const Rect& destination, int windowHeight) const;
    // The finished frame, 0xAARRGGBB, top row first.
    std::vector<uint32_t> ReadFinished() const;

private:
    struct Framebuffer {
        GLuint framebuffer = 0;
        GLuint colour = 0;
    };

    // A picture with the depth buffer attached.
    bool Make(Framebuffer& target) const;
    void Free(Framebuffer& target) const;

    const GLApi& m_GL;
    Framebuffer m_Drawn;
    Framebuffer m_Finished;
    GLuint m_Depth = 0;
    int m_Width = 0;
    int m_Height = 0;
    uint64_t m_Copies = 0;
};

} // namespace Brakko
