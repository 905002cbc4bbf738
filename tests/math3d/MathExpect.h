#pragma once

// Float comparisons at 1e-5: the C runtime may differ in the last place.

#include "math3d/matrix4.h"
#include "math3d/vector3.h"

#include <gtest/gtest.h>

inline constexpr float kTolerance = 1e-5f;

inline void ExpectNear(const vector3& actual, const vector3& expected) {
    EXPECT_NEAR(actual.x, expected.x, kTolerance);
    EXPECT_NEAR(actual.y, expected.y, kTolerance);
    EXPECT_NEAR(actual.z, expected.z, kTolerance);
}

// Where m sends p (with the divide by w).
inline vector3 Apply(const matrix4& m, const vector3& p) {
    vector3 out;
    m.transformCoord(p, out);
    return out;
}
