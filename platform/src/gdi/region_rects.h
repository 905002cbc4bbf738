#pragma once

// Regions as the original platform keeps them: rectangles in bands from
// the top, each band's rectangles from the left, none overlapping, and two
// touching bands with the same rectangles joined into one.

#include "platform/windowtypes.h"

#include <vector>

namespace plat::detail {

using RegionRects = std::vector<RECT>;

// Any rectangles (empty ones are dropped) as one banded region.
RegionRects BandedUnion(const std::vector<RECT>& rects);
// `mode` is RGN_AND, RGN_OR, RGN_XOR or RGN_DIFF of two banded regions.
RegionRects CombineBanded(const RegionRects& a, const RegionRects& b, int mode);

} // namespace plat::detail
