/*
 * Brings draws to a form in which they can be compared and edits the draws held in a batch.
 * Normalized resets the fields that have no effect on a call, so that draws differing only in
 * those can share a batch. The batch methods keep `vertices` and `starts` in step: each entry of
 * `starts` is the offset of a draw's first vertex, and a draw ends where the next begins or at the
 * end of the vertices.
 */
#include "DrawCall.h"

#include <algorithm>

namespace Brakko {

DrawCall Normalized(const DrawCall& call) {
    DrawCall n = call;
    DrawSettings& s = n.settings;
    // Lighting is worked out before the vertices reach the queue.
    s.lit = false;
    // This comes first because the resets below depend on it: a draw counts as textured only with
    // both the setting and a texture.
    s.textured = s.textured && n.texture != 0;
    if (!s.textured) {
        n.texture = 0;
        n.magnification = n.minification = TextureFilter::Nearest;
        s.alphaTest = AlphaTest::None;
    }
    // Only BelowHalf keeps its scale. The untextured case above has already set the test to None,
    // so its scale is reset here too.
    if (s.alphaTest != AlphaTest::BelowHalf) {
        n.alphaScale = 1.0f;
    }
    if (!s.blend) {
        s.source = BlendFactor::One;
        s.destination = BlendFactor::Zero;
    }
    // Without the depth test GL writes no depth either.
    s.depthWrite = s.depthWrite && s.depthTest;
    return n;
}

void Batch::RemoveDropped(std::span<const uint8_t> dropped) {
    if (std::find(dropped.begin(), dropped.end(), 1) == dropped.end()) {
        return;
    }
    size_t kept = 0;
    size_t keptDraws = 0;
    const size_t total = vertices.size();
    for (size_t draw = 0; draw < starts.size(); ++draw) {
        const size_t start = starts[draw];
        const size_t end = draw + 1 < starts.size() ? starts[draw + 1] : total;
        if (dropped[draw] != 0) {
            continue;
        }
        // `kept` never exceeds `start`, so vertices only move towards the front and no later draw
        // is overwritten before its turn. With starts {0, 6, 12}, 18 vertices and the middle draw
        // dropped, the last draw moves to 6, leaving starts {0, 6} and 12 vertices.
        std::copy(vertices.begin() + static_cast<std::ptrdiff_t>(start),
                  vertices.begin() + static_cast<std::ptrdiff_t>(end),
                  vertices.begin() + static_cast<std::ptrdiff_t>(kept));
        starts[keptDraws++] = kept;
        kept += end - start;
    }
    vertices.resize(kept);
    starts.resize(keptDraws);
}

void Batch::Rearrange(std::span<const size_t> draws, size_t free,
                      std::vector<Vertex>& spareVertices, std::vector<size_t>& spareStarts) {
    spareVertices.clear();
    spareStarts.clear();
    for (const size_t draw : draws) {
        // The span points into `vertices`, so the spare vector must be a different one, and the
        // swap waits until every listed draw is copied.
        const std::span<const Vertex> part = DrawVertices(draw);
        spareStarts.push_back(spareVertices.size());
        spareVertices.insert(spareVertices.end(), part.begin(), part.end());
    }
    vertices.swap(spareVertices);
    starts.swap(spareStarts);
    alphaFree = free;
}

} // namespace Brakko
