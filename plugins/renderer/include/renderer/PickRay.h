#pragma once

// The editor's pick ray: the world points under a target pixel on the near
// and the far plane of the current transforms.

#include "math3d/PluginRecords.h"

namespace Brakko {

// ndc = (2 (x - vp.x) / vp.width - 1, 1 - 2 (y - vp.y) / vp.height); start
// and end are inverse (world x view x projection) applied to (ndc, 0) and
// (ndc, 1) with the divide by w. A singular product or an empty viewport
// gives (0, 0, 0) twice.
void ComputePickRay(int x, int y, const Viewport& viewport, const matrix4& world,
                    const matrix4& view, const matrix4& projection, vector3& start, vector3& end);

} // namespace Brakko
