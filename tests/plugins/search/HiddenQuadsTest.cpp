// Frames of a few quads through the whole per-pixel search: which draws it
// keeps. A dropped draw must be one GL would give no pixel that shows; a
// kept one may be hidden after all where only GL's rounding could tell.

#include "SearchFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using SearchTest::Corners;
using SearchTest::Point;
using SearchTest::Rectangle;
using SearchTest::SearchFrame;

struct Case {
    const char* name;
    std::vector<Corners> quads;
    // The numbers of those kept.
    std::vector<int> kept;
    int width = 64;
};

std::vector<int> KeptOf(const std::vector<Corners>& quads, int width = 64, int height = 64) {
    SearchFrame frame(width, height);
    for (const Corners& quad : quads) {
        frame.Add(quad);
    }
    std::vector<int> kept = frame.Kept();
    std::sort(kept.begin(), kept.end());
    return kept;
}

void Expect(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KeptOf(c.quads, c.width), c.kept);
    }
}

const Corners kFloor = Rectangle(0, 0, 64, 64, 0.3);

// Two floors that meet along the line y = top, and a wall that hangs below
// the lower one from that line (on the same side of it on the target), made
// with the floors' two corners there and lying behind them away from the
// line: pixel centres near the line are the lower floor's and the wall's
// alike, at one depth.
std::vector<Corners> WallUnderFloor(double top, double width = 64) {
    const Point left{0, top, 0.5};
    const Point right{width, top, 0.5};
    return {{Point{0, 0, 0.5}, Point{width, 0, 0.5}, left, right},
            {left, right, Point{0, top + 40, 0.5}, Point{width, top + 40, 0.5}},
            {left, right, Point{0, top + 20, 0.6}, Point{width, top + 20, 0.6}}};
}

// The same on a target one tile wide, where two nearer quads above the
// line leave the tile it passes through in four planes: its depths are
// kept pixel by pixel.
std::vector<Corners> WallUnderFloorInMixedTile(double top) {
    std::vector<Corners> quads = WallUnderFloor(top, 8);
    quads.push_back(Rectangle(0, 16, 4, 18, 0.2));
    quads.push_back(Rectangle(4, 16, 8, 18, 0.25));
    return quads;
}

TEST(HiddenQuads, BehindAndBesideOneOccluder) {
    Expect({
        {"covered: hidden", {Rectangle(16, 16, 48, 48, 0.6), kFloor}, {1}},
        {"nearer: shown", {Rectangle(16, 16, 48, 48, 0.2), kFloor}, {0, 1}},
        {"at the same depth: shown", {Rectangle(16, 16, 48, 48, 0.3), kFloor}, {0, 1}},
        {"behind by less than the depth margin: shown",
         {Rectangle(16, 16, 48, 48, 0.3 + 5e-6), kFloor},
         {0, 1}},
        {"behind by more than the depth margin: hidden",
         {Rectangle(16, 16, 48, 48, 0.3 + 2e-5), kFloor},
         {1}},
        {"reaching a pixel centre past the edge: shown",
         {Rectangle(16, 16, 48.6, 48, 0.6), Rectangle(0, 0, 48, 64, 0.3)},
         {0, 1}},
        {"both just past a pixel centre, the nearer within GL's rounding of it: shown",
         {Rectangle(16, 16, 32.6, 48, 0.6), Rectangle(0, 0, 32.52, 64, 0.3)},
         {0, 1}},
        {"within GL's rounding of a pixel centre the nearer misses: shown",
         {Rectangle(16, 16, 32.48, 48, 0.6), Rectangle(0, 0, 32.45, 64, 0.3)},
         {0, 1}},
        {"behind, tilted through the occluder: shown",
         {{Point{16, 16, 0.2}, Point{48, 16, 0.2}, Point{16, 48, 0.6}, Point{48, 48, 0.6}}, kFloor},
         {0, 1}},
    });
}

TEST(HiddenQuads, BehindTwoOccludersThatMeet) {
    const float middle = 32.5f;
    const float justRight = std::nextafter(middle, 64.0f);
    Expect({
        {"meeting at a pixel edge: hidden",
         {Rectangle(0, 0, 32, 64, 0.3), Rectangle(32, 0, 64, 64, 0.3),
          Rectangle(16, 16, 48, 48, 0.6)},
         {0, 1}},
        {"meeting on pixel centres with the same corners: hidden",
         {Rectangle(0, 0, middle, 64, 0.3), Rectangle(middle, 0, 64, 64, 0.3),
          Rectangle(16, 16, 48, 48, 0.6)},
         {0, 1}},
        {"a float apart on pixel centres, which neither has: shown",
         {Rectangle(0, 0, middle, 64, 0.3), Rectangle(justRight, 0, 64, 64, 0.3),
          Rectangle(16, 16, 48, 48, 0.6)},
         {0, 1, 2}},
        {"a pixel apart: shown",
         {Rectangle(0, 0, 32, 64, 0.3), Rectangle(33, 0, 64, 64, 0.3),
          Rectangle(16, 16, 48, 48, 0.6)},
         {0, 1, 2}},
    });
}

TEST(HiddenQuads, WallUnderItsFloor) {
    // GL snaps corners to 1/256 of a pixel: 20.499 lands on the line
    // through the pixel centres of row 20, where the two depths are one.
    Expect({
        {"the shared edge through pixel centres: shown", WallUnderFloor(20.5), {0, 1, 2}},
        {"the shared edge within GL's snapping of pixel centres: shown",
         WallUnderFloor(20.499),
         {0, 1, 2}},
        {"the shared edge within the snapping, in a tile of many planes: shown",
         WallUnderFloorInMixedTile(20.499),
         {0, 1, 2, 3, 4},
         8},
        {"the shared edge clear of the snapping: hidden", WallUnderFloor(20.48), {0, 1}},
        {"the shared edge clear of the snapping, in a tile of many planes: hidden",
         WallUnderFloorInMixedTile(20.48),
         {0, 1, 3, 4},
         8},
        {"the shared edge between pixel rows: hidden", WallUnderFloor(20.0), {0, 1}},
    });
}

// Where GL may give a quad any depth, or no pixel at all, it hides nothing
// and is hidden by nothing.
TEST(HiddenQuads, WhereGLMayDrawAnything) {
    // Its long edges a thousandth of a pixel apart: GL's snapping may
    // cross them, and its depths then follow a plane as steep as it likes.
    const Corners edgeOn = {Point{16, 16, 0.6}, Point{48, 48, 0.6}, Point{16.001, 16, 0.7},
                            Point{48.001, 48, 0.7}};
    Expect({
        {"a wall seen edge-on behind a floor: shown", {edgeOn, kFloor}, {0, 1}},
        {"a floor in the near plane, which GL may clip away: it hides nothing",
         {Rectangle(16, 16, 48, 48, 0.6), Rectangle(0, 0, 64, 64, 0.0)},
         {0, 1}},
        {"a floor just inside the near plane: it hides",
         {Rectangle(16, 16, 48, 48, 0.6), Rectangle(0, 0, 64, 64, 0.001)},
         {1}},
    });
}

// With more draws than the target has pixels the search cannot pay: every
// draw goes as made.
TEST(HiddenQuads, MoreDrawsThanPixels) {
    const auto floorAndFour = [](double side) {
        std::vector<Corners> quads = {Rectangle(0, 0, side, side, 0.3)};
        for (int i = 1; i <= 4; ++i) {
            quads.push_back(Rectangle(0, 0, side, side, 0.3 + 0.1 * i));
        }
        return quads;
    };
    EXPECT_EQ(KeptOf(floorAndFour(8), 8, 8), std::vector<int>{0});
    SearchFrame tiny(2, 2);
    for (const Corners& quad : floorAndFour(2)) {
        tiny.Add(quad);
    }
    EXPECT_EQ(tiny.Kept(), (std::vector<int>{0, 1, 2, 3, 4}));
}

// A quad that blends and writes depth, made after a hidden quad and before
// the quad that hides it, mixes with the hidden one's colour and then keeps
// the nearer quad from painting over it: the hidden quad stays, unless the
// blend lies elsewhere or behind it. Batches in turn: the hidden quad, the
// blend, the quad that hides it.
TEST(HiddenQuads, BlendBetweenHiddenAndWhatHidesIt) {
    const Corners hidden = Rectangle(16, 16, 48, 48, 0.6);
    const struct {
        const char* name;
        Corners blend;
        std::vector<int> kept;
    } cases[] = {
        {"a blend in front of it", Rectangle(8, 8, 56, 56, 0.2), {0, 1, 2}},
        {"a blend over part of it", Rectangle(40, 40, 64, 64, 0.2), {0, 1, 2}},
        {"a blend beside it", Rectangle(52, 0, 64, 64, 0.2), {1, 2}},
        {"a blend behind it", Rectangle(8, 8, 56, 56, 0.8), {2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SearchFrame frame(64, 64);
        frame.Add(hidden);
        frame.NextBatch(true);
        frame.Add(c.blend);
        frame.NextBatch(false);
        frame.Add(Rectangle(0, 0, 64, 64, 0.4));
        EXPECT_EQ(frame.Kept(), c.kept);
    }
}

// A quad drawn with the nearest filter from the middle of a texture whose
// texels either side are transparent paints what it covers, but GL may
// sample those texels at its edges: it keeps the alpha test.
TEST(HiddenQuads, TexturedFromPartOfATexture) {
    const uint32_t clear = 0x00000000u;
    const uint32_t solid = 0xFF808080u;
    const struct {
        const char* name;
        std::array<uint32_t, 4> texels;
        size_t withoutAlphaTest;
    } cases[] = {
        {"transparent either side: alpha tested", {clear, solid, solid, clear}, 0},
        {"opaque throughout: without the alpha test", {solid, solid, solid, solid}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Brakko::OpaqueTexels texels;
        texels.Count(c.texels.data(), 4, 1, 4);
        SearchFrame frame(64, 64);
        frame.UseTexture(texels);
        frame.Add(Rectangle(30, 30, 34, 34, 0.3), 0.25f, 0.0f, 0.75f, 1.0f);
        frame.Add(Rectangle(31, 31, 33, 33, 0.6), 0.25f, 0.0f, 0.75f, 1.0f);
        EXPECT_EQ(frame.Kept(), std::vector<int>{0});
        EXPECT_EQ(frame.KeptWithoutAlphaTest(), c.withoutAlphaTest);
    }
}

// Five floors in strips, a group of their own, and five draws behind them
// made together: held against the floors as one box.
TEST(HiddenQuads, GroupsOfDrawsMadeTogether) {
    std::vector<Corners> covered;
    for (int i = 0; i < 5; ++i) {
        covered.push_back(Rectangle(0, 16 * i - 8, 64, 16 * i + 8, 0.3));
    }
    for (int i = 0; i < 5; ++i) {
        covered.push_back(Rectangle(8 + 8 * i, 8, 14 + 8 * i, 56, 0.6 + 0.01 * i));
    }
    std::vector<Corners> oneOut = covered;
    oneOut[7] = Rectangle(24, 8, 30, 56, 0.1);
    // GL may give a wall seen edge-on, over a column of pixel centres, any
    // depth: its group's box tells nothing of it.
    std::vector<Corners> oneEdgeOn = covered;
    oneEdgeOn[6] = {Point{16.5, 8, 0.6}, Point{16.5, 56, 0.6}, Point{16.501, 8, 0.7},
                    Point{16.501, 56, 0.7}};
    Expect({
        {"five behind: all hidden", covered, {0, 1, 2, 3, 4}},
        {"one of five nearer: it alone shown", oneOut, {0, 1, 2, 3, 4, 7}},
        {"one of five behind edge-on: it alone shown", oneEdgeOn, {0, 1, 2, 3, 4, 6}},
    });
}

// A group behind the picture whose triangles are all high enough for their
// depth slack is dropped by their shapes alone: no bound is worked out for
// any of its draws. An edge-on one has its own worked out. Corners that are
// the group's box's own, as a cell's floor and walls share them, are taken
// from the box, whether the group is dropped whole or split; the floors',
// split, are worked out (twenty).
TEST(HiddenQuads, AGroupOfHighQuadsBehindIsHeldByTheirShapes) {
    struct Case {
        const char* name;
        double edgeOnWidth = 0.0;
        bool boxCorners = false;
        // The walls' depths: behind the floors, or reaching in front.
        double nearest = 0.6;
        size_t kept = 5;
        uint64_t ownSlack = 0;
        uint64_t cornersWorkedOut = 40;
    };
    const Case cases[] = {
        {.name = "all high"},
        {.name = "one edge-on", .edgeOnWidth = 0.001, .ownSlack = 1, .cornersWorkedOut = 52},
        {.name = "all high, at the box's corners", .boxCorners = true, .cornersWorkedOut = 20},
        {.name = "at the box's corners, in front",
         .boxCorners = true,
         .nearest = 0.2,
         .kept = 6,
         .cornersWorkedOut = 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SearchFrame frame(64, 64);
        for (int i = 0; i < 5; ++i) {
            frame.Add(Rectangle(0, 16 * i - 8, 64, 16 * i + 8, 0.3));
        }
        for (int i = 0; i < 5; ++i) {
            const double left = c.boxCorners ? 8 : 8 + 8 * i;
            const double right = c.boxCorners                    ? 56
                                 : c.edgeOnWidth > 0.0 && i == 1 ? left + c.edgeOnWidth
                                                                 : left + 6;
            // At the box's corners: sloping either way, or flat at its
            // nearest or its farthest depth.
            const double farthest = 0.7;
            const double top = c.boxCorners && i % 2 == 1 ? farthest : c.nearest;
            const double bottom = c.boxCorners && i >= 3 ? top : c.nearest + farthest - top;
            frame.Add({Point{left, 8, top}, Point{right, 8, top}, Point{left, 56, bottom},
                       Point{right, 56, bottom}});
        }
        EXPECT_EQ(frame.Kept().size(), c.kept);
        EXPECT_EQ(frame.Work().ownSlack, c.ownSlack);
        EXPECT_EQ(frame.Work().groupCornersWorkedOut, c.cornersWorkedOut);
    }
}

// A leaning quad behind a floor whose edges leave the tiles at the rim of
// its box painted in part: the plane test cannot hide it, so it is held
// against the picture pixel by pixel, and only the tiles its rows reach
// are looked at, not the corners of its box that it leaves bare.
TEST(HiddenQuads, TheTestPixelByPixelLooksOnlyAtTilesTheQuadReaches) {
    SearchFrame frame(64, 64);
    frame.Add(Rectangle(4, 4, 60, 60, 0.3));
    frame.Add({Point{6, 8, 0.6}, Point{22, 8, 0.6}, Point{38, 56, 0.6}, Point{54, 56, 0.6}});
    EXPECT_EQ(frame.Kept(), std::vector<int>{0});
    // Its box touches 7 x 8 tiles; its rows reach 3 or 4 of each 8.
    EXPECT_LE(frame.Work().tilesWalked, 28u);
    EXPECT_GT(frame.Work().tilesWalked, 0u);
}

// Where GL's float arithmetic puts a point on the target, as fixed
// function does it: model-view times projection in float, then the point
// times that, a product at a time.
std::array<double, 2> FloatWindow(const Brakko::SceneSpace& space, const Point& p, int width,
                                  int height) {
    float m[16];
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                sum += space.modelView.m[i * 4 + k] * space.projection.m[k * 4 + j];
            }
            m[i * 4 + j] = sum;
        }
    }
    const auto x = static_cast<float>(p.x);
    const auto y = static_cast<float>(p.y);
    const auto z = static_cast<float>(p.z);
    const auto clip = [&](int j) { return x * m[j] + y * m[4 + j] + z * m[8 + j] + m[12 + j]; };
    const float w = clip(3);
    return {(clip(0) / w + 1.0f) * 0.5f * static_cast<float>(width),
            (1.0f - clip(1) / w) * 0.5f * static_cast<float>(height)};
}

// A pixel centre inside the first quad and outside the second, both placed
// by GL's float arithmetic.
bool FloatPixelOfFirstAlone(const Brakko::SceneSpace& space, const Corners& first,
                            const Corners& second, int width, int height) {
    const auto inside = [&](const Corners& quad, double x, double y) {
        std::array<std::array<double, 2>, 4> around;
        for (int k = 0; k < 4; ++k) {
            around[static_cast<size_t>(k)] =
                FloatWindow(space, quad[static_cast<size_t>("0132"[k] - '0')], width, height);
        }
        int positive = 0;
        for (size_t k = 0; k < 4; ++k) {
            const auto& a = around[k];
            const auto& b = around[(k + 1) % 4];
            positive += (b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0]) > 0.0 ? 1 : 0;
        }
        return positive == 4 || positive == 0;
    };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (inside(first, x + 0.5, y + 0.5) && !inside(second, x + 0.5, y + 0.5)) {
                return true;
            }
        }
    }
    return false;
}

// A square two units wide far from the origin, seen turned and 16 pixels
// to the unit, and one a float smaller inside it behind: GL's float
// rounding there moves edges by more than a tenth of a pixel, and gives
// the smaller one a pixel the larger one misses.
TEST(HiddenQuads, FarFromTheOriginWhereGLRoundsInFloat) {
    const int size = 64;
    const double turn = 0.39554079745411885;
    const double centre = 100000.3189722278;
    const double perUnit = 16.0;
    Brakko::SceneSpace space = SearchTest::PixelSpace(size, size);
    float* m = space.modelView.m;
    const double c = std::cos(turn) * perUnit;
    const double s = std::sin(turn) * perUnit;
    m[0] = static_cast<float>(c);
    m[1] = static_cast<float>(s);
    m[4] = static_cast<float>(-s);
    m[5] = static_cast<float>(c);
    m[12] = static_cast<float>(-(centre * c - centre * s) + size / 2);
    m[13] = static_cast<float>(-(centre * s + centre * c) + size / 2);
    const auto square = [](float low, float high, double depth) {
        return Corners{Point{low, low, depth}, Point{high, low, depth}, Point{low, high, depth},
                       Point{high, high, depth}};
    };
    const auto middle = static_cast<float>(centre);
    const Corners outer = square(middle - 1.0f, middle + 1.0f, 0.3);
    const Corners inner =
        square(std::nextafter(middle - 1.0f, middle), std::nextafter(middle + 1.0f, middle), 0.6);
    ASSERT_TRUE(FloatPixelOfFirstAlone(space, inner, outer, size, size));
    SearchFrame frame(size, size, space);
    frame.Add(inner);
    frame.Add(outer);
    EXPECT_EQ(frame.Kept().size(), 2u);
}

} // namespace
