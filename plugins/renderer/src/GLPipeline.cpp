/*
 * Collects consecutive draws that ask for the same GL state and sends each such run as one
 * fixed-function GL call. Draw copies vertices into the batch; Flush brings GL to the batch's
 * space, settings, alpha test and texture, then draws and empties it. What GL was last told is
 * remembered, so that many calls that would change nothing are skipped. Setup must come first, and
 * whatever changes state a waiting batch depends on flushes before changing it.
 */
#include "GLPipeline.h"

#include <algorithm>
#include <iterator>

namespace Brakko {
namespace {

// Larger viewports than a target can have are cut to this.
constexpr int64_t kLargestViewport = 16384;

// z' = 2z - w: depth 0..1 of the engine becomes GL's -1..1.
matrix4 FoldedDepth(const matrix4& projection) {
    // Points are row vectors, so the factor on the right acts after the projection. With w = 1,
    // depth 0.25 becomes 2 * 0.25 - 1 = -0.5.
    matrix4 fold;
    fold.setIdentity();
    fold(2, 2) = 2.0f;
    fold(3, 2) = -1.0f;
    return projection * fold;
}

// Target pixels, y down, to GL's clip space.
matrix4 PixelProjection(int width, int height) {
    // x' = 2x / width - 1 and y' = 1 - 2y / height: on a 640 by 480 target, (160, 120) goes to
    // (-0.5, 0.5). Neither size may be 0.
    matrix4 pixels;
    pixels.setIdentity();
    pixels(0, 0) = 2.0f / static_cast<float>(width);
    pixels(1, 1) = -2.0f / static_cast<float>(height);
    pixels(3, 0) = -1.0f;
    pixels(3, 1) = 1.0f;
    return pixels;
}

GLenum FactorOf(BlendFactor factor) {
    switch (factor) {
    case BlendFactor::Zero:
        return GL_ZERO;
    case BlendFactor::One:
        return GL_ONE;
    case BlendFactor::SourceAlpha:
        return GL_SRC_ALPHA;
    case BlendFactor::InverseSourceAlpha:
        return GL_ONE_MINUS_SRC_ALPHA;
    }
    return GL_ONE;
}

// Neither result is a mipmap filter, so minification reads the base level only.
GLint FilterOf(TextureFilter filter) {
    return filter == TextureFilter::Nearest ? GL_NEAREST : GL_LINEAR;
}

} // namespace

void GLPipeline::Setup(int targetWidth, int targetHeight) {
    // Waiting draws still need the old target size, from which ApplySpace builds their projection.
    Flush();
    m_TargetWidth = targetWidth;
    m_TargetHeight = targetHeight;
    m_GL.Disable(GL_LIGHTING);
    m_GL.Disable(GL_CULL_FACE);
    m_GL.Disable(GL_DITHER);
    m_GL.Disable(GL_FOG);
    m_GL.FrontFace(GL_CW);
    m_GL.ShadeModel(GL_SMOOTH);
    m_GL.DepthFunc(GL_LEQUAL);
    m_GL.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    m_GL.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    m_GL.PixelStorei(GL_PACK_ALIGNMENT, 1);
    m_GL.EnableClientState(GL_VERTEX_ARRAY);
    m_GL.EnableClientState(GL_TEXTURE_COORD_ARRAY);
    m_GL.EnableClientState(GL_COLOR_ARRAY);
    m_GL.Enable(GL_SCISSOR_TEST);
    // Makes the next Flush send its switches and load its space even where the remembered values
    // match.
    m_Known = false;
    m_SpaceCurrent = false;
    ApplyScissor();
}

void GLPipeline::SetTransforms(const matrix4& world, const matrix4& view,
                               const matrix4& projection) {
    const matrix4 worldView = world * view;
    const matrix4 folded = FoldedDepth(projection);
    // The game sets its transforms before every object, mostly to what they were.
    if (std::equal(std::begin(worldView.m), std::end(worldView.m), std::begin(m_WorldView.m)) &&
        std::equal(std::begin(folded.m), std::end(folded.m), std::begin(m_Projection.m))) {
        return;
    }
    // After the comparison, so that repeated transforms do not split a batch; before the
    // assignments, because ApplySpace reads the matrices only when the batch is sent.
    Flush();
    m_WorldView = worldView;
    m_Projection = folded;
    if (m_Space == Space::Scene) {
        m_SpaceCurrent = false;
    }
}

void GLPipeline::SetViewport(const Viewport& viewport) {
    Flush();
    m_Viewport = viewport;
    // Pixel space spans the target whatever the viewport, so it stays loaded. The scissor follows
    // the viewport in both spaces.
    m_SpaceCurrent = m_SpaceCurrent && m_Space == Space::Pixels;
    ApplyScissor();
}

void GLPipeline::Draw(const DrawCall& call, const Vertex* vertices, size_t count) {
    // Returns before the comparison, so that an empty draw cannot split a batch.
    if (count == 0) {
        return;
    }
    if (!JoinsBatch(call)) {
        Flush();
        m_BatchCall = call;
    }
    m_Batch.insert(m_Batch.end(), vertices, vertices + count);
}

// Triangles, lines and points are each independent primitives, so arrays
// of one kind may be joined.
bool GLPipeline::JoinsBatch(const DrawCall& call) const {
    const DrawCall& b = m_BatchCall;
    // Fields GL would ignore count too: two untextured draws naming different textures stay apart.
    return !m_Batch.empty() && call.space == b.space && call.settings == b.settings &&
           call.texture == b.texture && call.magnification == b.magnification &&
           call.minification == b.minification && call.primitive == b.primitive &&
           call.alphaScale == b.alphaScale;
}

void GLPipeline::Flush() {
    if (m_Batch.empty()) {
        return;
    }
    const DrawCall& call = m_BatchCall;
    const bool textured = call.settings.textured && call.texture != 0;
    ApplySpace(call.space);
    ApplySettings(call.settings);
    ApplyAlphaTest(call, textured);
    ApplyTexture(call, textured);
    // Set only after the four calls above, which read it to tell whether the remembered state can
    // be relied on.
    m_Known = true;
    // GL reads these arrays from the vector itself during DrawArrays. Growing the batch may move
    // it, so the pointers are set for every flush.
    m_GL.VertexPointer(3, GL_FLOAT, sizeof(Vertex), &m_Batch[0].x);
    m_GL.TexCoordPointer(2, GL_FLOAT, sizeof(Vertex), &m_Batch[0].u);
    m_GL.ColorPointer(4, GL_UNSIGNED_BYTE, sizeof(Vertex), m_Batch[0].rgba);
    m_GL.DrawArrays(call.primitive, 0, static_cast<GLsizei>(m_Batch.size()));
    ++m_DrawCalls;
    m_Batch.clear();
}

void GLPipeline::Clear(bool colour, bool depth) {
    Flush();
    GLbitfield buffers = 0;
    if (colour) {
        m_GL.ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        buffers |= GL_COLOR_BUFFER_BIT;
    }
    if (depth) {
        m_GL.ClearDepth(1.0);
        // The mask also holds back clearing.
        m_GL.DepthMask(GL_TRUE);
        // Keeps the remembered mask equal to GL's. Otherwise a next batch with depthWrite off,
        // like the one before the clear, would match and leave the mask on.
        m_Settings.depthWrite = true;
        buffers |= GL_DEPTH_BUFFER_BIT;
    }
    // The scissor limits clearing too; without this only the viewport's part of the target would
    // be cleared.
    m_GL.Disable(GL_SCISSOR_TEST);
    m_GL.Clear(buffers);
    m_GL.Enable(GL_SCISSOR_TEST);
}

void GLPipeline::ApplySpace(Space space) {
    if (m_SpaceCurrent && m_Space == space) {
        return;
    }
    m_Space = space;
    m_SpaceCurrent = true;
    if (space == Space::Pixels) {
        m_GL.Viewport(0, 0, m_TargetWidth, m_TargetHeight);
        m_GL.DepthRange(0.0, 1.0);
        m_GL.MatrixMode(GL_PROJECTION);
        m_GL.LoadMatrixf(PixelProjection(m_TargetWidth, m_TargetHeight).m);
        matrix4 identity;
        m_GL.MatrixMode(GL_MODELVIEW);
        m_GL.LoadMatrixf(identity.setIdentity().m);
        return;
    }
    // The viewport's y counts from the top, GL's from the bottom.
    const int64_t width = std::min<int64_t>(m_Viewport.width, kLargestViewport);
    const int64_t height = std::min<int64_t>(m_Viewport.height, kLargestViewport);
    const int64_t left = std::min<int64_t>(m_Viewport.x, kLargestViewport);
    // On a target 480 high, y 100 and height 200 give 480 - 100 - 200 = 180. A viewport reaching
    // below the target gives a negative origin, which GL accepts.
    const int64_t bottom =
        m_TargetHeight - std::min<int64_t>(m_Viewport.y, kLargestViewport) - height;
    m_GL.Viewport(static_cast<GLint>(left), static_cast<GLint>(bottom), static_cast<GLsizei>(width),
                  static_cast<GLsizei>(height));
    m_GL.DepthRange(m_Viewport.minDepth, m_Viewport.maxDepth);
    m_GL.MatrixMode(GL_PROJECTION);
    m_GL.LoadMatrixf(m_Projection.m);
    m_GL.MatrixMode(GL_MODELVIEW);
    m_GL.LoadMatrixf(m_WorldView.m);
}

void GLPipeline::ApplySettings(const DrawSettings& s) {
    if (m_Known && s == m_Settings) {
        return;
    }
    Switch(GL_BLEND, s.blend, m_Blend);
    if (s.blend) {
        m_GL.BlendFunc(FactorOf(s.source), FactorOf(s.destination));
    }
    Switch(GL_DEPTH_TEST, s.depthTest, m_DepthTest);
    // With the depth test off GL writes no depth, whatever the mask.
    m_GL.DepthMask(s.depthWrite ? GL_TRUE : GL_FALSE);
    m_Settings = s;
}

void GLPipeline::ApplyAlphaTest(const DrawCall& call, bool textured) {
    const AlphaTest test = textured ? call.settings.alphaTest : AlphaTest::None;
    Switch(GL_ALPHA_TEST, test != AlphaTest::None, m_AlphaTest);
    if (test == AlphaTest::None) {
        return;
    }
    // Transparent keeps every texel above 0, BelowHalf those of at least 0.5.
    const float reference = test == AlphaTest::BelowHalf ? 0.5f * call.alphaScale : 0.0f;
    // The reference shrinks with the alpha the texel is multiplied by: at a vertex alpha and
    // alphaScale of 0.5 it is 0.25, so a texel of 0.6 gives 0.3 and stays, while one of 0.4 gives
    // 0.2 and goes.
    const GLenum function = test == AlphaTest::BelowHalf ? GL_GEQUAL : GL_GREATER;
    if (!m_Known || reference != m_AlphaReference || function != m_AlphaFunction) {
        m_GL.AlphaFunc(function, reference);
        m_AlphaReference = reference;
        m_AlphaFunction = function;
    }
}

void GLPipeline::ApplyTexture(const DrawCall& call, bool textured) {
    Switch(GL_TEXTURE_2D, textured, m_Textured);
    if (!textured) {
        return;
    }
    if (!m_Known || call.texture != m_Texture) {
        m_GL.BindTexture(GL_TEXTURE_2D, call.texture);
        m_Texture = call.texture;
    }
    // Filters belong to the bound texture object, not to the context, so they are set after
    // binding and for every textured batch.
    m_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, FilterOf(call.magnification));
    m_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, FilterOf(call.minification));
}

// `applied` is the remembered state of this one capability, updated together with GL.
void GLPipeline::Switch(GLenum capability, bool on, bool& applied) {
    if (m_Known && on == applied) {
        return;
    }
    on ? m_GL.Enable(capability) : m_GL.Disable(capability);
    applied = on;
}

// Cut to the target, so that no viewport reaches outside it.
void GLPipeline::ApplyScissor() {
    // On a target 640 wide, x 600 and width 100 give 600 to 640, so 40 pixels; x 700 gives 640 to
    // 640, an empty rectangle that lets nothing through.
    const int64_t left = std::min<int64_t>(m_Viewport.x, m_TargetWidth);
    const int64_t top = std::min<int64_t>(m_Viewport.y, m_TargetHeight);
    const int64_t right = std::min<int64_t>(left + m_Viewport.width, m_TargetWidth);
    const int64_t bottom = std::min<int64_t>(top + m_Viewport.height, m_TargetHeight);
    m_GL.Scissor(static_cast<GLint>(left), static_cast<GLint>(m_TargetHeight - bottom),
                 static_cast<GLsizei>(right - left), static_cast<GLsizei>(bottom - top));
}

} // namespace Brakko
