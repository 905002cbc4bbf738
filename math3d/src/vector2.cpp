/*
 * Lengths, distances and products of 2D vectors.
 */
#include "math3d/vector2.h"

#include "FloatMath.h"

float vector2::lengthSquared() const { return x * x + y * y; }

float vector2::length() const { return Sqrt(lengthSquared()); }

float vector2::dot(const vector2& o) const { return x * o.x + y * o.y; }

float vector2::distance(const vector2& o) const { return (o - *this).length(); }

// Positive when o lies counterclockwise with y up: (1, 0) and (0, 1) give 1.
float vector2::perpDot(const vector2& o) const { return x * o.y - y * o.x; }
