#pragma once

// What the queue hands a search for hidden draws: its batches in the order
// they go to GL, which the search may thin out and rearrange, the spaces
// their 3D draws were made in, and the target.

#include "draws/DrawCall.h"
#include "draws/Spaces.h"

#include <span>

namespace Brakko {

struct QueuedDraws {
    std::span<Batch> batches;
    // Indexed by a 3D batch's scene.
    std::span<const DrawSpace> spaces;
    int targetWidth = 0;
    int targetHeight = 0;

    // The space of a 3D batch; null when it names none.
    const DrawSpace* SpaceOf(const Batch& batch) const {
        return batch.scene < spaces.size() ? &spaces[batch.scene] : nullptr;
    }
};

} // namespace Brakko
