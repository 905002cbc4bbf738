#include "MathExpect.h"

#include "math3d/plane.h"
#include "math3d/vector2.h"
#include "math3d/vector3.h"
#include "math3d/vector3i.h"

#include <algorithm>
#include <cmath>
#include <limits>

TEST(Vector3, NormalizeDividesByLengthAndLeavesZeroAndNaNAlone) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        vector3 in;
        vector3 expected;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{3, 0, 4}, {0.6f, 0, 0.8f}},
        {{0, -2, 0}, {0, -1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
        vector3 v = c.in;
        const vector3 copy = c.in.normalized();
        EXPECT_EQ(&v.normalize(), &v);
        ExpectNear(v, c.expected);
        ExpectNear(copy, c.expected);
    }
    vector3 withNaN(nan, 0, 0);
    withNaN.normalize();
    EXPECT_TRUE(std::isnan(withNaN.x));
    EXPECT_EQ(withNaN.y, 0.0f);
    EXPECT_EQ(withNaN.z, 0.0f);
}

// The length of what comes out is 1 within float rounding however small
// or large the vector: squares that are denormal floats or overflow to
// infinity must not show. The direction is the one the vector had.
TEST(Vector3, NormalizeGivesLengthOneForTinyAndHugeVectors) {
    const float denormal = std::numeric_limits<float>::denorm_min();
    const float largest = std::numeric_limits<float>::max();
    const vector3 cases[] = {
        {0, 1e-22f, 0},        {1e-22f, -1e-22f, 1e-22f},    {1e-20f, 1e-25f, 0},
        {denormal, 0, 0},      {0, -denormal, denormal},     {1.5e-40f, 3e-39f, -2e-41f},
        {3e37f, 3e37f, 3e37f}, {largest, largest, -largest}, {largest, 1, 0},
        {-2e19f, 0, 1e19f},    {1e-19f, 1e-22f, 1e-45f},     {3, 0, 4},
        {0.1f, 0.2f, 0.3f},
    };
    for (const vector3& in : cases) {
        SCOPED_TRACE(testing::Message() << in.x << "," << in.y << "," << in.z);
        const vector3 out = in.normalized();
        const double length =
            std::sqrt(double{out.x} * out.x + double{out.y} * out.y + double{out.z} * out.z);
        EXPECT_NEAR(length, 1.0, 4 * std::numeric_limits<float>::epsilon());
        const double scale =
            std::max({std::fabs(double{in.x}), std::fabs(double{in.y}), std::fabs(double{in.z})});
        const double x = in.x / scale, y = in.y / scale, z = in.z / scale;
        const double exact = std::sqrt(x * x + y * y + z * z);
        EXPECT_NEAR(out.x, x / exact, 1e-6);
        EXPECT_NEAR(out.y, y / exact, 1e-6);
        EXPECT_NEAR(out.z, z / exact, 1e-6);
        // What came out normalises to itself within the last bits.
        ExpectNear(out.normalized(), out);
    }
}

// Vectors of an everyday length are divided by it as they stand, so a
// stored unit vector keeps its bytes.
TEST(Vector3, NormalizeOfAnEverydayVectorIsTheDivisionByItsLength) {
    const vector3 cases[] = {{0.1f, 0.2f, 0.3f}, {1e-10f, 2e-10f, 0}, {4e18f, -3e18f, 1}};
    for (const vector3& in : cases) {
        SCOPED_TRACE(testing::Message() << in.x << "," << in.y << "," << in.z);
        const float len = in.length();
        const vector3 out = in.normalized();
        EXPECT_EQ(out.x, in.x / len);
        EXPECT_EQ(out.y, in.y / len);
        EXPECT_EQ(out.z, in.z / len);
    }
    const float infinity = std::numeric_limits<float>::infinity();
    vector3 infinite(infinity, 1, 0);
    infinite.normalize();
    EXPECT_TRUE(std::isnan(infinite.x));
    EXPECT_EQ(infinite.y, 0.0f);
}

TEST(Vector3, ArithmeticCrossAndIndexing) {
    const vector3 a(1, 2, 3);
    const vector3 b(4, -5, 6);
    ExpectNear(a + b, {5, -3, 9});
    ExpectNear(a - b, {-3, 7, -3});
    ExpectNear(-a, {-1, -2, -3});
    ExpectNear(a * 2.0f, {2, 4, 6});
    ExpectNear(2.0f * a, {2, 4, 6});
    ExpectNear(b / 2.0f, {2, -2.5f, 3});
    EXPECT_FLOAT_EQ(a.dot(b), 12.0f);
    EXPECT_FLOAT_EQ(a.lengthSquared(), 14.0f);
    EXPECT_FLOAT_EQ(vector3(2, 3, 6).length(), 7.0f);
    ExpectNear(vector3(1, 0, 0).cross({0, 1, 0}), {0, 0, 1});
    ExpectNear(a.cross(b), {27, 6, -13});

    vector3 v = a;
    v += b;
    v -= a;
    v /= 2.0f;
    ExpectNear(v, {2, -2.5f, 3});
    v[0] = 7;
    v[1] = 8;
    v[2] = 9;
    ExpectNear(v, {7, 8, 9});
    EXPECT_EQ(a[2], 3.0f);
    v.clear();
    ExpectNear(v, {0, 0, 0});
    ExpectNear(v.set(1, 1, 2), {1, 1, 2});
}

TEST(Vector3, LerpReachesBothEndsAndMayWriteIntoItsInput) {
    const vector3 b(10, 20, 30);
    vector3 a(0, 10, -10);
    vector3 out;
    out.lerp(a, b, 0.0f);
    ExpectNear(out, a);
    out.lerp(a, b, 1.0f);
    ExpectNear(out, b);
    a.lerp(a, b, 0.5f);
    ExpectNear(a, {5, 15, 10});
}

TEST(Vector2, ComparesExactlyAndMeasures) {
    EXPECT_TRUE(vector2(0.1f, 0.2f) == vector2(0.1f, 0.2f));
    EXPECT_TRUE(vector2(0.1f, 0.2f) != vector2(0.1f, 0.2000001f));
    const vector2 a(3, 4);
    const vector2 b(1, 2);
    EXPECT_EQ(a + b, vector2(4, 6));
    EXPECT_EQ(a - b, vector2(2, 2));
    EXPECT_EQ(a * 2.0f, vector2(6, 8));
    EXPECT_EQ(2.0f * a, vector2(6, 8));
    EXPECT_FLOAT_EQ(a.length(), 5.0f);
    EXPECT_FLOAT_EQ(a.lengthSquared(), 25.0f);
    EXPECT_FLOAT_EQ(a.dot(b), 11.0f);
    EXPECT_FLOAT_EQ(vector2(1, 1).distance({4, 5}), 5.0f);
    // Positive when the other lies counter-clockwise.
    EXPECT_FLOAT_EQ(vector2(1, 0).perpDot({0, 1}), 1.0f);
    EXPECT_FLOAT_EQ(vector2(0, 1).perpDot({1, 0}), -1.0f);
}

TEST(Vector3i, ComparesAndAdds) {
    EXPECT_TRUE(vector3i(1, 2, 3) == vector3i(1, 2, 3));
    EXPECT_FALSE(vector3i(1, 2, 3) == vector3i(1, 2, 4));
    vector3i v(1, 2, 3);
    v += vector3i(1, 1, 1);
    EXPECT_EQ(v, vector3i(2, 3, 4));
    EXPECT_EQ(v + vector3i(-2, 0, 1), vector3i(0, 3, 5));
    EXPECT_EQ(-v, vector3i(-2, -3, -4));
    v.set(7, 8, 9);
    EXPECT_EQ(v, vector3i(7, 8, 9));
}

TEST(Plane, FromPointsAndSignedDistance) {
    plane p;
    ExpectNear(p.normal, {0, 0, 1});
    EXPECT_EQ(p.d, 0.0f);
    p.fromPoints({0, 0, 2}, {1, 0, 2}, {0, 1, 2});
    ExpectNear(p.normal, {0, 0, 1});
    EXPECT_FLOAT_EQ(p.d, -2.0f);
    EXPECT_FLOAT_EQ(p.distance({0, 0, 5}), 3.0f);
    EXPECT_FLOAT_EQ(p.distance({4, 4, 0}), -2.0f);
    ExpectNear(triangleNormal({0, 0, 0}, {0, 1, 0}, {1, 0, 0}), {0, 0, -1});
}

TEST(Plane, IntersectLineIsUnboundedAndRefusesParallelLines) {
    const plane ground; // z = 0
    const vector3 sentinel(7, 7, 7);
    vector3 hit = sentinel;
    EXPECT_FALSE(ground.intersectLine({0, 0, 1}, {5, 3, 1}, hit));
    ExpectNear(hit, sentinel);

    // The hit lies beyond p1: the line is not clipped to the segment.
    EXPECT_TRUE(ground.intersectLine({0, 0, 5}, {0, 0, 4}, hit));
    ExpectNear(hit, {0, 0, 0});
    EXPECT_TRUE(ground.intersectLine({1, 1, 1}, {3, 2, -1}, hit));
    ExpectNear(hit, {2, 1.5f, 0});
}
