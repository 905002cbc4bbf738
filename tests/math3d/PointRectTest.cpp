#include "math3d/Point.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

void ExpectPoint(const Point& p, int x, int y) {
    EXPECT_EQ(p.x, x);
    EXPECT_EQ(p.y, y);
}

void ExpectEdges(const Rect& r, int left, int top, int right, int bottom) {
    EXPECT_EQ(r.left, left);
    EXPECT_EQ(r.top, top);
    EXPECT_EQ(r.right, right);
    EXPECT_EQ(r.bottom, bottom);
}

} // namespace

TEST(Point, DefaultsToOriginAndAddsComponentWise) {
    ExpectPoint(Point(), 0, 0);
    ExpectPoint(Point(3, 4) - Point(1, 1), 2, 3);
    ExpectPoint(Point(3, 4) + Point(-5, 1), -2, 5);
    Point p(1, 2);
    p += Point(10, 20);
    ExpectPoint(p, 11, 22);
    p -= Point(1, 2);
    ExpectPoint(p, 10, 20);
}

TEST(Rect, EdgesAndDerivedSizes) {
    ExpectEdges(Rect(), 0, 0, 0, 0);
    const Rect r(10, 20, 30, 40);
    ExpectEdges(r, 10, 20, 40, 60);
    EXPECT_EQ(r.Width(), 30);
    EXPECT_EQ(r.Height(), 40);
    ExpectPoint(r.TopLeft(), 10, 20);
    ExpectPoint(r.Size(), 30, 40);

    Rect s;
    s.Set(1, 2, 3, 4);
    ExpectEdges(s, 1, 2, 4, 6);
    s.SetWidth(10);
    s.SetHeight(20);
    ExpectEdges(s, 1, 2, 11, 22);
    s.SetSize(5, 5);
    ExpectEdges(s, 1, 2, 6, 7);
}

TEST(Rect, ContainsIsHalfOpen) {
    const Rect r(10, 20, 30, 40);
    struct Case {
        int x, y;
        bool inside;
    } cases[] = {
        {10, 20, true}, {39, 59, true},  {40, 59, false}, {39, 60, false},
        {9, 20, false}, {10, 19, false}, {25, 40, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(r.Contains(c.x, c.y), c.inside);
        EXPECT_EQ(r.Contains(Point(c.x, c.y)), c.inside);
    }
    EXPECT_FALSE(Rect(5, 5, 0, 10).Contains(5, 5));
}

TEST(Rect, CenterTruncatesTowardZero) {
    ExpectPoint(Rect(0, 0, 5, 5).Center(), 2, 2);
    ExpectPoint(Rect(-5, -5, 5, 5).Center(), -3, -3);
    // Inverted: width -5, half -2.
    Rect inverted;
    inverted.left = 0;
    inverted.right = -5;
    EXPECT_EQ(inverted.Center().x, -2);
}

TEST(Rect, MovingAndResizing) {
    Rect r(0, 0, 10, 10);
    r.SetTopLeft(5, 5);
    ExpectEdges(r, 5, 5, 10, 10);
    EXPECT_EQ(r.Width(), 5);

    r = Rect(0, 0, 10, 10);
    r.Inflate(-2, -2);
    ExpectEdges(r, 2, 2, 8, 8);
    r.Inflate(1, 3);
    ExpectEdges(r, 1, -1, 9, 11);
    r.Offset(Point(10, 20));
    ExpectEdges(r, 11, 19, 19, 31);
    r.Offset(-11, -19);
    ExpectEdges(r, 0, 0, 8, 12);
}

TEST(Rect, ExtremeEdgesWrapInsteadOfOverflowing) {
    const int32_t big = std::numeric_limits<int32_t>::max();
    const Rect r(big, 0, 1, 1);
    EXPECT_EQ(r.right, std::numeric_limits<int32_t>::min());
    EXPECT_EQ(r.Width(), 1);
    ExpectPoint(Point(big, 0) + Point(1, 0), std::numeric_limits<int32_t>::min(), 0);
}
