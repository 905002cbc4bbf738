#pragma once

// Collision and picking helpers in 2D and 3D, and the angle and number
// helpers of steering. Every comparison is an exact float comparison; which
// ones are strict is part of each function's contract.

#include "math3d/vector2.h"
#include "math3d/vector3.h"

#include <vector>

// Corners in order, placed in the world by an offset.
using Polygon2 = std::vector<vector2>;

// --- 3D ---

// The infinite line through start and end meets the triangle from its front
// side (a start on the triangle's plane counts as in front); points on an
// edge count. `hit` is written even when the result is false.
bool lineTriangleIntersect(const vector3& start, const vector3& end, const vector3& a,
                           const vector3& b, const vector3& c, vector3& hit);
// As lineTriangleIntersect, and the hit lies on start + (end - start) * t
// with 0 <= t < 1: a segment ending on the triangle does not hit it.
bool segmentTriangleIntersect(const vector3& start, const vector3& end, const vector3& a,
                              const vector3& b, const vector3& c, vector3& hit);
// The quad of the triangles (p0, p1, p2) and (p2, p1, p3); `normal`, when
// given, receives the unit normal of the triangle that was hit.
bool lineQuadIntersect(const vector3& start, const vector3& end, const vector3& p0,
                       const vector3& p1, const vector3& p2, const vector3& p3, vector3& hit,
                       vector3* normal);
float pointLineDistance3(const vector3& p, const vector3& a, const vector3& b);
// q = the foot of p on the line through a and b; always true.
bool closestPointOnLine3(const vector3& p, const vector3& a, const vector3& b, vector3& q);
// ((p - a) . (b - a)) / |b - a|^2.
float lineParameter3(const vector3& p, const vector3& a, const vector3& b);

// --- 2D ---

// Separating axes over the edges of both convex polygons; touching counts as
// overlapping. A polygon without corners overlaps nothing.
bool polygonsOverlap(const Polygon2& polygonA, const vector2& offsetA, const Polygon2& polygonB,
                     const vector2& offsetB);
// Touching circles do not overlap.
bool circlesOverlap(const vector2& c1, float r1, const vector2& c2, float r2);
bool circleBoxOverlap(const vector2& c, float r, const vector2& boxMin, const vector2& boxMax);
bool circleTriangleOverlap(const vector2& c, float r, const vector2& a, const vector2& b,
                           const vector2& c3);
// Touching counts.
bool circleSegmentOverlap(const vector2& a, const vector2& b, const vector2& c, float r);
// Strictly inside: corners and edges are outside.
bool pointInTriangle(const vector2& p, const vector2& a, const vector2& b, const vector2& c);
// 1, -1 or 0.
int sideOfLine(const vector2& p, const vector2& a, const vector2& b);
// The number of common points (0, 1 or 2); only the outputs given are
// written.
int segmentsIntersect(const vector2& a1, const vector2& a2, const vector2& b1, const vector2& b2,
                      vector2* first, vector2* second);
// For p on the line through a and b: whether it lies between them.
bool pointOnCollinearSegment(const vector2& p, const vector2& a, const vector2& b);
// The points (0, 1 or 2) where the line through p1 and p2 meets the circle;
// two equal points make no line and give 0.
int lineCircleIntersections(const vector2& p1, const vector2& p2, const vector2& centre, float r,
                            vector2& first, vector2& second);
// The first time in [0, maxTime) at which the circle moving as
// start + velocity * t touches the segment a-b (its end points excluded),
// and the contact point on the segment.
bool sweptCircleSegment(const vector2& start, float r, const vector2& velocity, const vector2& a,
                        const vector2& b, float maxTime, float& time, vector2& contact);
float pointSegmentDistance(const vector2& p, const vector2& a, const vector2& b);
float pointLineDistance(const vector2& p, const vector2& a, const vector2& b);
// q = a + (b - a) * lineParameter(p, a, b); always true.
bool closestPointOnLine(const vector2& p, const vector2& a, const vector2& b, vector2& q);
// As closestPointOnLine when the foot lies on the segment; otherwise false
// and q unchanged.
bool closestPointOnSegment(const vector2& p, const vector2& a, const vector2& b, vector2& q);
float lineParameter(const vector2& p, const vector2& a, const vector2& b);
vector2 reflectPointOverLine(const vector2& p, const vector2& a, const vector2& b);

// --- Angles (degrees) and numbers ---

// The direction b reflected at a surface of direction a, reversed.
float reflectAngle(float a, float b);
// One step from current toward target the short way across the 0/360 seam;
// the result may lie outside 0..360.
float turnTowardAngle(float current, float target, float step);
// In [0, 180]; NaN when either angle is not finite.
float angleDifference(float a, float b);
// Halves go away from zero; NaN gives 0, values beyond the int range
// saturate.
int roundToInt(float x);
int signOf(int n);
// rand() / 10000 * x with a 15-bit rand, so up to about 3.2767 * x.
float randomFloat(float x);
// The smaller root of a t^2 + b t + c; false (t untouched) without a real,
// finite root or when a is 0.
bool solveQuadratic(float a, float b, float c, float& t);
float absFloat(float x);
