/*
 * Declares a table of GL function pointers from a single macro list of names. The list is expanded
 * here to declare the members and again in Load to look them up, so the table and its loading
 * can't drift apart. Members are null until Load runs, so no call may go through the table before
 * that. GL_GLEXT_PROTOTYPES has to be defined before the GL headers are first included in a source
 * file, because the member types are taken from the prototypes it turns on.
 */
#pragma once

// The OpenGL entry points the renderer uses, looked up through the platform
// layer on the window's context. Prototypes are declared only to name the
// pointer types; every call goes through the table.

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

namespace Brakko {

// Names stand without their gl prefix, which the macro passed as X adds. To use another GL
// function, add one line here: the member and its lookup follow from it. The name needs a
// prototype in the GL headers, or the member's type won't compile. Each entry is also a
// requirement, as Load fails when any one is absent, so an optional function doesn't belong in
// this list. Every line but the last must end in a backslash, and the order decides which missing
// name is reported first.
#define RENDERER_GL_FUNCTIONS(X)                                                                   \
    X(AlphaFunc)                                                                                   \
    X(BeginQuery)                                                                                  \
    X(BindFramebuffer)                                                                             \
    X(BindRenderbuffer)                                                                            \
    X(BindTexture)                                                                                 \
    X(BlendFunc)                                                                                   \
    X(BlitFramebuffer)                                                                             \
    X(CheckFramebufferStatus)                                                                      \
    X(Clear)                                                                                       \
    X(ClearColor)                                                                                  \
    X(ClearDepth)                                                                                  \
    X(ColorMask)                                                                                   \
    X(ColorPointer)                                                                                \
    X(DeleteFramebuffers)                                                                          \
    X(DeleteQueries)                                                                               \
    X(DeleteRenderbuffers)                                                                         \
    X(DeleteTextures)                                                                              \
    X(DepthFunc)                                                                                   \
    X(DepthMask)                                                                                   \
    X(DepthRange)                                                                                  \
    X(Disable)                                                                                     \
    X(DrawArrays)                                                                                  \
    X(Enable)                                                                                      \
    X(EnableClientState)                                                                           \
    X(EndQuery)                                                                                    \
    X(Flush)                                                                                       \
    X(FramebufferRenderbuffer)                                                                     \
    X(FrontFace)                                                                                   \
    X(GenFramebuffers)                                                                             \
    X(GenQueries)                                                                                  \
    X(GenRenderbuffers)                                                                            \
    X(GenTextures)                                                                                 \
    X(GetIntegerv)                                                                                 \
    X(GetQueryObjectuiv)                                                                           \
    X(LoadMatrixf)                                                                                 \
    X(MatrixMode)                                                                                  \
    X(PixelStorei)                                                                                 \
    X(ReadPixels)                                                                                  \
    X(RenderbufferStorage)                                                                         \
    X(Scissor)                                                                                     \
    X(ShadeModel)                                                                                  \
    X(TexCoordPointer)                                                                             \
    X(TexEnvi)                                                                                     \
    X(TexImage2D)                                                                                  \
    X(TexParameteri)                                                                               \
    X(TexSubImage2D)                                                                               \
    X(VertexPointer)                                                                               \
    X(Viewport)

// The table owns nothing: a copy holds the same pointers, and there is nothing to release. On some
// platforms the pointers are tied to the context they were looked up on, so a new context calls
// for another Load, which overwrites every member. After a failed Load the entry points that were
// found are set and the absent ones are null.
struct GLApi {
// For BindTexture this gives `decltype(&::glBindTexture) BindTexture = nullptr;`. Taking the type
// from the prototype carries over the parameters, result and calling convention, so they are not
// written out by hand. decltype doesn't evaluate its operand, so naming the function here creates
// no need to link against it.
#define RENDERER_GL_MEMBER(name) decltype(&::gl##name) name = nullptr;
    // The list puts no separators between its entries, so the semicolon inside the member macro is
    // what ends each declaration.
    RENDERER_GL_FUNCTIONS(RENDERER_GL_MEMBER)
#undef RENDERER_GL_MEMBER

    // Looks every entry point up on the current context; false, naming the
    // first one missing in `missing`, when any is absent (framebuffer
    // objects among them).
    bool Load(const char*& missing);
};

} // namespace Brakko
