// The shared edges: two quads share one when they were made with the very
// same two corners in the same space, either way round, and the table
// finds every edge added under its key.

#include "search/SharedEdges.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace {

using Brakko::SharedEdges;
using Brakko::Vertex;

// The key of edge 0 of a quad whose first two corners around are a and b.
SharedEdges::Key KeyOf(size_t scene, const Vertex& a, const Vertex& b) {
    // The other two corners are fixed filler: edge 0 runs from a to b, so equal keys here must
    // come from those two alone.
    const Vertex c = Brakko::MakeVertex(100, 100, 0.5f, 0, 0, 0);
    const Vertex d = Brakko::MakeVertex(-100, 100, 0.5f, 0, 0, 0);
    SharedEdges::Key keys[4];
    SharedEdges::KeysAround(scene, {&a, &b, &c, &d}, keys);
    return keys[0];
}

TEST(SharedEdges, TheSameTwoCorners) {
    const Vertex a = Brakko::MakeVertex(1.5f, 2.5f, 0.25f, 0, 0, 0xFF000000);
    const Vertex b = Brakko::MakeVertex(7.5f, 2.5f, 0.75f, 0, 0, 0xFF000000);
    // Takes its vertex by copy and raises one coordinate to the next float up, the smallest
    // difference there is, so a key with any rounding or tolerance would fail the cases built on
    // it.
    const auto moved = [](Vertex v, float Vertex::*part) {
        v.*part = std::nextafter(v.*part, INFINITY);
        return v;
    };
    // Same position as a, with only texture coordinates and colour written over, so the key has to
    // leave these out.
    Vertex painted = a;
    painted.u = 0.5f;
    painted.v = 0.25f;
    painted.rgba[0] = 9;
    // Copied before the sign is set, so the two differ in the sign bit of z alone. As floats they
    // compare equal; the key has to tell them apart by their bits.
    Vertex negativeZero = Brakko::MakeVertex(1.5f, 2.5f, 0.0f, 0, 0, 0);
    Vertex positiveZero = negativeZero;
    negativeZero.z = -0.0f;
    struct Case {
        const char* name;
        SharedEdges::Key first;
        SharedEdges::Key second;
        bool shared;
    };
    const Case cases[] = {
        {"the same corners", KeyOf(0, a, b), KeyOf(0, a, b), true},
        {"either way round", KeyOf(0, a, b), KeyOf(0, b, a), true},
        {"other texture coordinates and colour", KeyOf(0, a, b), KeyOf(0, painted, b), true},
        {"x a float apart", KeyOf(0, a, b), KeyOf(0, moved(a, &Vertex::x), b), false},
        {"y a float apart", KeyOf(0, a, b), KeyOf(0, a, moved(b, &Vertex::y)), false},
        {"z a float apart", KeyOf(0, a, b), KeyOf(0, moved(a, &Vertex::z), b), false},
        {"another space", KeyOf(0, a, b), KeyOf(1, a, b), false},
        {"zero and negative zero, which GL may round apart", KeyOf(0, positiveZero, b),
         KeyOf(0, negativeZero, b), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.first == c.second, c.shared);
    }
}

TEST(SharedEdges, FindsEveryEdgeAddedUnderItsKey) {
    // A fixed seed, so that a failure comes back on the next run.
    std::mt19937 random(11);
    std::uniform_int_distribution<int> place(0, 40);
    const auto corner = [&] {
        return Brakko::MakeVertex(static_cast<float>(place(random)),
                                  static_cast<float>(place(random)), 0.5f, 0, 0, 0);
    };
    SharedEdges edges;
    // Twice, the second time in the room the first left.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // The table starts each round empty, asked for 16 while 3000 quads of four edges bring
        // 12000, so it has to grow while edges are being added.
        edges.Clear(16);
        // Far more than the table's first room, on few corners, so that
        // many edges share their keys.
        using Words = std::array<uint32_t, 7>;
        using Edge = std::pair<uint32_t, uint8_t>;
        // The plain model to compare with: std::array has the ordering a map needs, and the set
        // holds each quad and edge number once.
        std::map<Words, std::set<Edge>> expected;
        std::vector<SharedEdges::Key> byEdge;
        for (uint32_t quad = 0; quad < 3000; ++quad) {
            const Vertex around[4] = {corner(), corner(), corner(), corner()};
            SharedEdges::Key keys[4];
            // The round serves as the space, so equal corners in the two rounds still get
            // different keys.
            SharedEdges::KeysAround(static_cast<size_t>(round),
                                    {&around[0], &around[1], &around[2], &around[3]}, keys);
            for (uint8_t edge = 0; edge < 4; ++edge) {
                edges.Add(keys[edge], quad, edge);
                byEdge.push_back(keys[edge]);
                Words words;
                // std::copy checks no bounds, so Words must have room for all the words of a key.
                std::copy(std::begin(keys[edge].words), std::end(keys[edge].words), words.begin());
                expected[words].insert({quad, edge});
            }
        }
        // Looked up only after the last Add, so edges added before the table grew must still be
        // found.
        for (const SharedEdges::Key& key : byEdge) {
            std::set<Edge> found;
            edges.ForEach(key, [&](uint32_t quad, uint8_t edge) {
                // insert gives false for a pair already there, which catches an edge reported
                // twice; the set alone would hide it.
                EXPECT_TRUE(found.insert({quad, edge}).second);
            });
            Words words;
            std::copy(std::begin(key.words), std::end(key.words), words.begin());
            // Whole sets are compared, so both a missing edge and one from another key fail, while
            // the order of the calls doesn't matter.
            ASSERT_EQ(found, expected[words]);
        }
    }
    // After a last Clear, a lookup must end without calling back once.
    edges.Clear(16);
    const Vertex a = corner();
    const Vertex b = corner();
    size_t left = 0;
    edges.ForEach(KeyOf(0, a, b), [&](uint32_t, uint8_t) { ++left; });
    EXPECT_EQ(left, 0u);
}

} // namespace
