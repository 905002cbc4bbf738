#pragma once

// Where a 3D draw lands on the target, from its corners: a quad's corners,
// or the eight corners of the box around a draw's vertices, through a
// space's window rows into target pixels with their window depths, and the
// footprints they give. Two corners are worked out side by side, each as it
// would be alone, so that these are the very numbers one at a time would
// give.

#include "QuadOutline.h"
#include "Tolerances.h"
#include "draws/DrawCall.h"
#include "draws/Footprint.h"
#include "draws/Spaces.h"

#include <span>

namespace Brakko {

// Rounded down and up, of a position cut to kFarOff either way.
// Clamped without branches: min and max of doubles are single instructions.
inline double Clamp(double value, double low, double high) {
    return std::min(std::max(value, low), high);
}
inline int FloorIn(double value) {
    const double cut = Clamp(value, -kFarOff, kFarOff);
    const auto truncated = static_cast<int>(cut);
    return truncated - (truncated > cut ? 1 : 0);
}
inline int CeilIn(double value) {
    const double cut = Clamp(value, -kFarOff, kFarOff);
    const auto truncated = static_cast<int>(cut);
    return truncated + (truncated < cut ? 1 : 0);
}

// Of a draw of the batch that is a quad of triangles (see IsQuad) wholly
// between the near and the far plane: its corners around it in target
// pixels with their window depths, and the least w of a corner over the
// most. False for any other draw.
bool QuadCorners(const Batch& batch, size_t draw, const DrawSpace* space,
                 ScreenCorner (&corners)[4], double& ratio);

// The corners of a box of the scene in target pixels with their window
// depths, corner 4 k + 2 j + i taking the low or high x, y and z by i, j
// and k; kept as columns, so that a test of all of them is one loop.
struct BoxCorners {
    double x[8];
    double y[8];
    double depth[8];
};
// The corners of the box around the vertices; false when one of them is
// not wholly between the near and the far plane.
bool CornersOfBox(const WindowRows& rows, std::span<const Vertex> vertices, BoxCorners& corners);

// Every vertex lies beyond one plane of the view, near or far, or behind the
// eye: GL clips all of the draw away.
bool ClippedAway(const WindowRows& rows, std::span<const Vertex> vertices);

// A draw of triangles of this many vertices or more is measured by the box
// around them.
inline constexpr size_t kBoxedVertices = 24;

// The footprint of a draw of the batch within its corners, as
// MeasureFootprint gives it: GL's own transform rounds differently, so a
// pixel more on every side.
Footprint FootprintOf(const Batch& batch, const ScreenCorner (&corners)[4]);
Footprint FootprintOf(const Batch& batch, const BoxCorners& corners);

// Of a draw of many triangles wholly between the near and the far plane,
// the footprint of the box around its vertices; false for any other draw.
bool BoxFootprint(const Batch& batch, std::span<const Vertex> vertices, const DrawSpace* space,
                  Footprint& print);

} // namespace Brakko
