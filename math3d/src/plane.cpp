/*
 * Builds planes from three points, whose order picks the normal's side, and measures against them;
 * distance is signed, positive on that side.
 */
#include "math3d/plane.h"

vector3 triangleNormal(const vector3& a, const vector3& b, const vector3& c) {
    return (b - a).cross(c - a).normalize();
}

plane& plane::fromPoints(const vector3& a, const vector3& b, const vector3& c) {
    normal = triangleNormal(a, b, c);
    d = -normal.dot(a);
    return *this;
}

float plane::distance(const vector3& p) const { return normal.dot(p) + d; }

bool plane::intersectLine(const vector3& p0, const vector3& p1, vector3& hit) const {
    const vector3 dir = p1 - p0;
    const float denominator = normal.dot(dir);
    // A parallel line fails even when it lies in the plane.
    if (denominator == 0.0f) {
        return false;
    }
    // t is not limited to 0 to 1, so the hit may lie beyond either point.
    const float t = -(normal.dot(p0) + d) / denominator;
    hit = p0 + dir * t;
    return true;
}
