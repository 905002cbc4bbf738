// The shared pieces of the depth tiles: a tile's coverage mask from its
// rows' spans, eight rows at once, and the fixed-point walk along an edge's
// line, each held against the plain way of working it out.

#include "search/TileBits.h"
#include "search/EdgeWalk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using Brakko::kTileSide;

uint64_t PlainBits(const int (&first)[kTileSide], const int (&last)[kTileSide]) {
    uint64_t bits = 0;
    for (int y = 0; y < kTileSide; ++y) {
        for (int x = std::max(first[y], 0); x <= std::min(last[y], kTileSide - 1); ++x) {
            bits |= uint64_t{1} << (y * kTileSide + x);
        }
    }
    return bits;
}

TEST(TileBits, EightRowsAtOnceAsOneByOne) {
    std::mt19937 random(5);
    // Spans from well left of the tile to well right of it, empty ones too.
    std::uniform_int_distribution<int> end(-300, 300);
    std::uniform_int_distribution<int> near(-3, 11);
    for (int i = 0; i < 20000; ++i) {
        int first[kTileSide];
        int last[kTileSide];
        Brakko::RowLanes firstLanes;
        Brakko::RowLanes lastLanes;
        uint64_t rows = 0;
        for (int y = 0; y < kTileSide; ++y) {
            first[y] = i % 4 == 0 ? end(random) : near(random);
            last[y] = i % 4 == 1 ? end(random) : near(random);
            firstLanes[y] = static_cast<int16_t>(first[y]);
            lastLanes[y] = static_cast<int16_t>(last[y]);
            const int from = std::max(first[y], 0);
            const int to = std::min(last[y], kTileSide - 1);
            rows |= from <= to ? Brakko::RowBits(y, from, to) : 0;
        }
        const uint64_t plain = PlainBits(first, last);
        ASSERT_EQ(Brakko::TileBits(firstLanes, lastLanes), plain) << i;
        ASSERT_EQ(rows, plain) << i;
    }
}

// Started as its callers start it, the walk is near at every column where
// the edge's line passes within the radius of a pixel centre, however far
// along the edge and whatever its slope.
TEST(EdgeWalk, NeverPassesOverACentreNearTheLine) {
    std::mt19937 random(9);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int nearSeen = 0;
    for (int i = 0; i < 300; ++i) {
        SCOPED_TRACE(i);
        const double angle = unit(random) * 6.283185307179586;
        Brakko::OutlineEdge edge{std::cos(angle), std::sin(angle), 0.0};
        const double px = (unit(random) - 0.5) * 40000.0;
        const double py = (unit(random) - 0.5) * 40000.0;
        edge.offset = -(edge.normalX * px + edge.normalY * py);
        const double radius = unit(random) * 0.05;
        Brakko::EdgeWalk walk(edge);
        const int first = static_cast<int>(std::floor((walk.Across() ? px : py) - 10000.0));
        const int count = 20000;
        // A centre `radius` from the line lies radius / |normalAcross| from
        // the crossing.
        const double limit = radius / std::abs(walk.NormalAcross());
        if (!(limit < 0.5)) {
            continue;
        }
        const double widen = Brakko::EdgeWalk::kWalkMargin + Brakko::EdgeWalk::StepRounding(count);
        const double from = walk.Crossing(first + 0.5) - 0.5 + limit + widen;
        ASSERT_TRUE(walk.Start(from, from + walk.Step() * count, limit + widen));
        for (int along = first; along < first + count; ++along, walk.Next()) {
            const double crossing = walk.Crossing(along + 0.5);
            const double centre = std::floor(crossing) + 0.5;
            const bool near = std::abs(crossing - centre) <= limit;
            nearSeen += near ? 1 : 0;
            if (near) {
                ASSERT_TRUE(walk.Near()) << along;
            }
        }
    }
    EXPECT_GT(nearSeen, 1000);
}

} // namespace
