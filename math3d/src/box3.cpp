/*
 * Tests two axis-aligned boxes for overlap on each axis; boxes that merely touch do not intersect.
 */
#include "math3d/box3.h"

bool box3::Intersects(const box3& other) const {
    for (int i = 0; i < 3; ++i) {
        if (other.position[i] >= position[i] + size[i] ||
            position[i] >= other.position[i] + other.size[i]) {
            return false;
        }
    }
    return true;
}
