// The quad outline: which corners make one GL draws as one surface, its
// edges as distances inward, and the depths of its two triangles.

#include "Outlines.h"

#include "search/QuadOutline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using Brakko::QuadOutline;
using Brakko::ScreenCorner;

TEST(QuadOutline, WhichCornersMakeOne) {
    struct Case {
        const char* name;
        ScreenCorner around[4];
        bool made;
        bool planar;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"a rectangle, clockwise on the target",
         {{0, 0, 0.5}, {10, 0, 0.5}, {10, 5, 0.5}, {0, 5, 0.5}},
         true,
         true},
        {"the same the other way round",
         {{0, 5, 0.5}, {10, 5, 0.5}, {10, 0, 0.5}, {0, 0, 0.5}},
         true,
         true},
        {"tilted in depth, flat",
         {{0, 0, 0.1}, {10, 0, 0.2}, {10, 5, 0.7}, {0, 5, 0.6}},
         true,
         true},
        {"bent: one corner off the plane of the others",
         {{0, 0, 0.5}, {10, 0, 0.5}, {10, 5, 0.6}, {0, 5, 0.5}},
         true,
         false},
        {"a corner on the line of its neighbours",
         {{0, 0, 0.5}, {5, 0, 0.5}, {10, 0, 0.5}, {10, 10, 0.5}},
         true,
         true},
        {"a dart: one corner turned inward",
         {{0, 0, 0.5}, {10, 0, 0.5}, {3, 3, 0.5}, {0, 10, 0.5}},
         false,
         false},
        {"a bow tie: two corners swapped",
         {{0, 0, 0.5}, {10, 0, 0.5}, {0, 10, 0.5}, {10, 10, 0.5}},
         false,
         false},
        {"a sliver of no area",
         {{0, 0, 0.5}, {10, 0, 0.5}, {20, 0, 0.5}, {5, 0, 0.5}},
         false,
         false},
        {"smaller than GL draws",
         {{0, 0, 0.5}, {1e-4, 0, 0.5}, {1e-4, 1e-4, 0.5}, {0, 1e-4, 0.5}},
         false,
         false},
        {"a corner not a number",
         {{0, 0, 0.5}, {10, 0, 0.5}, {10, nan, 0.5}, {0, 5, 0.5}},
         false,
         false},
        {"a depth not a number",
         {{0, 0, 0.5}, {10, 0, 0.5}, {10, 5, nan}, {0, 5, 0.5}},
         false,
         false},
        {"a corner at infinity",
         {{0, 0, 0.5}, {INFINITY, 0, 0.5}, {10, 5, 0.5}, {0, 5, 0.5}},
         false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QuadOutline outline;
        EXPECT_EQ(outline.Make(c.around), c.made);
        if (c.made) {
            EXPECT_EQ(outline.Planar(), c.planar);
        }
    }
}

// Each edge runs from its corner to the next, at distance 0 from both; the
// other corners and every point inside lie at positive distance, in pixels.
TEST(QuadOutline, EdgesAreDistancesInward) {
    const QuadOutline rectangle = SearchTest::RectangleOutline(2, 3, 12, 7, 0.5);
    EXPECT_DOUBLE_EQ(rectangle.Edge(0).Distance(5, 4), 1.0);
    EXPECT_DOUBLE_EQ(rectangle.Edge(1).Distance(5, 4), 7.0);
    EXPECT_DOUBLE_EQ(rectangle.Edge(2).Distance(5, 4), 3.0);
    EXPECT_DOUBLE_EQ(rectangle.Edge(3).Distance(5, 4), 3.0);
    SearchTest::RandomQuads random(3);
    for (int i = 0; i < 500; ++i) {
        SCOPED_TRACE(i);
        const QuadOutline outline = random.Next(100, 100);
        double x = 0.0;
        double y = 0.0;
        for (int k = 0; k < 4; ++k) {
            const Brakko::OutlineEdge& edge = outline.Edge(k);
            EXPECT_NEAR(std::hypot(edge.normalX, edge.normalY), 1.0, 1e-12);
            for (int c = 0; c < 4; ++c) {
                const ScreenCorner& corner = outline.Corner(c);
                const double distance = edge.Distance(corner.x, corner.y);
                if (c == k || c == (k + 1) % 4) {
                    EXPECT_NEAR(distance, 0.0, 1e-9);
                } else {
                    EXPECT_GT(distance, -1e-9);
                }
            }
            x += 0.25 * outline.Corner(k).x;
            y += 0.25 * outline.Corner(k).y;
        }
        for (int k = 0; k < 4; ++k) {
            EXPECT_GT(outline.Edge(k).Distance(x, y), 0.0);
        }
    }
}

// GL draws the quad made top-left, top-right, bottom-left, bottom-right as
// the triangles (0, 1, 2) and (2, 1, 3): around it, (0, 1, 3) and
// (3, 1, 2), which share the diagonal from around-corner 1 to 3.
TEST(QuadOutline, DepthsOfItsTwoTriangles) {
    const QuadOutline bent =
        SearchTest::OutlineOf({{0, 0, 0.5}, {10, 0, 0.5}, {10, 10, 0.9}, {0, 10, 0.5}});
    EXPECT_FALSE(bent.Planar());
    // The first triangle holds corners 0, 1 and 3 at 0.5; the second
    // corners 1 and 3 at 0.5 and corner 2 at 0.9: 0.5 + 0.04 (x + y - 10).
    for (const int k : {0, 1, 3}) {
        EXPECT_NEAR(bent.First().At(bent.Corner(k).x, bent.Corner(k).y), 0.5, 1e-12) << k;
    }
    EXPECT_NEAR(bent.First().At(10, 10), 0.5, 1e-12);
    EXPECT_NEAR(bent.Second().At(10, 10), 0.9, 1e-12);
    EXPECT_NEAR(bent.Second().At(0, 10), 0.5, 1e-12);
    EXPECT_NEAR(bent.Second().At(0, 0), 0.1, 1e-12);
    // Either triangle's plane, wherever the point: the most and the least
    // GL may give near the diagonal.
    EXPECT_NEAR(bent.Highest(8, 8), 0.74, 1e-12);
    EXPECT_NEAR(bent.Lowest(8, 8), 0.5, 1e-12);
    EXPECT_NEAR(bent.Lowest(2, 2), 0.26, 1e-12);
    // Over a rectangle, the most and the least of any point in it.
    SearchTest::RandomQuads random(5);
    for (int i = 0; i < 200; ++i) {
        SCOPED_TRACE(i);
        const QuadOutline outline = random.Next(100, 100);
        const double left = random.Uniform(0, 90);
        const double top = random.Uniform(0, 90);
        const double right = left + random.Uniform(0, 10);
        const double bottom = top + random.Uniform(0, 10);
        const double highest = outline.HighestOver(left, top, right, bottom);
        const double lowest = outline.LowestOver(left, top, right, bottom);
        for (int k = 0; k < 20; ++k) {
            const double x = random.Uniform(left, right);
            const double y = random.Uniform(top, bottom);
            EXPECT_LE(outline.Highest(x, y), highest + 1e-12);
            EXPECT_GE(outline.Lowest(x, y), lowest - 1e-12);
            EXPECT_LE(outline.Lowest(x, y), outline.Highest(x, y));
        }
    }
}

} // namespace
