/*
 * Batches draw calls for OpenGL and sends a state only where it differs from what GL is recorded
 * to hold. Draw puts vertices into m_Queue; Flush, or SendAhead once the queue is long, passes the
 * batches through Send, whose Apply methods do the comparing. A clear waits in m_ClearBits and
 * goes out ahead of the batches queued after it. Setup comes first, as it supplies the target size
 * used for every flip of y. With the census on, the end of a frame draws its depth-tested 3D
 * batches again to count what was visible.
 */
#include "GLPipeline.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <type_traits>
#include <utility>

namespace Brakko {
namespace {

// z' = 2z - w: depth 0..1 of the engine becomes GL's -1..1.
matrix4 FoldedDepth(const matrix4& projection) {
    // Row vectors multiply from the left, so the fold acts after the projection: with w = 1, z = 0
    // becomes -1 and z = 1 stays 1.
    matrix4 fold;
    fold.setIdentity();
    fold(2, 2) = 2.0f;
    fold(3, 2) = -1.0f;
    return projection * fold;
}

// Target pixels, y down, to GL's clip space.
matrix4 PixelProjection(int width, int height) {
    // On a target of 640 by 480, pixel (0, 0) goes to (-1, 1) and (640, 480) to (1, -1).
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

// Texture names cross the queue as they are.
static_assert(std::is_same_v<GLuint, uint32_t>);

GLenum GLPrimitive(Primitive primitive) {
    switch (primitive) {
    case Primitive::Triangles:
        return GL_TRIANGLES;
    case Primitive::Lines:
        return GL_LINES;
    case Primitive::Points:
        return GL_POINTS;
    }
    return GL_TRIANGLES;
}

GLint FilterOf(TextureFilter filter) {
    return filter == TextureFilter::Nearest ? GL_NEAREST : GL_LINEAR;
}

bool IsIdentity(const matrix4& m) {
    matrix4 identity;
    identity.setIdentity();
    return std::equal(std::begin(m.m), std::end(m.m), std::begin(identity.m));
}

// No perspective part: the vertex's w stays 1.
bool IsAffine(const matrix4& m) {
    return m.m[3] == 0.0f && m.m[7] == 0.0f && m.m[11] == 0.0f && m.m[15] == 1.0f;
}

// Row vector times matrix with w taken as 1, valid only where IsAffine holds. The translation sits
// in m[12] to m[14]: shifted by 10 in x, (1, 2, 3) becomes (11, 2, 3).
Vertex IntoWorld(const Vertex& v, const matrix4& world) {
    const float* m = world.m;
    Vertex moved = v;
    moved.x = v.x * m[0] + v.y * m[4] + v.z * m[8] + m[12];
    moved.y = v.x * m[1] + v.y * m[5] + v.z * m[9] + m[13];
    moved.z = v.x * m[2] + v.y * m[6] + v.z * m[10] + m[14];
    return moved;
}

} // namespace

void GLPipeline::Setup(int targetWidth, int targetHeight) {
    // Queued draws belong to the old target and must leave before m_TargetHeight changes, which
    // flips their scissor and viewport.
    Flush();
    m_TargetWidth = targetWidth;
    m_TargetHeight = targetHeight;
    m_Queue.SetTarget(targetWidth, targetHeight);
    GLint subpixelBits = 0;
    m_GL.GetIntegerv(GL_SUBPIXEL_BITS, &subpixelBits);
    m_Queue.SetSubpixelBits(subpixelBits);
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
    m_Known = false;
    m_Space = kNoSpace;
    m_ScissorKnown = false;
    SetViewport(m_Viewport);
}

void GLPipeline::SetTransforms(const matrix4& world, const matrix4& view,
                               const matrix4& projection) {
    m_World = world;
    m_View = view;
    m_Projection = FoldedDepth(projection);
    // An identity world would change nothing, so the copy is saved; a world with a perspective
    // part is left to GL.
    m_MoveIntoWorld = IsAffine(world) && !IsIdentity(world);
    UpdateScene();
}

void GLPipeline::SetViewport(const Viewport& viewport) {
    m_Viewport = viewport;
    m_Queue.SetClip(ViewportBox(viewport, m_TargetWidth, m_TargetHeight));
    UpdateScene();
}

// Under the identity, and under a world moved into on the CPU, GL's
// model-view is the view; it is the product only for a world with a
// perspective part.
void GLPipeline::UpdateScene() {
    const bool glApplies = !IsAffine(m_World);
    m_Queue.SetScene({glApplies ? m_World * m_View : m_View, m_Projection, m_Viewport});
}

void GLPipeline::Draw(const DrawCall& call, const Vertex* vertices, size_t count) {
    if (count == 0) {
        return;
    }
    if (call.space == Space::Scene && call.settings.depthTest) {
        // Stays set for good: such a draw may test against depth left by an earlier frame, so
        // Flush must no longer treat depth as worthless at a frame's end.
        m_FrameWithoutClear = m_FrameWithoutClear || !m_DepthCleared;
        m_Counting.made += m_CensusOn ? 1 : 0;
    }
    if (call.space == Space::Scene && m_MoveIntoWorld) {
        m_Moved.clear();
        for (size_t i = 0; i < count; ++i) {
            m_Moved.push_back(IntoWorld(vertices[i], m_World));
        }
        vertices = m_Moved.data();
    }
    m_Queue.Add(Normalized(call), vertices, count);
    if (m_Queue.GoesAsMade() && m_Queue.QueuedVertices() >= kVerticesSentAhead) {
        SendAhead();
    }
}

// GL gets the very calls the flush would make, in the same order; a batch
// still open only ends its call here and goes on in a new one.
void GLPipeline::SendAhead() {
    // Unlike Flush, this neither searches for hidden draws nor clears the queue. m_GL.Flush is
    // GL's own flush, which starts the work without waiting for it, not the method of this class.
    SendQueued();
    m_Queue.SentAhead();
    m_GL.Flush();
    ++m_FlushesAhead;
}

void GLPipeline::Flush(bool frameEnds) {
    // Read before the count goes up, so a frame does not vouch for itself: the first frame gives
    // false, the second true if the first cleared depth and no depth-tested scene draw came before
    // a clear.
    const bool framesClear = m_ClearedFrames > 0 && !m_FrameWithoutClear;
    if (frameEnds) {
        m_ClearedFrames += m_DepthCleared ? 1 : 0;
        m_DepthCleared = false;
    }
    if (m_Queue.Joining()) {
        const auto start = std::chrono::steady_clock::now();
        m_Queue.DropHidden(
            [this](GLuint texture) -> const OpaqueTexels* {
                const auto found = m_Texels.find(texture);
                return found != m_Texels.end() ? &found->second : nullptr;
            },
            frameEnds&& framesClear);
        m_SearchNanoseconds +=
            static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                      std::chrono::steady_clock::now() - start)
                                      .count());
    }
    SendQueued();
    m_Queue.Clear();
    // The census tests against the finished depth buffer, so it must follow the last batch;
    // batches from earlier flushes of the frame are included.
    if (frameEnds && m_CensusOn) {
        TakeCensus();
    }
}

void GLPipeline::SendQueued() {
    // The hook runs only if a clear or a batch with vertices will reach the target, and before
    // SendClear, which would wipe what the target holds.
    bool drawn = m_ClearBits != 0;
    for (size_t i = 0; i < m_Queue.Size() && !drawn; ++i) {
        drawn = !m_Queue.At(i).vertices.empty();
    }
    if (drawn && m_BeforeDrawing) {
        constexpr GLbitfield kWhole = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
        m_BeforeDrawing((m_ClearBits & kWhole) == kWhole);
    }
    SendClear();
    for (size_t i = 0; i < m_Queue.Size(); ++i) {
        Send(m_Queue.At(i));
        KeepForCensus(m_Queue.At(i));
    }
    // Scene indices start again with the next batches.
    if (m_Space >= 0) {
        // Otherwise index 0 of the next queue could match a recorded 0, and ApplySpace would keep
        // the old matrices. Pixel space needs no queue and stays valid.
        m_Space = kNoSpace;
    }
}

void GLPipeline::Send(const Batch& batch) {
    // PointAt takes the address of the first vertex, so an empty batch must stop here.
    if (batch.vertices.empty()) {
        return;
    }
    ApplySpace(batch);
    DrawInSpace(batch);
}

void GLPipeline::DrawInSpace(const Batch& batch) {
    const DrawCall& call = batch.call;
    const bool textured = call.settings.textured && call.texture != 0;
    ApplyScissor(batch.scissor);
    ApplySettings(call.settings);
    ApplyAlphaTest(call, textured && batch.alphaFree == 0);
    ApplyTexture(call, textured);
    // Set only after the calls above: while it is false they do not trust the recorded switches,
    // and setting it earlier could skip one that GL does not hold.
    m_Known = true;
    PointAt(batch.vertices);
    // The first alphaFree vertices go without the alpha test: 600 vertices with alphaFree 400 give
    // one call for 0 to 399 and a tested one for 400 to 599. With alphaFree 600 the second call is
    // not made.
    const size_t alphaFree = textured ? std::min(batch.alphaFree, batch.vertices.size()) : 0;
    if (alphaFree > 0) {
        DrawArrays(call.primitive, 0, alphaFree);
        ApplyAlphaTest(call, true);
    }
    DrawArrays(call.primitive, alphaFree, batch.vertices.size() - alphaFree);
}

void GLPipeline::DrawArrays(Primitive primitive, size_t first, size_t count) {
    if (count == 0) {
        return;
    }
    m_GL.DrawArrays(GLPrimitive(primitive), static_cast<GLint>(first), static_cast<GLsizei>(count));
    ++m_DrawCalls;
}

void GLPipeline::PointAt(const std::vector<Vertex>& vertices) {
    // GL gets addresses inside the vector, sizeof(Vertex) apart, so the vector must not change or
    // move until its draw calls are made.
    m_GL.VertexPointer(3, GL_FLOAT, sizeof(Vertex), &vertices[0].x);
    m_GL.TexCoordPointer(2, GL_FLOAT, sizeof(Vertex), &vertices[0].u);
    m_GL.ColorPointer(4, GL_UNSIGNED_BYTE, sizeof(Vertex), vertices[0].rgba);
}

void GLPipeline::SetHiddenSearch(HiddenSearch search) { m_Queue.SetHiddenSearch(search); }

void GLPipeline::SetCensus(bool on) {
    m_CensusOn = on;
    m_KeptUsed = 0;
    m_Counting = DrawCensus();
}

bool GLPipeline::Census(DrawCensus& census) const {
    census = m_LastCensus;
    return m_CensusTaken;
}

void GLPipeline::KeepForCensus(const Batch& batch) {
    if (!m_CensusOn || batch.call.space != Space::Scene || !batch.call.settings.depthTest ||
        batch.vertices.empty()) {
        return;
    }
    // Slots are reused and m_Kept does not shrink; only the first m_KeptUsed entries count.
    if (m_KeptUsed == m_Kept.size()) {
        m_Kept.emplace_back();
    }
    Kept& kept = m_Kept[m_KeptUsed++];
    kept.batch = batch;
    // The space itself is copied, because the scene index means nothing once the queue is cleared.
    kept.space = m_Queue.Scene(batch.scene);
    m_Counting.sent += batch.starts.size();
}

GLuint GLPipeline::CountSamples(GLuint query, const Batch& batch, size_t first, size_t count) {
    m_GL.BeginQuery(GL_SAMPLES_PASSED, query);
    m_GL.DrawArrays(GLPrimitive(batch.call.primitive), static_cast<GLint>(first),
                    static_cast<GLsizei>(count));
    m_GL.EndQuery(GL_SAMPLES_PASSED);
    GLuint samples = 0;
    // Asking for the result waits until GL has finished the draw, so every count stalls the
    // renderer.
    m_GL.GetQueryObjectuiv(query, GL_QUERY_RESULT, &samples);
    return samples;
}

// Each draw once more against the depth the frame left, writing nothing,
// then all of them without the depth and the alpha test.
void GLPipeline::TakeCensus() {
    GLuint query = 0;
    m_GL.GenQueries(1, &query);
    m_Known = false;
    m_ScissorKnown = false;
    m_GL.ColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    m_ShownUsed = 0;
    for (size_t i = 0; i < m_KeptUsed; ++i) {
        const Batch& batch = m_Kept[i].batch;
        const DrawCall& call = batch.call;
        const bool textured = call.settings.textured && call.texture != 0;
        ApplyScene(m_Kept[i].space);
        ApplyScissor(batch.scissor);
        ApplySettings(call.settings);
        ApplyAlphaTest(call, textured);
        ApplyTexture(call, textured);
        m_Known = true;
        // Must follow ApplySettings, which may switch depth writes on; the census may not alter
        // the depth it tests against.
        m_GL.DepthMask(GL_FALSE);
        // A draw that wrote depth is visible where its own depth is still in the buffer; one that
        // did not need only be no farther. With writing quads at 0.3 and 0.6 over one pixel, the
        // buffer holds 0.3 and the quad at 0.6 fails.
        m_GL.DepthFunc(call.settings.depthWrite ? GL_EQUAL : GL_LEQUAL);
        PointAt(batch.vertices);
        m_DrawShown.assign(batch.starts.size(), false);
        for (size_t draw = 0; draw < batch.starts.size(); ++draw) {
            const std::span<const Vertex> vertices = batch.DrawVertices(draw);
            m_DrawShown[draw] = CountSamples(query, batch, batch.starts[draw], vertices.size()) > 0;
            m_Counting.shown += m_DrawShown[draw] ? 1 : 0;
        }
        KeepShown(i);
    }
    // With both tests off, each sample inside the scissor counts, overdraw included: 614400
    // fragments on 307200 pixels mean that a pixel was covered twice on average.
    m_GL.Disable(GL_DEPTH_TEST);
    m_GL.Disable(GL_ALPHA_TEST);
    for (size_t i = 0; i < m_KeptUsed; ++i) {
        const Batch& batch = m_Kept[i].batch;
        ApplyScene(m_Kept[i].space);
        ApplyScissor(batch.scissor);
        PointAt(batch.vertices);
        m_Counting.fragments += CountSamples(query, batch, 0, batch.vertices.size());
    }
    m_GL.DeleteQueries(1, &query);
    m_GL.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Otherwise set only in Setup, so it is put back here. The depth mask is still off; m_Known
    // being false makes the next ApplySettings send it.
    m_GL.DepthFunc(GL_LEQUAL);
    m_Known = false;
    m_Space = kNoSpace;
    m_Counting.pixels =
        static_cast<uint64_t>(m_TargetWidth) * static_cast<uint64_t>(m_TargetHeight);
    m_LastCensus = m_Counting;
    m_CensusTaken = true;
    m_Counting = DrawCensus();
    m_KeptUsed = 0;
}

// Copies the draws marked in m_DrawShown into a closed-up batch. Three draws of 6 vertices at 0, 6
// and 12 with alphaFree 12, the middle one hidden, become starts 0 and 6 with alphaFree 6.
void GLPipeline::KeepShown(size_t index) {
    const Kept& kept = m_Kept[index];
    if (m_ShownUsed == m_Shown.size()) {
        m_Shown.emplace_back();
    }
    Kept& keep = m_Shown[m_ShownUsed++];
    keep.space = kept.space;
    const Batch& batch = kept.batch;
    keep.batch.call = batch.call;
    keep.batch.scene = batch.scene;
    keep.batch.scissor = batch.scissor;
    keep.batch.vertices.clear();
    keep.batch.starts.clear();
    keep.batch.alphaFree = 0;
    for (size_t draw = 0; draw < batch.starts.size(); ++draw) {
        if (!m_DrawShown[draw]) {
            continue;
        }
        const std::span<const Vertex> vertices = batch.DrawVertices(draw);
        // The draws that went without the alpha test come first, and stay
        // so among those shown.
        if (batch.starts[draw] < batch.alphaFree) {
            keep.batch.alphaFree += vertices.size();
        }
        keep.batch.starts.push_back(keep.batch.vertices.size());
        keep.batch.vertices.insert(keep.batch.vertices.end(), vertices.begin(), vertices.end());
    }
}

void GLPipeline::ReplayShown() {
    Flush();
    // Set directly and not through Clear, which would also mark the current frame as having
    // cleared its depth.
    m_ClearBits |= GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
    Flush();
    m_Known = false;
    m_ScissorKnown = false;
    for (size_t i = 0; i < m_ShownUsed; ++i) {
        if (!m_Shown[i].batch.vertices.empty()) {
            ApplyScene(m_Shown[i].space);
            DrawInSpace(m_Shown[i].batch);
        }
    }
    m_Known = false;
    m_Space = kNoSpace;
}

void GLPipeline::Clear(bool colour, bool depth) {
    // SendQueued sends the clear ahead of the batches, so earlier draws must go now or they would
    // end up on top of the cleared target.
    Flush();
    m_ClearBits |= (colour ? GL_COLOR_BUFFER_BIT : 0) | (depth ? GL_DEPTH_BUFFER_BIT : 0);
    m_DepthCleared = m_DepthCleared || depth;
}

void GLPipeline::SendClear() {
    if (m_ClearBits == 0) {
        return;
    }
    if ((m_ClearBits & GL_COLOR_BUFFER_BIT) != 0) {
        m_GL.ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    }
    if ((m_ClearBits & GL_DEPTH_BUFFER_BIT) != 0) {
        m_GL.ClearDepth(1.0);
        // The mask also holds back clearing.
        m_GL.DepthMask(GL_TRUE);
        // Keeps the record true to GL, so that a following draw without depth writes counts as a
        // change.
        m_Settings.depthWrite = true;
    }
    m_GL.Disable(GL_SCISSOR_TEST);
    m_GL.Clear(std::exchange(m_ClearBits, 0));
    m_GL.Enable(GL_SCISSOR_TEST);
}

void GLPipeline::ApplySpace(const Batch& batch) {
    const int64_t space =
        batch.call.space == Space::Pixels ? kPixelSpace : static_cast<int64_t>(batch.scene);
    if (space == m_Space) {
        return;
    }
    m_Space = space;
    if (space == kPixelSpace) {
        m_GL.Viewport(0, 0, m_TargetWidth, m_TargetHeight);
        m_GL.DepthRange(0.0, 1.0);
        m_GL.MatrixMode(GL_PROJECTION);
        m_GL.LoadMatrixf(PixelProjection(m_TargetWidth, m_TargetHeight).m);
        matrix4 identity;
        m_GL.MatrixMode(GL_MODELVIEW);
        m_GL.LoadMatrixf(identity.setIdentity().m);
        return;
    }
    ApplyScene(m_Queue.Scene(batch.scene));
}

void GLPipeline::ApplyScene(const SceneSpace& scene) {
    // The viewport's y counts from the top, GL's from the bottom.
    const ViewportArea area = MappedArea(scene.viewport);
    // On a target 480 high, an area with top 10 and height 100 starts 370 above the bottom.
    m_GL.Viewport(static_cast<GLint>(area.left),
                  static_cast<GLint>(m_TargetHeight - area.top - area.height),
                  static_cast<GLsizei>(area.width), static_cast<GLsizei>(area.height));
    m_GL.DepthRange(scene.viewport.minDepth, scene.viewport.maxDepth);
    m_GL.MatrixMode(GL_PROJECTION);
    m_GL.LoadMatrixf(scene.projection.m);
    m_GL.MatrixMode(GL_MODELVIEW);
    m_GL.LoadMatrixf(scene.modelView.m);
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
    m_GL.DepthMask(s.depthWrite ? GL_TRUE : GL_FALSE);
    m_Settings = s;
}

// GL tests alpha after GL_MODULATE has multiplied the texel by the vertex colour, so the threshold
// is scaled too: alphaScale 0.5 gives a reference of 0.25, which a texel of 0.5 at half vertex
// alpha just meets.
void GLPipeline::ApplyAlphaTest(const DrawCall& call, bool textured) {
    const AlphaTest test = textured ? call.settings.alphaTest : AlphaTest::None;
    Switch(GL_ALPHA_TEST, test != AlphaTest::None, m_AlphaTest);
    if (test == AlphaTest::None) {
        return;
    }
    // Transparent keeps every texel above 0, BelowHalf those of at least 0.5.
    const float reference = test == AlphaTest::BelowHalf ? 0.5f * call.alphaScale : 0.0f;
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
    // Filters are stored in the bound texture object, so they must follow the bind, and another
    // draw may have left different ones there.
    m_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, FilterOf(call.magnification));
    m_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, FilterOf(call.minification));
}

void GLPipeline::Switch(GLenum capability, bool on, bool& applied) {
    if (m_Known && on == applied) {
        return;
    }
    on ? m_GL.Enable(capability) : m_GL.Disable(capability);
    applied = on;
}

void GLPipeline::ApplyScissor(const PixelBox& box) {
    if (m_ScissorKnown && box == m_Scissor) {
        return;
    }
    // On a target 480 high, top 100 and bottom 200 give y 280 and height 100. GL rejects negative
    // sizes and would keep the previous box, so an inverted box becomes an empty one.
    m_GL.Scissor(box.left, m_TargetHeight - box.bottom, std::max(0, box.right - box.left),
                 std::max(0, box.bottom - box.top));
    m_Scissor = box;
    m_ScissorKnown = true;
}

} // namespace Brakko
