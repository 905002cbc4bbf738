#include "PerTileSearch.h"

#include "Occluders.h"
#include "ScreenCorners.h"

#include <algorithm>
#include <tuple>

namespace Brakko {

void PerTileSearch::Run(const QueuedDraws& queued, const Footprints& footprints,
                        const TexelLookup& texels, bool frameEnds) {
    const size_t batches = queued.batches.size();
    m_Candidates.clear();
    m_Prints.assign(batches, nullptr);
    m_Dropped.resize(std::max(m_Dropped.size(), batches));
    for (size_t i = 0; i < batches; ++i) {
        const Batch& batch = queued.batches[i];
        m_Dropped[i].assign(batch.starts.size(), 0);
        if (batch.call.space != Space::Scene || !batch.call.settings.depthTest) {
            continue;
        }
        m_Prints[i] = &footprints(i);
        for (size_t draw = 0; draw < m_Prints[i]->size(); ++draw) {
            m_Candidates.push_back({(*m_Prints[i])[draw].nearest, i, draw});
        }
    }
    if (m_Candidates.empty()) {
        return;
    }
    std::sort(m_Candidates.begin(), m_Candidates.end(), [](const Candidate& a, const Candidate& b) {
        return std::tie(a.nearest, a.batch, a.draw) < std::tie(b.nearest, b.batch, b.draw);
    });
    // Front to back, every quad that may paint and is not hidden already
    // paints; then every draw is held against the whole picture. A draw
    // hidden there stays hidden however many of those that hide it are
    // hidden themselves, for each of them lies nearer still.
    m_Tiles.Reset(queued.targetWidth, queued.targetHeight);
    if (frameEnds) {
        PaintLastPixelDraws(queued.batches, m_Tiles, texels);
    }
    for (const Candidate& candidate : m_Candidates) {
        const Footprint& print = PrintOf(candidate);
        ScreenCorner corners[4];
        QuadOutline quad;
        if (!m_Tiles.Hides(print.pixels, print.nearest) &&
            CanOcclude(queued, candidate, texels, corners) && quad.Make(corners)) {
            m_Tiles.Paint(quad, queued.batches[candidate.batch].scissor);
        }
    }
    bool dropped = false;
    for (const Candidate& candidate : m_Candidates) {
        const Footprint& print = PrintOf(candidate);
        if (m_Tiles.Hides(print.pixels, print.nearest)) {
            m_Dropped[candidate.batch][candidate.draw] = 1;
            dropped = true;
        }
    }
    if (dropped) {
        for (size_t i = 0; i < batches; ++i) {
            queued.batches[i].RemoveDropped(m_Dropped[i]);
        }
    }
}

// An opaque quad wholly between the near and the far plane whose texels
// all pass the alpha test, its corners on the target.
bool PerTileSearch::CanOcclude(const QueuedDraws& queued, const Candidate& candidate,
                               const TexelLookup& texels, ScreenCorner (&corners)[4]) const {
    const Batch& batch = queued.batches[candidate.batch];
    const DrawCall& call = batch.call;
    double ratio = 1.0;
    GLSlack slack;
    if (!OpaqueDepth(call.settings) ||
        !QuadCorners(batch, candidate.draw, queued.SpaceOf(batch), corners, ratio, slack)) {
        return false;
    }
    return !call.settings.textured ||
           QuadTexelsOpaque(call, batch.DrawVertices(candidate.draw).data(), Diagonal(corners),
                            SlowestTexels(ratio), texels(call.texture));
}

} // namespace Brakko
