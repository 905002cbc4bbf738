#pragma once

// The coarser search for hidden draws that the renderer did before the one
// pixel by pixel, kept so that a benchmark can weigh the two in one run.
// Front to back by the nearest corner of their boxes, the opaque quads
// paint the depth tiles (DepthTiles.h); then a depth-tested 3D draw whose
// box lies in tiles hidden nearer than its nearest depth is left out. A quad
// paints only where every one of its fragments is sure: all its texels pass
// the alpha test, it is neither blended nor clipped by the near or far
// plane, and the pixel's centre lies well inside it. The draws that stay
// keep the order they were made in.

#include "DepthTiles.h"
#include "QueuedDraws.h"
#include "draws/Footprint.h"
#include "draws/OpaqueTexels.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace Brakko {

class PerTileSearch {
public:
    // The footprints of a batch's draws, in their order, as the queue has
    // measured them.
    using Footprints = std::function<const std::vector<Footprint>&(size_t batch)>;
    // Leaves out of the batches the depth-tested 3D draws that cannot show.
    // `frameEnds`: nothing will be drawn before the next clear.
    void Run(const QueuedDraws& queued, const Footprints& footprints, const TexelLookup& texels,
             bool frameEnds);

private:
    struct Candidate {
        float nearest;
        size_t batch;
        size_t draw;
    };
    const Footprint& PrintOf(const Candidate& candidate) const {
        return (*m_Prints[candidate.batch])[candidate.draw];
    }
    bool CanOcclude(const QueuedDraws& queued, const Candidate& candidate,
                    const TexelLookup& texels, ScreenCorner (&corners)[4]) const;

    std::vector<Candidate> m_Candidates;
    std::vector<const std::vector<Footprint>*> m_Prints;
    // Per batch, per draw: left out as hidden.
    std::vector<std::vector<uint8_t>> m_Dropped;
    DepthTiles m_Tiles;
};

} // namespace Brakko
