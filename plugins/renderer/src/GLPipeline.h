#pragma once

// Puts draws on the GL context: the fixed states the renderer relies on,
// the coordinate space of each draw, its blend, alpha and depth settings
// and its texture, changed only where they differ from the draw before.
//
// Draws go out in batches: a draw that asks for exactly what the draw before
// asked for (space, settings, texture, filters, alpha scale, primitive) joins
// its vertex array, so a level of thousands of quads costs a few GL calls.
// Only neighbours join, so the order of what is drawn never changes. Every
// change of transforms or viewport, a clear, and whatever the renderer does
// to GL behind the pipeline (textures, the target, reading pixels) sends the
// batch first: call Flush before such work.
//
// Matrices go to GL as stored: row vectors with row-major storage are GL's
// column vectors with column-major storage. Depth 0..1 of the engine's
// projections is folded into GL's -1..1 in the projection itself.

#include "GLApi.h"
#include "Vertex.h"
#include "math3d/PluginRecords.h"
#include "renderer/CRenderStates.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Brakko {

// 3D draws go through the transforms into the viewport; pixel draws use
// target pixels, (0, 0) at the top-left, across the whole target.
enum class Space { Scene, Pixels };

struct DrawCall {
    Space space = Space::Pixels;
    DrawSettings settings;
    // 0 draws untextured, whatever the settings allow.
    GLuint texture = 0;
    TextureFilter magnification = TextureFilter::Nearest;
    TextureFilter minification = TextureFilter::Nearest;
    GLenum primitive = GL_TRIANGLES;
    // The alpha test's reference is the mode's times this.
    float alphaScale = 1.0f;
};

class GLPipeline {
public:
    explicit GLPipeline(const GLApi& gl) : m_GL(gl) {}

    // Sets every fixed state and forgets what was applied, so that the next
    // draw applies all of its own.
    void Setup(int targetWidth, int targetHeight);
    // After GL objects were bound or deleted behind the pipeline's back.
    void Forget() { m_Known = false; }
    // Draws what is batched. The context must be current.
    void Flush();
    // Forgets what is batched, for a context that is gone.
    void Drop() { m_Batch.clear(); }
    // The GL draw calls made since the pipeline was built.
    uint64_t DrawCalls() const { return m_DrawCalls; }
    void SetTransforms(const matrix4& world, const matrix4& view, const matrix4& projection);
    // Every draw is cut to the viewport; scene draws map onto it.
    void SetViewport(const Viewport& viewport);

    // Batched: reaches GL at the next flush.
    void Draw(const DrawCall& call, const Vertex* vertices, size_t count);
    // The whole target, whatever the viewport: colour to opaque black, depth
    // to the far plane.
    void Clear(bool colour, bool depth);

private:
    bool JoinsBatch(const DrawCall& call) const;
    void ApplySpace(Space space);
    void ApplySettings(const DrawSettings& settings);
    // Texels are tested by their alpha; untextured draws are not tested.
    void ApplyAlphaTest(const DrawCall& call, bool textured);
    void ApplyTexture(const DrawCall& call, bool textured);
    void Switch(GLenum capability, bool on, bool& applied);
    void ApplyScissor();

    const GLApi& m_GL;
    int m_TargetWidth = 0;
    int m_TargetHeight = 0;
    matrix4 m_WorldView;
    matrix4 m_Projection;
    Viewport m_Viewport;

    // What GL holds now; `m_Known` false means nothing is known.
    bool m_Known = false;
    bool m_SpaceCurrent = false;
    Space m_Space = Space::Pixels;
    DrawSettings m_Settings;
    bool m_Blend = false;
    bool m_AlphaTest = false;
    float m_AlphaReference = -1.0f;
    GLenum m_AlphaFunction = 0;
    bool m_DepthTest = false;
    bool m_Textured = false;
    GLuint m_Texture = 0;

    // The draws not yet sent, all asking for `m_BatchCall`.
    DrawCall m_BatchCall;
    std::vector<Vertex> m_Batch;
    uint64_t m_DrawCalls = 0;
};

} // namespace Brakko
