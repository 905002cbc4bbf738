/*
 * Turns a screen point into a segment from the near to the far depth, taken back through the
 * inverse of world, view and projection, so it lies in the space before the world transform.
 */
#include "renderer/PickRay.h"

namespace Brakko {

void ComputePickRay(int x, int y, const Viewport& viewport, const matrix4& world,
                    const matrix4& view, const matrix4& projection, vector3& start, vector3& end) {
    start = vector3();
    end = vector3();
    matrix4 inverse;
    // Here both ends stay at the origin.
    if (viewport.width == 0 || viewport.height == 0 ||
        !(world * view * projection).getInverse(inverse)) {
        return;
    }
    const float ndcX =
        2.0f * static_cast<float>(x - static_cast<int64_t>(viewport.x)) / viewport.width - 1.0f;
    // Screen y grows downwards, so it is flipped: the top edge gives 1.
    const float ndcY =
        1.0f - 2.0f * static_cast<float>(y - static_cast<int64_t>(viewport.y)) / viewport.height;
    inverse.transformCoord(vector3(ndcX, ndcY, 0.0f), start);
    inverse.transformCoord(vector3(ndcX, ndcY, 1.0f), end);
}

} // namespace Brakko
