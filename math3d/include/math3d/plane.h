#pragma once

// The points p with dot(normal, p) + d = 0, for the mesh picking tests.

#include "math3d/vector3.h"

// normalize((b - a) x (c - a)).
vector3 triangleNormal(const vector3& a, const vector3& b, const vector3& c);

struct plane {
    vector3 normal{0.0f, 0.0f, 1.0f};
    float d = 0.0f;

    plane& fromPoints(const vector3& a, const vector3& b, const vector3& c);
    // Signed: positive on the side the normal points to.
    float distance(const vector3& p) const;
    // The infinite line through p0 and p1, unbounded in both directions;
    // false (hit untouched) when it runs parallel to the plane.
    bool intersectLine(const vector3& p0, const vector3& p1, vector3& hit) const;
};
