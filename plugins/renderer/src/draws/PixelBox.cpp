/*
 * Tests and joins pixel boxes, with an empty box standing for no pixels wherever its edges lie.
 */
#include "PixelBox.h"

#include <algorithm>

namespace Brakko {

bool PixelBox::Contains(const PixelBox& o) const {
    return o.Empty() || (o.left >= left && o.top >= top && o.right <= right && o.bottom <= bottom);
}

PixelBox PixelBox::Join(const PixelBox& o) const {
    // Joining edges with an empty box at (0, 0) would stretch the result to the origin.
    if (Empty()) {
        return o;
    }
    if (o.Empty()) {
        return *this;
    }
    return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right),
            std::max(bottom, o.bottom)};
}

} // namespace Brakko
