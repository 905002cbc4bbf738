#pragma once

// A position (the minimum corner) plus a size: the collision box of units.

#include "math3d/vector3.h"

#include <cstdint>

struct box3 {
    vector3 position;
    vector3 size;

    box3(float x, float y, float z, float w, float h, float d) : position(x, y, z), size(w, h, d) {}

    // Moves the box; the size stays.
    box3& operator+=(const vector3& offset) {
        position += offset;
        return *this;
    }

    // A positive common volume: boxes that only touch do not intersect.
    bool Intersects(const box3& other) const;
};

// The integer form of a box, in cells.
struct box3i {
    int32_t x;
    int32_t y;
    int32_t z;
    int32_t width;
    int32_t height;
    int32_t depth;
};
