// The order of a batch's opaque draws: nearest first, but as made where
// two may tie at a pixel, and those that need the alpha test last; and the
// depth keys it and the search sort by.

#include "Outlines.h"

#include "search/DepthKeys.h"
#include "search/DrawOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

using Brakko::QuadOutline;
using SearchTest::OutlineOf;
using SearchTest::RectangleOutline;

// One draw of a case. Its index in the case's list is its place, the order it was made in, by
// which the expected lists name it.
struct Placed {
    // Null: a draw that is no quad, over the box of `quad`.
    bool isQuad = true;
    QuadOutline quad;
    bool needsAlphaTest = false;
};

Placed Quad(const QuadOutline& outline, bool needsAlphaTest = false) {
    return {true, outline, needsAlphaTest};
}

struct OrderCase {
    const char* name;
    std::vector<Placed> draws;
    std::vector<uint32_t> order;
    // The places that go with the alpha test.
    std::vector<uint32_t> alphaTested;
};

// Takes each case through Begin, Place for every draw, Link and Sort, and then reads AlphaTested.
// One DrawOrder serves all the cases, so links or flags that Begin left over from one case would
// upset the next.
void ExpectOrder(const std::vector<OrderCase>& cases) {
    Brakko::DrawOrder order;
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> nearest;
        order.Begin(c.draws.size());
        for (uint32_t place = 0; place < c.draws.size(); ++place) {
            const Placed& draw = c.draws[place];
            // The box reaches a pixel past the corners, so quads that share an edge have
            // overlapping boxes: x from 0 to 10 gives -1 to 11, and 10 to 20 gives 9 to 21. That
            // such a pair may still be swapped has to come from the outlines.
            const Brakko::PixelBox box = SearchTest::BoxOf(draw.quad);
            Brakko::Footprint print;
            print.pixels = box;
            print.nearest =
                static_cast<float>(draw.quad.LowestOver(box.left, box.top, box.right, box.bottom));
            print.farthest =
                static_cast<float>(draw.quad.HighestOver(box.left, box.top, box.right, box.bottom));
            print.opaqueDepth = true;
            print.depthTested = true;
            nearest.push_back(print.nearest);
            order.Place(place, print, draw.isQuad ? &draw.quad : nullptr);
        }
        order.Link();
        const std::vector<uint32_t>& sorted = order.Sort(
            true, [&](uint32_t place) { return nearest[place]; },
            [&](uint32_t place) { return c.draws[place].needsAlphaTest; });
        EXPECT_EQ(sorted, c.order);
        std::vector<uint32_t> alphaTested;
        // Gathered in rising order, so a case lists its alpha tested places by number, not as
        // sorted.
        for (uint32_t place = 0; place < c.draws.size(); ++place) {
            if (order.AlphaTested(place)) {
                alphaTested.push_back(place);
            }
        }
        EXPECT_EQ(alphaTested, c.alphaTested);
    }
}

TEST(DrawOrder, NearestFirstWhereNoPixelMayTie) {
    // Floats near 0.3 are about 3e-8 apart, so this difference survives the cast: sorting by depth
    // alone would swap the pair, and just the tie keeps it as made.
    const double tiny = 2e-6;
    // In the chains, draws 0 (x from 0 to 20) and 2 (30 to 50) do not meet, but both overlap draw
    // 1 (15 to 35), so the three move together by their nearest depth: at 0.3 they go before the
    // draw at 0.5. In the shorter chain the pair at 0.6 goes after it.
    ExpectOrder({
        {"apart on the target",
         {Quad(RectangleOutline(0, 0, 10, 10, 0.6)), Quad(RectangleOutline(20, 0, 30, 10, 0.3))},
         {1, 0},
         {}},
        {"overlapping, one nearer by the margin",
         {Quad(RectangleOutline(0, 0, 20, 20, 0.6)), Quad(RectangleOutline(10, 0, 30, 20, 0.3))},
         {1, 0},
         {}},
        {"overlapping at depths too close to tell: as made",
         {Quad(RectangleOutline(0, 0, 20, 20, 0.3 + tiny)),
          Quad(RectangleOutline(10, 0, 30, 20, 0.3))},
         {0, 1},
         {}},
        {"side by side along an edge of both: either may go first",
         {Quad(RectangleOutline(0, 0, 10, 10, 0.3 + tiny)),
          Quad(RectangleOutline(10, 0, 20, 10, 0.3))},
         {1, 0},
         {}},
        {"planes that cross: as made",
         {Quad(RectangleOutline(0, 0, 20, 20, 0.4)),
          Quad(OutlineOf({{0, 0, 0.2}, {20, 0, 0.2}, {20, 20, 0.6}, {0, 20, 0.6}}))},
         {0, 1},
         {}},
        {"a draw that is no quad, over another: as made",
         {{false, RectangleOutline(0, 0, 20, 20, 0.3 + tiny), false},
          Quad(RectangleOutline(10, 0, 30, 20, 0.3))},
         {0, 1},
         {}},
        {"a chain of ties keeps its order, the rest goes first",
         {Quad(RectangleOutline(0, 0, 20, 10, 0.3 + tiny)),
          Quad(RectangleOutline(15, 0, 35, 10, 0.3)),
          Quad(RectangleOutline(30, 0, 50, 10, 0.3 + tiny)),
          Quad(RectangleOutline(0, 20, 50, 30, 0.5))},
         {0, 1, 2, 3},
         {}},
        {"a chain of ties behind a nearer draw",
         {Quad(RectangleOutline(0, 0, 20, 10, 0.6 + tiny)),
          Quad(RectangleOutline(15, 0, 35, 10, 0.6)), Quad(RectangleOutline(0, 20, 50, 30, 0.5))},
         {2, 0, 1},
         {}},
    });
}

TEST(DrawOrder, AlphaTestedLast) {
    // In the second case draw 1 needs no alpha test itself but ties with draw 0 at 0.3. Going
    // ahead alone would reverse the two, so both wait for draw 2, though it lies at 0.8.
    ExpectOrder({
        {"a nearer one that needs it goes after",
         {Quad(RectangleOutline(0, 0, 10, 10, 0.2), true),
          Quad(RectangleOutline(20, 0, 30, 10, 0.6))},
         {1, 0},
         {0}},
        {"a draw tied to one that needs it goes with it",
         {Quad(RectangleOutline(0, 0, 20, 20, 0.3), true),
          Quad(RectangleOutline(10, 0, 30, 20, 0.3)), Quad(RectangleOutline(40, 0, 50, 10, 0.8))},
         {2, 0, 1},
         {0, 1}},
    });
}

// The keys order as their depths do, equal depths by index, and the radix
// sort gives std::sort's order.
TEST(DepthKeys, SortAsTheirDepths) {
    const float depths[] = {-INFINITY,
                            -1.0f,
                            -std::numeric_limits<float>::denorm_min(),
                            -0.0f,
                            0.0f,
                            1e-30f,
                            0.5f,
                            std::nextafter(0.5f, 1.0f),
                            1.0f,
                            INFINITY};
    for (size_t i = 0; i + 1 < std::size(depths); ++i) {
        SCOPED_TRACE(depths[i]);
        // The lesser depth has the greater index, so a key in which the index outweighed the depth
        // would fail here. It also puts -0.0 before 0.0, though they compare equal as floats.
        EXPECT_LE(Brakko::DepthKey(depths[i], 7), Brakko::DepthKey(depths[i + 1], 3));
        EXPECT_LT(Brakko::DepthKey(depths[i], 3), Brakko::DepthKey(depths[i], 7));
    }
    // One sorter takes all four counts, from none up, so what it keeps between calls must not leak
    // into the next.
    std::mt19937 random(17);
    Brakko::DepthSort sort;
    for (const size_t count : {0u, 1u, 100u, 5000u}) {
        std::vector<uint64_t> keys;
        for (uint32_t i = 0; i < count; ++i) {
            // Few depths, so that many are equal.
            const float depth = std::uniform_int_distribution<int>(-50, 50)(random) * 0.02f;
            // The index tells keys of equal depth apart, which leaves a single right order to
            // compare with, although std::sort is not stable.
            keys.push_back(Brakko::DepthKey(depth, i));
        }
        std::vector<uint64_t> expected = keys;
        std::sort(expected.begin(), expected.end());
        sort.Sort(keys);
        EXPECT_EQ(keys, expected) << count;
    }
}

} // namespace
