#pragma once

// The spaces 3D draws are made in: the transforms and the viewport as GL
// gets them, and the same worked out in double for the measures of where a
// draw lands on the target.

#include "draws/PixelBox.h"
#include "math3d/Viewport.h"
#include "math3d/matrix4.h"

#include <array>
#include <cstdint>

namespace Brakko {

// Larger viewports than a target can have are cut to this.
inline constexpr int64_t kLargestViewport = 16384;

// The part of the target a viewport maps onto, y from the top.
struct ViewportArea {
    int64_t left = 0;
    int64_t top = 0;
    int64_t width = 0;
    int64_t height = 0;
};
ViewportArea MappedArea(const Viewport& viewport);
// The viewport within a target of the size, y from the top.
PixelBox ViewportBox(const Viewport& viewport, int targetWidth, int targetHeight);

// The transforms and viewport of 3D draws, as GL gets them.
struct SceneSpace {
    matrix4 modelView;
    matrix4 projection;
    Viewport viewport;
};
bool SameSpace(const SceneSpace& a, const SceneSpace& b);

// The transform of a space to the target, as rows to take the dot product
// of a point (x, y, z, 1) with: numerators over w of its target x and y and
// of its depth from 0 at the near plane to 1 at the far one, then w itself.
struct WindowRows {
    std::array<double, 4> x;
    std::array<double, 4> y;
    std::array<double, 4> z01;
    std::array<double, 4> w;
    // The window depth of z01 / w is minDepth + z01 / w * depthRange.
    double minDepth = 0.0;
    double depthRange = 1.0;
    // The viewport's half size and middle in target pixels.
    double halfWidth = 0.0;
    double halfHeight = 0.0;
    double middleX = 0.0;
    double middleY = 0.0;
    // Per clip component x, y, z and w, as the rows: the sums of the
    // products' magnitudes of model-view and projection entries. GL works
    // the transform out in float: its component differs from the exact one
    // by a few roundings of these times the point's coordinates'.
    std::array<std::array<double, 4>, 4> magnitudes{};
};

// A space with what the measures need of it: model-view times projection in
// double, whose clip component j of a point v is v . (m[j], m[4 + j],
// m[8 + j], m[12 + j]), and the same as window rows.
struct DrawSpace {
    SceneSpace scene;
    std::array<double, 16> combined;
    WindowRows window;
};
DrawSpace MakeDrawSpace(const SceneSpace& scene);

} // namespace Brakko
