/*
 * Intersects lines and segments with triangles and quads in space, and projects points onto lines.
 * A triangle test first finds the hit on the triangle's plane, accepting only starts in front of
 * or on it, and then checks that hit against the three edges. The hit is therefore meaningful only
 * when the function returns true. Quads are tested as two triangles.
 */
#include "math3d/Geometry.h"

#include "math3d/plane.h"

namespace {

// Inside the three planes through the edges, perpendicular to the triangle;
// their normals point inward, so an edge point has distance 0 and counts.
bool insideEdges(const vector3& p, const vector3& a, const vector3& b, const vector3& c) {
    // The factor a - b makes n the reverse of (b - a) x (c - a); with the other sign the edge
    // planes would face outward and the tests below would reject inner points.
    const vector3 n = (a - b).cross(c - a);
    plane edge;
    return edge.fromPoints(a, b, a + n).distance(p) >= 0.0f &&
           edge.fromPoints(b, c, b + n).distance(p) >= 0.0f &&
           edge.fromPoints(c, a, c + n).distance(p) >= 0.0f;
}

// Meets the triangle's plane from the front (or from on it).
bool hitsPlaneFromFront(const vector3& start, const vector3& end, const plane& face, vector3& hit) {
    return face.intersectLine(start, end, hit) && face.distance(start) >= 0.0f;
}

} // namespace

bool lineTriangleIntersect(const vector3& start, const vector3& end, const vector3& a,
                           const vector3& b, const vector3& c, vector3& hit) {
    plane face;
    face.fromPoints(a, b, c);
    return hitsPlaneFromFront(start, end, face, hit) && insideEdges(hit, a, b, c);
}

bool segmentTriangleIntersect(const vector3& start, const vector3& end, const vector3& a,
                              const vector3& b, const vector3& c, vector3& hit) {
    plane face;
    face.fromPoints(a, b, c);
    if (!hitsPlaneFromFront(start, end, face, hit)) {
        return false;
    }
    const float t = lineParameter3(hit, start, end);
    // A hit at start counts and one at end does not, so where two segments of a path join, the hit
    // belongs to the second.
    return t >= 0.0f && t < 1.0f && insideEdges(hit, a, b, c);
}

bool lineQuadIntersect(const vector3& start, const vector3& end, const vector3& p0,
                       const vector3& p1, const vector3& p2, const vector3& p3, vector3& hit,
                       vector3* normal) {
    // The corners run in strip order, not around the outline: (0,0), (1,0), (0,1), (1,1). Starting
    // the second triangle at p2 gives both the same winding, so both face the same way.
    const vector3* triangles[2][3] = {{&p0, &p1, &p2}, {&p2, &p1, &p3}};
    for (const auto& t : triangles) {
        if (lineTriangleIntersect(start, end, *t[0], *t[1], *t[2], hit)) {
            if (normal != nullptr) {
                *normal = triangleNormal(*t[0], *t[1], *t[2]);
            }
            return true;
        }
    }
    return false;
}

float pointLineDistance3(const vector3& p, const vector3& a, const vector3& b) {
    const vector3 direction = b - a;
    // The cross product's length is the distance times the length of direction, so a and b must
    // differ. For p (0,3,0) and the line (0,0,0)-(2,0,0) this is 6 / 2 = 3.
    return (p - a).cross(direction).length() / direction.length();
}

bool closestPointOnLine3(const vector3& p, const vector3& a, const vector3& b, vector3& q) {
    q = a + (b - a) * lineParameter3(p, a, b);
    return true;
}

float lineParameter3(const vector3& p, const vector3& a, const vector3& b) {
    const vector3 direction = b - a;
    return (p - a).dot(direction) / direction.dot(direction);
}
