#pragma once

// Puts draws on the GL context: the fixed states the renderer relies on,
// the coordinate space of each draw, its blend, alpha and depth settings
// and its texture, changed only where they differ from the draw before.
//
// Draws go out in batches (see DrawQueue): a level of thousands of quads
// costs a few GL calls, and what lies hidden behind opaque quads is left
// out (see search/PerPixelSearch.cpp). A clear, and whatever the renderer does to GL
// behind the pipeline (textures, the target, reading pixels), sends the
// batches first: call Flush before such work. A change of transforms or
// viewport does not: each batch keeps the space its draws were made in.
// While the batches go as made, they also go and are flushed whenever
// kVerticesSentAhead vertices are queued, so that the driver's rasteriser
// threads start on them while the frame is still being made.
// 3D draws under an affine world transform are moved into the world on the
// CPU, so that the objects of a scene share one GL transform.
//
// Matrices go to GL as stored: row vectors with row-major storage are GL's
// column vectors with column-major storage. Depth 0..1 of the engine's
// projections is folded into GL's -1..1 in the projection itself.

#include "GLApi.h"
#include "draws/Vertex.h"
#include "math3d/PluginRecords.h"
#include "queue/DrawQueue.h"
#include "renderer/CRenderStates.h"
#include "renderer/RendererCounts.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

namespace Brakko {

class GLPipeline {
public:
    // `texels` tells which texels of each living texture are opaque.
    GLPipeline(const GLApi& gl, const std::unordered_map<GLuint, OpaqueTexels>& texels)
        : m_GL(gl), m_Texels(texels) {}

    // Sets every fixed state and forgets what was applied, so that the next
    // draw applies all of its own.
    void Setup(int targetWidth, int targetHeight);
    // After GL objects were bound or deleted behind the pipeline's back.
    void Forget() { m_Known = false; }
    // Draws what is batched. The context must be current. At a frame's end
    // what 3D draws left in the depth buffer may be painted over and left
    // out, as long as every frame so far has cleared the depth buffer
    // before its first depth-tested draw.
    void Flush(bool frameEnds = false);
    // Forgets what is batched, for a context that is gone.
    void Drop() {
        m_Queue.Clear();
        m_ClearBits = 0;
    }
    // Called before each GL call that draws into the target, so that what
    // the target holds can be taken away first; with true when the draws
    // begin by clearing the whole target's colour and depth, so that
    // nothing of what it holds stays.
    void BeforeDrawing(std::function<void(bool cleared)> hook) {
        m_BeforeDrawing = std::move(hook);
    }
    // The GL draw calls made since the pipeline was built, and the GL
    // flushes that set the driver's threads to work on draws sent ahead.
    uint64_t DrawCalls() const { return m_DrawCalls; }
    uint64_t FlushesAhead() const { return m_FlushesAhead; }
    // See DrawQueue::SetJoining; these three after a flush.
    void SetJoining(bool on) { m_Queue.SetJoining(on); }
    void SetHiddenSearch(HiddenSearch search);
    // The time the flushes spent in the search for hidden draws.
    uint64_t SearchNanoseconds() const { return m_SearchNanoseconds; }
    // Takes the census of every frame from now on; the last one stays
    // until a frame with the census on has finished.
    void SetCensus(bool on);
    bool Census(DrawCensus& census) const;
    // Clears the target and draws only the draws the last census found
    // shown, as they were sent: the least GL work that frame could be.
    void ReplayShown();
    void SetTransforms(const matrix4& world, const matrix4& view, const matrix4& projection);
    // Every draw is cut to the viewport; scene draws map onto it.
    void SetViewport(const Viewport& viewport);

    // Batched: reaches GL at the next flush. 3D vertices are in the world
    // transform's own space.
    void Draw(const DrawCall& call, const Vertex* vertices, size_t count);
    // The whole target, whatever the viewport: colour to opaque black, depth
    // to the far plane. It reaches GL with the next draws or flush, so that
    // a frame touches the target only once it ends.
    void Clear(bool colour, bool depth);

private:
    void UpdateScene();
    // Sends the queued batches, in order; the queue is to be emptied.
    void SendQueued();
    void SendAhead();
    // The clear waiting for the next draws.
    void SendClear();
    void Send(const Batch& batch);
    // The batch in the space GL is set up for: its scissor, settings,
    // texture and vertices.
    void DrawInSpace(const Batch& batch);
    void ApplySpace(const Batch& batch);
    void ApplyScene(const SceneSpace& scene);
    void PointAt(const std::vector<Vertex>& vertices);
    // One GL call, counted; none for no vertices.
    void DrawArrays(Primitive primitive, size_t first, size_t count);
    // Keeps a copy of a depth-tested 3D batch sent, for the census.
    void KeepForCensus(const Batch& batch);
    // Draws the frame's kept batches again and counts; the context's
    // states are unknown afterwards.
    void TakeCensus();
    // Keeps the draws of the kept batch that the census found shown
    // (m_DrawShown).
    void KeepShown(size_t kept);
    // Samples that pass of one draw call of the kept batch.
    GLuint CountSamples(GLuint query, const Batch& batch, size_t first, size_t count);
    void ApplySettings(const DrawSettings& settings);
    // Texels are tested by their alpha; untextured draws are not tested.
    void ApplyAlphaTest(const DrawCall& call, bool textured);
    void ApplyTexture(const DrawCall& call, bool textured);
    void ApplyScissor(const PixelBox& box);
    void Switch(GLenum capability, bool on, bool& applied);

    const GLApi& m_GL;
    const std::unordered_map<GLuint, OpaqueTexels>& m_Texels;
    int m_TargetWidth = 0;
    int m_TargetHeight = 0;
    matrix4 m_World;
    matrix4 m_View;
    matrix4 m_Projection;
    Viewport m_Viewport;
    // The world transform 3D vertices are moved through before they are
    // queued; false when GL applies it.
    bool m_MoveIntoWorld = false;

    // What GL holds now; `m_Known` false means nothing is known.
    bool m_Known = false;
    // The space GL is set up for: a scene index of the queue being sent,
    // pixels, or nothing known.
    static constexpr int64_t kNoSpace = -2;
    static constexpr int64_t kPixelSpace = -1;
    int64_t m_Space = kNoSpace;
    bool m_ScissorKnown = false;
    PixelBox m_Scissor;
    DrawSettings m_Settings;
    bool m_Blend = false;
    bool m_AlphaTest = false;
    float m_AlphaReference = -1.0f;
    GLenum m_AlphaFunction = 0;
    bool m_DepthTest = false;
    bool m_Textured = false;
    GLuint m_Texture = 0;

    // Frames that cleared the depth buffer before their first depth-tested
    // draw; once one did not, never again.
    int64_t m_ClearedFrames = 0;
    bool m_DepthCleared = false;
    bool m_FrameWithoutClear = false;

    DrawQueue m_Queue;
    std::function<void(bool cleared)> m_BeforeDrawing;
    GLbitfield m_ClearBits = 0;
    // Reused for vertices moved into the world.
    std::vector<Vertex> m_Moved;
    uint64_t m_DrawCalls = 0;
    uint64_t m_FlushesAhead = 0;
    uint64_t m_SearchNanoseconds = 0;

    // The census: the frame's depth-tested 3D batches as sent, each with
    // its space, and the counts so far.
    struct Kept {
        Batch batch;
        SceneSpace space;
    };
    bool m_CensusOn = false;
    bool m_CensusTaken = false;
    std::vector<Kept> m_Kept;
    size_t m_KeptUsed = 0;
    // Of the last census, each kept batch with only its draws shown.
    std::vector<Kept> m_Shown;
    size_t m_ShownUsed = 0;
    std::vector<bool> m_DrawShown;
    DrawCensus m_Counting;
    DrawCensus m_LastCensus;
};

} // namespace Brakko
