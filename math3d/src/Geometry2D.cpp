/*
 * Answers overlap, intersection, distance and projection questions about points, segments, lines,
 * circles and polygons in the plane. Most of the line work rests on lineParameter, which gives a
 * point's position along a to b as 0 at a and 1 at b. Circle tests against segments and triangles
 * reduce to pointSegmentDistance, while polygons are compared by their projections onto edge
 * normals. Whether mere touching counts differs from test to test, so check the comparison before
 * swapping one for another.
 */
#include "math3d/Geometry.h"

#include "FloatMath.h"

#include <algorithm>
#include <cmath>

namespace {

struct Interval {
    float lo;
    float hi;
};

Interval project(const Polygon2& polygon, const vector2& offset, const vector2& axis) {
    // Starts from the first corner, so the polygon must not be empty; polygonsOverlap checks that
    // before any projection.
    Interval range{polygon[0].dot(axis), polygon[0].dot(axis)};
    for (const vector2& corner : polygon) {
        const float d = corner.dot(axis);
        range.lo = std::min(range.lo, d);
        range.hi = std::max(range.hi, d);
    }
    // Moving a polygon shifts all its projections by the same amount, so the offset is added once
    // instead of to each corner.
    const float shift = offset.dot(axis);
    return {range.lo + shift, range.hi + shift};
}

// True when one edge of `edges` separates the two polygons.
bool hasSeparatingEdge(const Polygon2& edges, const Polygon2& a, const vector2& offsetA,
                       const Polygon2& b, const vector2& offsetB) {
    for (size_t i = 0; i < edges.size(); ++i) {
        const vector2 e = edges[i] - edges[i == 0 ? edges.size() - 1 : i - 1];
        // The normal of the edge. An edge of zero length makes the axis NaN, both comparisons
        // below then fail, and the edge separates nothing.
        const vector2 axis = vector2(-e.y, e.x) * (1.0f / e.length());
        const Interval ra = project(a, offsetA, axis);
        const Interval rb = project(b, offsetB, axis);
        if (rb.lo > ra.hi || rb.hi < ra.lo) {
            return true;
        }
    }
    return false;
}

// The signed area term of p against the edge from a to b.
float edgeSide(const vector2& p, const vector2& a, const vector2& b) {
    return (p.y - a.y) * (b.x - a.x) - (p.x - a.x) * (b.y - a.y);
}

bool between(float value, float a, float b) {
    return (value >= a && value <= b) || (value >= b && value <= a);
}

// Both segments lie on one line with non-zero lengths: the overlap of a's
// end points taken along b.
int collinearOverlap(const vector2& a1, const vector2& a2, const vector2& b1, const vector2& q,
                     vector2* first, vector2* second) {
    const vector2 r = a1 - b1;
    const vector2 s = a2 - b1;
    // Measures a's ends in units of q, so b covers 0 to 1. The caller guarantees a non-zero q, so
    // when q.x is 0 the division by q.y is valid.
    float t0 = q.x != 0.0f ? r.x / q.x : r.y / q.y;
    float t1 = q.x != 0.0f ? s.x / q.x : s.y / q.y;
    // a may run against b. With b from (0,0) to (4,0) and a from (6,0) to (2,0), 1.5 and 0.5 are
    // swapped, then cut to 0.5 and 1, giving (2,0) and (4,0).
    if (t0 > t1) {
        std::swap(t0, t1);
    }
    if (t0 > 1.0f || t1 < 0.0f) {
        return 0;
    }
    t0 = std::max(t0, 0.0f);
    t1 = std::min(t1, 1.0f);
    if (first != nullptr) {
        *first = b1 + q * t0;
    }
    if (t0 == t1) {
        return 1;
    }
    if (second != nullptr) {
        *second = b1 + q * t1;
    }
    return 2;
}

// `point` is the one common point when `common` holds.
int singlePoint(bool common, const vector2& point, vector2* first) {
    if (!common) {
        return 0;
    }
    if (first != nullptr) {
        *first = point;
    }
    return 1;
}

} // namespace

bool polygonsOverlap(const Polygon2& polygonA, const vector2& offsetA, const Polygon2& polygonB,
                     const vector2& offsetB) {
    if (polygonA.empty() || polygonB.empty()) {
        return false;
    }
    // For convex polygons, a gap shows up along the normal of some edge of one of the two, so both
    // sets of edges must be tried. Touching polygons overlap.
    return !hasSeparatingEdge(polygonA, polygonA, offsetA, polygonB, offsetB) &&
           !hasSeparatingEdge(polygonB, polygonA, offsetA, polygonB, offsetB);
}

bool circlesOverlap(const vector2& c1, float r1, const vector2& c2, float r2) {
    // Strict, so circles that just touch do not overlap, whereas circleSegmentOverlap accepts
    // touching.
    return (c2 - c1).length() < r1 + r2;
}

bool circleBoxOverlap(const vector2& c, float r, const vector2& boxMin, const vector2& boxMax) {
    // min of max rather than std::clamp: a box given upside down is no
    // precondition breach.
    const vector2 nearest(std::min(std::max(c.x, boxMin.x), boxMax.x),
                          std::min(std::max(c.y, boxMin.y), boxMax.y));
    return (c - nearest).lengthSquared() < r * r;
}

bool circleTriangleOverlap(const vector2& c, float r, const vector2& a, const vector2& b,
                           const vector2& c3) {
    // pointInTriangle rejects points on an edge; the segment tests catch those, as well as circles
    // whose centre is outside.
    return pointInTriangle(c, a, b, c3) || circleSegmentOverlap(a, b, c, r) ||
           circleSegmentOverlap(b, c3, c, r) || circleSegmentOverlap(c3, a, c, r);
}

bool circleSegmentOverlap(const vector2& a, const vector2& b, const vector2& c, float r) {
    return r >= pointSegmentDistance(c, a, b);
}

bool pointInTriangle(const vector2& p, const vector2& a, const vector2& b, const vector2& c) {
    const float s1 = edgeSide(p, a, b);
    const float s2 = edgeSide(p, b, c);
    const float s3 = edgeSide(p, c, a);
    // Equal signs, whether all positive or all negative, mean inside, so either winding works. For
    // (0,0), (4,0), (0,4) and p (1,1) the terms are 4, 8 and 4.
    return s1 * s2 > 0.0f && s2 * s3 > 0.0f;
}

int sideOfLine(const vector2& p, const vector2& a, const vector2& b) {
    const float s = (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y);
    return s > 0.0f ? 1 : (s < 0.0f ? -1 : 0);
}

// Returns the number of points written: 0, 1, or 2 when the segments share a stretch, whose ends
// are then given. Either output pointer may be null.
int segmentsIntersect(const vector2& a1, const vector2& a2, const vector2& b1, const vector2& b2,
                      vector2* first, vector2* second) {
    const vector2 p = a2 - a1;
    const vector2 q = b2 - b1;
    const vector2 r = a1 - b1;
    const float d = p.perpDot(q);
    if (std::fabs(d) >= 1e-6f) {
        // Solves a1 + p * ta = b1 + q * tb. For (0,0)-(2,0) and (1,-1)-(1,1), d is 4 and both
        // parameters are 0.5, which gives (1,0).
        const float ta = q.perpDot(r) / d;
        const float tb = p.perpDot(r) / d;
        const bool inside = ta >= 0.0f && ta <= 1.0f && tb >= 0.0f && tb <= 1.0f;
        return singlePoint(inside, a1 + p * ta, first);
    }
    // Both products are needed: when one segment is a single point its own product is 0 for any r,
    // and only the other one shows whether the point is off the line.
    if (p.perpDot(r) != 0.0f || q.perpDot(r) != 0.0f) {
        return 0;
    }
    const bool aIsPoint = p.lengthSquared() == 0.0f;
    const bool bIsPoint = q.lengthSquared() == 0.0f;
    if (aIsPoint && bIsPoint) {
        return singlePoint(a1 == b1, a1, first);
    }
    if (bIsPoint) {
        return singlePoint(pointOnCollinearSegment(b1, a1, a2), b1, first);
    }
    if (aIsPoint) {
        return singlePoint(pointOnCollinearSegment(a1, b1, b2), a1, first);
    }
    return collinearOverlap(a1, a2, b1, q, first, second);
}

bool pointOnCollinearSegment(const vector2& p, const vector2& a, const vector2& b) {
    // Looks at one coordinate only, so p must already be known to lie on the line through a and b.
    return a.x == b.x ? between(p.y, a.y, b.y) : between(p.x, a.x, b.x);
}

int lineCircleIntersections(const vector2& p1, const vector2& p2, const vector2& centre, float r,
                            vector2& first, vector2& second) {
    const vector2 d = p2 - p1;
    const float a = d.lengthSquared();
    if (a == 0.0f) {
        return 0;
    }
    const float b = 2.0f * d.dot(p1 - centre);
    const float c = centre.lengthSquared() + p1.lengthSquared() - 2.0f * centre.dot(p1) - r * r;
    const float discriminant = b * b - 4.0f * a * c;
    if (discriminant < 0.0f) {
        return 0;
    }
    if (discriminant == 0.0f) {
        first = p1 + d * (-b / (2.0f * a));
        return 1;
    }
    const float root = Sqrt(discriminant);
    // a is positive, so first is the intersection further along from p1 to p2. The line is
    // unbounded: from (-2,0) to (0,0) with a unit circle at the origin the parameters are 1.5 and
    // 0.5, giving (1,0) and (-1,0).
    first = p1 + d * ((root - b) / (2.0f * a));
    second = p1 + d * ((-b - root) / (2.0f * a));
    return 2;
}

bool sweptCircleSegment(const vector2& start, float r, const vector2& velocity, const vector2& a,
                        const vector2& b, float maxTime, float& time, vector2& contact) {
    const vector2 p = b - a;
    const vector2 w = a - start;
    const float pp = p.lengthSquared();
    const float pv = p.dot(velocity);
    const float pw = p.dot(w);
    // Squared distance from the moving centre to the segment's line set equal to r * r, multiplied
    // by pp to avoid a division. Movement parallel to the line, or a segment of zero length, makes
    // qa 0, which solveQuadratic rejects.
    const float qa = pv * pv - velocity.lengthSquared() * pp;
    const float qb = 2.0f * (velocity.dot(w) * pp - pv * pw);
    const float qc = (r * r - w.lengthSquared()) * pp + pw * pw;
    float t = 0.0f;
    // The smaller root is the first touch. A circle of radius 1 falling from (0,5) at (0,-1) onto
    // (-2,0)-(2,0) gives roots 4 and 6, so t is 4.
    if (!solveQuadratic(qa, qb, qc, t) || t < 0.0f || t >= maxTime) {
        return false;
    }
    // Where the centre at time t projects onto the segment; 0 is accepted and 1 is not.
    const float s = (t * pv - pw) / pp;
    if (!std::isfinite(s) || s < 0.0f || s >= 1.0f) {
        return false;
    }
    time = t;
    contact = a + p * s;
    return true;
}

float pointSegmentDistance(const vector2& p, const vector2& a, const vector2& b) {
    // lineParameter would divide by zero for a segment that is a single point.
    if ((b - a).lengthSquared() == 0.0f) {
        return p.distance(a);
    }
    const float t = std::clamp(lineParameter(p, a, b), 0.0f, 1.0f);
    return p.distance(a + (b - a) * t);
}

float pointLineDistance(const vector2& p, const vector2& a, const vector2& b) {
    const vector2 direction = b - a;
    return std::fabs(direction.perpDot(p - a)) / direction.length();
}

bool closestPointOnLine(const vector2& p, const vector2& a, const vector2& b, vector2& q) {
    q = a + (b - a) * lineParameter(p, a, b);
    return true;
}

bool closestPointOnSegment(const vector2& p, const vector2& a, const vector2& b, vector2& q) {
    const float t = lineParameter(p, a, b);
    // Written as a negated range so that the NaN from a equal to b fails too. A foot outside the
    // segment is refused, not clamped, and q stays untouched.
    if (!(t >= 0.0f && t <= 1.0f)) {
        return false;
    }
    q = a + (b - a) * t;
    return true;
}

float lineParameter(const vector2& p, const vector2& a, const vector2& b) {
    const vector2 direction = b - a;
    return (p - a).dot(direction) / direction.dot(direction);
}

vector2 reflectPointOverLine(const vector2& p, const vector2& a, const vector2& b) {
    vector2 foot;
    closestPointOnLine(p, a, b, foot);
    // The foot is the midpoint of p and its image: (1,3) over the x axis has foot (1,0) and image
    // (1,-3).
    return foot * 2.0f - p;
}
