/*
 * Checks free functions for 2D overlap and intersection, 3D line and triangle hits, and the number
 * helpers beneath such code. Most of the cases sit on a boundary, because the functions differ in
 * whether touching counts, and a change of < to <= would show up there. Where a function refuses
 * its input, several tests preset the output and check that it kept that value. The number tests
 * add inputs that could overflow, give NaN or keep a loop from ending.
 */
#include "MathExpect.h"

#include "math3d/Geometry.h"

#include <cmath>
#include <limits>
#include <set>

namespace {

const Polygon2 kUnitSquare = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

void ExpectNear2(const vector2& actual, const vector2& expected) {
    EXPECT_NEAR(actual.x, expected.x, kTolerance);
    EXPECT_NEAR(actual.y, expected.y, kTolerance);
}

// The triangle (0,0,0), (1,0,0), (0,1,0), whose front faces +z.
const vector3 kA(0, 0, 0), kB(1, 0, 0), kC(0, 1, 0);

} // namespace

// Touching counts for polygons and for a circle against a segment, but not for two circles, a
// circle against a box, or a point on a triangle's border. The calls run while the table is built;
// the loop merely compares their results.
TEST(Geometry2D, OverlapTestsTellTouchingApart) {
    struct Case {
        const char* name;
        bool actual;
        bool expected;
    } cases[] = {
        {"squares touching", polygonsOverlap(kUnitSquare, {0, 0}, kUnitSquare, {1, 0}), true},
        {"squares apart", polygonsOverlap(kUnitSquare, {0, 0}, kUnitSquare, {1.01f, 0}), false},
        {"squares apart in y", polygonsOverlap(kUnitSquare, {0, 0}, kUnitSquare, {0.5f, 1.5f}),
         false},
        {"polygon without corners", polygonsOverlap({}, {0, 0}, kUnitSquare, {0, 0}), false},
        {"circles touching", circlesOverlap({0, 0}, 1, {2, 0}, 1), false},
        {"circles overlapping", circlesOverlap({0, 0}, 1, {2, 0}, 1.01f), true},
        {"circle touching box", circleBoxOverlap({2, 0.5f}, 1, {0, 0}, {1, 1}), false},
        {"circle inside box", circleBoxOverlap({0.5f, 0.5f}, 0.1f, {0, 0}, {1, 1}), true},
        {"circle touching segment", circleSegmentOverlap({0, 0}, {2, 0}, {1, 1}, 1), true},
        {"circle beyond segment end", circleSegmentOverlap({0, 0}, {2, 0}, {3.5f, 0}, 1), false},
        {"circle on degenerate segment", circleSegmentOverlap({1, 1}, {1, 1}, {1, 1.5f}, 0.5f),
         true},
        {"circle near triangle edge",
         circleTriangleOverlap({0.5f, -0.5f}, 0.6f, {0, 0}, {1, 0}, {0, 1}), true},
        {"circle inside triangle",
         circleTriangleOverlap({0.2f, 0.2f}, 0.01f, {0, 0}, {1, 0}, {0, 1}), true},
        {"point inside triangle", pointInTriangle({0.25f, 0.25f}, {0, 0}, {1, 0}, {0, 1}), true},
        {"triangle corner", pointInTriangle({1, 0}, {0, 0}, {1, 0}, {0, 1}), false},
        {"triangle edge midpoint", pointInTriangle({0.5f, 0}, {0, 0}, {1, 0}, {0, 1}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.actual, c.expected);
    }
}

TEST(Geometry2D, SegmentsIntersectCountsCommonPoints) {
    struct Case {
        const char* name;
        // Either segment may shrink to a point. In the last case the lines meet at (1.5, 1.5),
        // past the ends of both segments, so the count is 0.
        vector2 a1, a2, b1, b2;
        int count;
        vector2 first, second;
    } cases[] = {
        {"collinear overlap", {0, 0}, {2, 0}, {1, 0}, {3, 0}, 2, {1, 0}, {2, 0}},
        {"crossing", {0, 0}, {1, 1}, {0, 1}, {1, 0}, 1, {0.5f, 0.5f}, {}},
        {"parallel on two lines", {0, 0}, {1, 0}, {0, 1}, {1, 1}, 0, {}, {}},
        {"collinear apart", {0, 0}, {1, 0}, {2, 0}, {3, 0}, 0, {}, {}},
        {"collinear end to end", {0, 0}, {1, 0}, {1, 0}, {2, 0}, 1, {1, 0}, {}},
        {"vertical collinear", {0, 0}, {0, 2}, {0, 1}, {0, 3}, 2, {0, 1}, {0, 2}},
        {"point on segment", {0.5f, 0}, {0.5f, 0}, {0, 0}, {1, 0}, 1, {0.5f, 0}, {}},
        {"equal points", {1, 1}, {1, 1}, {1, 1}, {1, 1}, 1, {1, 1}, {}},
        {"crossing lines, apart segments", {0, 0}, {1, 1}, {3, 0}, {2, 1}, 0, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No case has a common point at (-7, -7), so this value shows that outputs beyond the
        // count were not written.
        const vector2 untouched(-7, -7);
        vector2 first = untouched, second = untouched;
        ASSERT_EQ(segmentsIntersect(c.a1, c.a2, c.b1, c.b2, &first, &second), c.count);
        ExpectNear2(first, c.count >= 1 ? c.first : untouched);
        ExpectNear2(second, c.count == 2 ? c.second : untouched);
        // Both output pointers may be null when just the count is wanted.
        EXPECT_EQ(segmentsIntersect(c.a1, c.a2, c.b1, c.b2, nullptr, nullptr), c.count);
    }
}

TEST(Geometry2D, LineCircleIntersectionsAndClosestPoints) {
    vector2 first, second;
    // The point farther along the direction from the first to the second line point comes first,
    // here (1, 0).
    ASSERT_EQ(lineCircleIntersections({-2, 0}, {2, 0}, {0, 0}, 1, first, second), 2);
    ExpectNear2(first, {1, 0});
    ExpectNear2(second, {-1, 0});
    ASSERT_EQ(lineCircleIntersections({-2, 1}, {2, 1}, {0, 0}, 1, first, second), 1);
    ExpectNear2(first, {0, 1});
    EXPECT_EQ(lineCircleIntersections({-2, 2}, {2, 2}, {0, 0}, 1, first, second), 0);
    // Two equal points make no line: no NaN point is reported.
    EXPECT_EQ(lineCircleIntersections({0, 1}, {0, 1}, {0, 0}, 1, first, second), 0);

    vector2 q(9, 9);
    // The foot of (3, 1) is (3, 0), past the segment's end, so the call fails and q keeps its
    // value.
    EXPECT_FALSE(closestPointOnSegment({3, 1}, {0, 0}, {2, 0}, q));
    ExpectNear2(q, {9, 9});
    EXPECT_TRUE(closestPointOnSegment({1, 1}, {0, 0}, {2, 0}, q));
    ExpectNear2(q, {1, 0});
    ExpectNear2(reflectPointOverLine({1, 1}, {0, 0}, {2, 0}), {1, -1});
    // The nearest segment point is the end (2, 0), at distance sqrt(1 + 1); the endless line below
    // passes at distance 1.
    EXPECT_FLOAT_EQ(pointSegmentDistance({3, 1}, {0, 0}, {2, 0}), std::sqrt(2.0f));
    EXPECT_FLOAT_EQ(pointLineDistance({3, 1}, {0, 0}, {2, 0}), 1.0f);
    EXPECT_EQ(sideOfLine({0, 1}, {0, 0}, {1, 0}), 1);
    EXPECT_EQ(sideOfLine({0, -1}, {0, 0}, {1, 0}), -1);
    EXPECT_EQ(sideOfLine({5, 0}, {0, 0}, {1, 0}), 0);
}

TEST(Geometry2D, SweptCircleFindsTheFirstContactAndRefusesDegenerateMotion) {
    float time = -1;
    vector2 contact(-1, -1);
    // Falling onto the segment y = 0 from y = 3 with radius 1: contact at t = 2.
    ASSERT_TRUE(sweptCircleSegment({1, 3}, 1, {0, -1}, {0, 0}, {2, 0}, 10, time, contact));
    EXPECT_NEAR(time, 2.0f, kTolerance);
    ExpectNear2(contact, {1, 0});
    // The time limit is exclusive: a contact at t = 2 is refused when the limit is 2.
    EXPECT_FALSE(sweptCircleSegment({1, 3}, 1, {0, -1}, {0, 0}, {2, 0}, 2, time, contact));
    // At x = 5 the circle would meet the line y = 0, but the segment ends at x = 2, farther away
    // than the radius.
    EXPECT_FALSE(sweptCircleSegment({5, 3}, 1, {0, -1}, {0, 0}, {2, 0}, 10, time, contact));

    // No velocity, or motion along the segment, leaves no quadratic to solve.
    time = -1;
    EXPECT_FALSE(sweptCircleSegment({1, 3}, 1, {0, 0}, {0, 0}, {2, 0}, 10, time, contact));
    EXPECT_FALSE(sweptCircleSegment({-5, 0.5f}, 1, {1, 0}, {0, 0}, {2, 0}, 10, time, contact));
    EXPECT_EQ(time, -1);
}

// The start's side decides, not the direction: a start on the plane hits even when moving along
// +z, while a start below it does not. A segment includes its start but not its end, so going from
// z = 1 to z = 0 hits as a line and misses as a segment.
TEST(Geometry3D, LineMeetsTriangleOnlyFromItsFront) {
    struct Case {
        const char* name;
        vector3 start, end;
        bool line;
        bool segment;
    } cases[] = {
        {"from above", {0.25f, 0.25f, 1}, {0.25f, 0.25f, 0}, true, false},
        {"from below", {0.25f, 0.25f, -1}, {0.25f, 0.25f, 0}, false, false},
        {"starting on the plane", {0.25f, 0.25f, 0}, {0.25f, 0.25f, 1}, true, true},
        {"segment through", {0.25f, 0.25f, 1}, {0.25f, 0.25f, -1}, true, true},
        {"segment short of it", {0.25f, 0.25f, 2}, {0.25f, 0.25f, 1}, true, false},
        {"on an edge", {0.5f, 0, 1}, {0.5f, 0, -1}, true, true},
        {"outside", {0.75f, 0.75f, 1}, {0.75f, 0.75f, -1}, false, false},
        {"parallel", {0.25f, 0.25f, 1}, {0.5f, 0.25f, 1}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vector3 hit;
        EXPECT_EQ(lineTriangleIntersect(c.start, c.end, kA, kB, kC, hit), c.line);
        if (c.line) {
            // The hitting cases run parallel to z, so x and y carry over from the start.
            ExpectNear(hit, {c.start.x, c.start.y, 0});
        }
        EXPECT_EQ(segmentTriangleIntersect(c.start, c.end, kA, kB, kC, hit), c.segment);
    }
}

TEST(Geometry3D, QuadUsesItsSecondTriangleAndReportsItsNormal) {
    // The quad (0,0,0), (1,0,0), (0,1,0), (1,1,0); the second triangle is
    // (p2, p1, p3).
    const vector3 p3(1, 1, 0);
    vector3 hit, normal;
    // Since 0.75 + 0.75 > 1, the point lies outside the first triangle and the second must supply
    // the hit. Its order (p2, p1, p3) keeps the normal at +z.
    ASSERT_TRUE(
        lineQuadIntersect({0.75f, 0.75f, 1}, {0.75f, 0.75f, 0}, kA, kB, kC, p3, hit, &normal));
    ExpectNear(hit, {0.75f, 0.75f, 0});
    ExpectNear(normal, {0, 0, 1});
    EXPECT_FALSE(lineQuadIntersect({1.5f, 0.5f, 1}, {1.5f, 0.5f, 0}, kA, kB, kC, p3, hit, nullptr));

    vector3 foot;
    EXPECT_TRUE(closestPointOnLine3({1, 1, 1}, {0, 0, 0}, {2, 0, 0}, foot));
    ExpectNear(foot, {1, 0, 0});
    EXPECT_FLOAT_EQ(pointLineDistance3({1, 1, 1}, {0, 0, 0}, {2, 0, 0}), std::sqrt(2.0f));
    EXPECT_FLOAT_EQ(lineParameter3({1, 1, 1}, {0, 0, 0}, {2, 0, 0}), 0.5f);
}

TEST(GeometryNumbers, AnglesAndRounding) {
    // The start is moved by a full turn to lie near the target, and the result is not wrapped
    // back: 350 becomes -10 and steps to -5, while 10 becomes 370 and steps to 365. A target
    // within one step is reached exactly, as 12 is below.
    EXPECT_EQ(turnTowardAngle(350, 10, 5), -5);
    EXPECT_EQ(turnTowardAngle(10, 12, 5), 12);
    EXPECT_EQ(turnTowardAngle(10, 350, 5), 365);
    EXPECT_EQ(angleDifference(350, 10), 20);
    EXPECT_EQ(angleDifference(0, 180), 180);
    EXPECT_EQ(angleDifference(-90, 90), 180);
    EXPECT_EQ(angleDifference(-3600.5f, 0), 0.5f);
    EXPECT_EQ(reflectAngle(90, 45), 315);

    // Halves round away from zero, NaN gives 0, and values beyond int stop at its limits. A plain
    // cast of such values would be undefined behaviour in C++.
    struct Case {
        float x;
        int rounded;
    } cases[] = {
        {-2.5f, -3},
        {2.4f, 2},
        {2.5f, 3},
        {-0.4f, 0},
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {3e9f, INT_MAX},
        {-3e9f, INT_MIN},
        {-2147483648.0f, INT_MIN},
        {std::numeric_limits<float>::infinity(), INT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(roundToInt(c.x), c.rounded);
    }
    EXPECT_EQ(signOf(-7), -1);
    EXPECT_EQ(signOf(0), 0);
    EXPECT_EQ(signOf(3), 1);
    EXPECT_EQ(absFloat(-1.5f), 1.5f);
}

TEST(GeometryNumbers, AngleDifferenceEndsForEveryInput) {
    const float inf = std::numeric_limits<float>::infinity();
    // Adding or subtracting 360 leaves an infinity as it is, so a loop that waits for it to come
    // into range would never end.
    EXPECT_TRUE(std::isnan(angleDifference(inf, 0)));
    EXPECT_TRUE(std::isnan(angleDifference(0, -inf)));
    // Near 1e30 neighbouring floats lie far more than 360 apart, so adding 360 changes nothing.
    // The exact angle has no meaning here and just the range is checked.
    const float huge = angleDifference(-1e30f, 0);
    EXPECT_GE(huge, 0.0f);
    EXPECT_LE(huge, 180.0f);
    // Just below 2^26 the looped additions are exact, so the result is known.
    EXPECT_EQ(angleDifference(-67108680.0f, 0), 0.0f);
}

TEST(GeometryNumbers, SolveQuadraticGivesTheSmallerFiniteRoot) {
    float t = -1;
    EXPECT_TRUE(solveQuadratic(1, -3, 2, t));
    EXPECT_EQ(t, 1);
    EXPECT_TRUE(solveQuadratic(1, -2, 1, t));
    EXPECT_EQ(t, 1);
    t = -1;
    EXPECT_FALSE(solveQuadratic(1, 0, 1, t));
    EXPECT_FALSE(solveQuadratic(0, 1, 1, t));
    // The coefficient is tiny but not zero. The smaller root, about -1 / a, overflows float and is
    // refused as not finite, although the other root is 0.
    EXPECT_FALSE(solveQuadratic(1e-45f, 1, 0, t));
    EXPECT_EQ(t, -1);
}

TEST(GeometryNumbers, RandomFloatUsesFifteenBits) {
    std::set<float> seen;
    for (int i = 0; i < 100000; ++i) {
        const float r = randomFloat(1);
        ASSERT_GE(r, 0.0f);
        // The argument is not an upper limit: for 1 the bound is 3.2767, which is 32767, the
        // largest 15-bit number, over 10000.
        ASSERT_LE(r, 3.2767f);
        seen.insert(r);
    }
    // Whole numbers in this range are just 0, 1, 2 and 3, so a fifth value proves that fractions
    // survive.
    EXPECT_GT(seen.size(), 4u);
}
