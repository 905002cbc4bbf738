/*
 * Builds batches of quads, runs the search on them and reads back which quads are left. Quads and
 * texture state go to the last batch in the list, so the order of calls decides which quads share
 * a state. Kept hands the search a copy, so the frame stays as built, and it stores the counts
 * that the accessors return.
 */
#include "SearchFrame.h"

namespace SearchTest {

using Brakko::Vertex;

Corners Rectangle(double left, double top, double right, double bottom, double depth) {
    return {Point{left, top, depth}, Point{right, top, depth}, Point{left, bottom, depth},
            Point{right, bottom, depth}};
}

// Clip x, y and z of a point (x, y, z, 1) are 2 x / width - 1,
// 1 - 2 y / height and 2 z - 1: the window's x, y and depth.
Brakko::SceneSpace PixelSpace(int width, int height) {
    Brakko::SceneSpace space;
    for (int i = 0; i < 4; ++i) {
        space.modelView.m[i * 5] = 1.0f;
    }
    // Elements 12 to 14 are the offsets added to x, y and z. With a height of 480, y = 120 gives 1
    // - 240 / 480 = 0.5. Element 15 keeps w at 1, so the divide changes nothing.
    float* p = space.projection.m;
    p[0] = 2.0f / static_cast<float>(width);
    p[12] = -1.0f;
    p[5] = -2.0f / static_cast<float>(height);
    p[13] = 1.0f;
    p[10] = 2.0f;
    p[14] = -1.0f;
    p[15] = 1.0f;
    space.viewport.width = static_cast<uint32_t>(width);
    space.viewport.height = static_cast<uint32_t>(height);
    return space;
}

SearchFrame::SearchFrame(int width, int height)
    : SearchFrame(width, height, PixelSpace(width, height)) {}

SearchFrame::SearchFrame(int width, int height, const Brakko::SceneSpace& space)
    : m_Width(width), m_Height(height), m_Spaces{Brakko::MakeDrawSpace(space)}, m_Batches(1) {
    Brakko::Batch& batch = m_Batches.back();
    batch.call.space = Brakko::Space::Scene;
    batch.call.settings.depthTest = true;
    batch.call.settings.depthWrite = true;
    batch.scissor = {0, 0, width, height};
}

void SearchFrame::NextBatch(bool blend) {
    Brakko::Batch next;
    // State comes from the first batch, not the last: a texture set on the first carries over, one
    // set on a later batch does not.
    next.call = m_Batches.front().call;
    next.call.settings.blend = blend;
    if (blend) {
        next.call.settings.source = Brakko::BlendFactor::SourceAlpha;
        next.call.settings.destination = Brakko::BlendFactor::InverseSourceAlpha;
    }
    next.scissor = m_Batches.front().scissor;
    m_Batches.push_back(next);
}

int SearchFrame::Add(const Corners& corners) { return Add(corners, 0.0f, 0.0f, 0.0f, 0.0f); }

int SearchFrame::Add(const Corners& corners, float u0, float v0, float u1, float v1) {
    const auto number = static_cast<uint32_t>(m_Quads);
    const float us[4] = {u0, u1, u0, u1};
    const float vs[4] = {v0, v0, v1, v1};
    Brakko::Batch& batch = m_Batches.back();
    // Taken before the vertices go in, so it is the index of the quad's first one.
    batch.starts.push_back(batch.vertices.size());
    for (const size_t corner : {0u, 1u, 2u, 2u, 1u, 3u}) {
        const Point& p = corners[corner];
        batch.vertices.push_back(
            Brakko::MakeVertex(static_cast<float>(p.x), static_cast<float>(p.y),
                               static_cast<float>(p.z), us[corner], vs[corner], number));
    }
    return m_Quads++;
}

void SearchFrame::UseTexture(const Brakko::OpaqueTexels& texels) {
    // One pointer serves the whole frame, so a later call replaces the texels for earlier batches
    // too.
    m_Texels = &texels;
    Brakko::DrawCall& call = m_Batches.back().call;
    call.texture = 1;
    call.settings.textured = true;
    call.settings.alphaTest = Brakko::AlphaTest::Transparent;
    call.magnification = Brakko::TextureFilter::Nearest;
    call.minification = Brakko::TextureFilter::Nearest;
}

std::vector<int> SearchFrame::Kept() {
    Brakko::PerPixelSearch search;
    // As llvmpipe snaps.
    search.SetSubpixelBits(8);
    std::vector<Brakko::Batch> batches = m_Batches;
    const Brakko::QueuedDraws queued{batches, m_Spaces, m_Width, m_Height};
    search.Run(
        queued, [this](uint32_t) { return m_Texels; }, false);
    m_Work = search.LastWork();
    m_AlphaFree = 0;
    std::vector<int> kept;
    for (const Brakko::Batch& batch : batches) {
        m_AlphaFree += batch.alphaFree;
        for (size_t draw = 0; draw < batch.starts.size(); ++draw) {
            // All six vertices of a quad carry its number, so the first is enough. Blue is the
            // lowest byte: number 258 comes back as 2 | 1 << 8.
            const uint8_t* rgba = batch.DrawVertices(draw)[0].rgba;
            kept.push_back(rgba[2] | rgba[1] << 8 | rgba[0] << 16 | rgba[3] << 24);
        }
    }
    return kept;
}

} // namespace SearchTest
