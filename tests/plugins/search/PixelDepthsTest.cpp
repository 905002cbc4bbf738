// The depth picture: a few named cases of what it hides, and its tiles,
// planes and coverage masks held against a plain picture of one depth per
// pixel over random quads.

#include "Outlines.h"

#include "search/EdgeWalk.h"
#include "search/Tolerances.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <random>
#include <vector>

namespace {

using Brakko::DepthPlane;
using Brakko::PixelBox;
using Brakko::PixelDepths;
using Brakko::QuadOutline;
using Brakko::ScreenCorner;
using SearchTest::BoxOf;
using SearchTest::OutlineOf;
using SearchTest::Painted;
using SearchTest::RandomQuads;
using SearchTest::Reach;
using SearchTest::RectangleOutline;

// A pixel centre this close to a region's bound may go either way.
constexpr double kUnsure = 1e-7;
// Depths kept in float are this close to the plain picture's.
constexpr double kDepthSlack = 1e-6;

// One picture serves all the cases, so Reset must clear what the case before painted. The outlines
// live in the table, which outlasts the calls to Hides that may read them.
TEST(PixelDepths, WhatAPaintedQuadHides) {
    struct Case {
        const char* name;
        std::vector<QuadOutline> painted;
        QuadOutline held;
        bool hidden;
    };
    const QuadOutline floor = RectangleOutline(0, 0, 96, 64, 0.3);
    // In the case within GL's reach, the centre at x = 40.5 lies 0.02 inside the painted edge at
    // 40.52, too near to count as painted, and 0.01 outside the held edge at 40.49, near enough to
    // count as its own. In the tile of three planes, 0.35 is behind the left half at 0.3 but in
    // front of the right half at 0.4, so it shows. At 0.45 it is behind both, and the plane at 0.5
    // below them no longer matters.
    const std::vector<Case> cases = {
        {"covered", {floor}, RectangleOutline(8, 8, 40, 40, 0.6), true},
        {"nearer", {floor}, RectangleOutline(8, 8, 40, 40, 0.2), false},
        {"at the same depth", {floor}, RectangleOutline(8, 8, 40, 40, 0.3), false},
        {"behind within the margin", {floor}, RectangleOutline(8, 8, 40, 40, 0.3 + 5e-6), false},
        {"reaching a pixel centre past the edge",
         {RectangleOutline(0, 0, 40, 64, 0.3)},
         RectangleOutline(8, 8, 40.6, 40, 0.6),
         false},
        {"within GL's reach past the edge",
         {RectangleOutline(0, 0, 40.52, 64, 0.3)},
         RectangleOutline(8, 8, 40.49, 40, 0.6),
         false},
        {"two halves meeting at a pixel edge",
         {RectangleOutline(0, 0, 20, 64, 0.3), RectangleOutline(20, 0, 96, 64, 0.3)},
         RectangleOutline(8, 8, 40, 40, 0.6),
         true},
        {"two halves a pixel apart",
         {RectangleOutline(0, 0, 20, 64, 0.3), RectangleOutline(21, 0, 96, 64, 0.3)},
         RectangleOutline(8, 8, 40, 40, 0.6),
         false},
        // One tile, (16, 16) to (24, 24), painted in three planes: its
        // depths are kept pixel by pixel.
        {"nearer than one of three planes in one tile",
         {RectangleOutline(0, 0, 96, 64, 0.5), RectangleOutline(16, 16, 20, 24, 0.3),
          RectangleOutline(20, 16, 24, 24, 0.4)},
         RectangleOutline(16, 16, 24, 24, 0.35),
         false},
        {"behind the planes that hold a tile of three",
         {RectangleOutline(0, 0, 96, 64, 0.5), RectangleOutline(16, 16, 20, 24, 0.3),
          RectangleOutline(20, 16, 24, 24, 0.4)},
         RectangleOutline(16, 16, 24, 24, 0.45),
         true},
        {"covered, with a corner beyond the target",
         {floor},
         RectangleOutline(80, 40, 100, 70, 0.6),
         true},
    };
    PixelDepths depths;
    for (const Case& c : cases) {
        // With tiles of 8 pixels, the last column spans 88 to 96 and the last row 56 to 64, past
        // the target's 93 and 61.
        SCOPED_TRACE(c.name);
        // An odd size: the last tiles reach beyond the target.
        depths.Reset(93, 61);
        for (const QuadOutline& outline : c.painted) {
            depths.Paint(Painted(outline));
        }
        // Reach is the generous region and Painted the strict one, so a centre in doubt counts
        // against hiding.
        EXPECT_EQ(depths.Hides(Reach(c.held), Brakko::kDepthMargin), c.hidden);
    }
}

TEST(PixelDepths, PaintedOverHidesAnyDepth) {
    PixelDepths depths;
    depths.Reset(70, 40);
    // The picture keeps the planes of what it painted.
    const QuadOutline floor = RectangleOutline(0, 0, 70, 40, 0.5);
    depths.Paint(Painted(floor));
    depths.PaintOver({10, 10, 30, 30});
    // Right and bottom are exclusive: this is columns 10 to 29, painted over, and even depth 0 is
    // hidden there. The next box adds column 30, where the floor's 0.5 still stands, so depth 0
    // shows and 0.6 is hidden.
    EXPECT_TRUE(depths.Hides(PixelBox{10, 10, 30, 30}, 0.0f));
    EXPECT_FALSE(depths.Hides(PixelBox{10, 10, 31, 30}, 0.0f));
    EXPECT_TRUE(depths.Hides(PixelBox{10, 10, 31, 30}, 0.6f));
    // The quad test takes the margin off the depth, so this asks about a depth below 0, and the
    // area painted over must hide that as well.
    EXPECT_TRUE(depths.Hides(Reach(RectangleOutline(12, 12, 28, 28, 0.0)), Brakko::kDepthMargin));
}

TEST(PixelDepths, PixelCentresNearAnEdge) {
    struct Case {
        const char* name;
        QuadOutline outline;
        double snap;
        bool clear;
    };
    // Snapping to a grid of 1/256 moves a coordinate by at most half a step, 1/512 or about 0.002,
    // and the rounding of the corner comes on top.
    const double snap = 1.0 / 512 + Brakko::kCornerRounding;
    // The level edges are judged by their distance from the row of centres at y = 20.5: 20.501 is
    // 0.001 away, inside the snap, and 20.51 is 0.01 away, outside it. At 20.0 the nearest centres
    // are 0.5 away, clear of the usual snap but not of one of 0.6.
    const std::vector<Case> cases = {
        {"between pixel rows", RectangleOutline(4, 10, 40, 20.0, 0.5), snap, true},
        {"through pixel centres", RectangleOutline(4, 10, 40, 20.5, 0.5), snap, false},
        {"within the snap of pixel centres", RectangleOutline(4, 10, 40, 20.501, 0.5), snap, false},
        {"beyond the snap of pixel centres", RectangleOutline(4, 10, 40, 20.51, 0.5), snap, true},
        {"a wide snap", RectangleOutline(4, 10, 40, 20.0, 0.5), 0.6, false},
        // Bottom edge from (40, 20.1) to (4, 21.9): its line passes within
        // 0.05 of the centres (13.5, 21.5) and (33.5, 20.5).
        {"a sloping edge near centres",
         OutlineOf({{4, 10, 0.5}, {40, 10, 0.5}, {40, 20.1, 0.5}, {4, 21.9, 0.5}}), 0.05, false},
        {"a sloping edge clear of centres",
         OutlineOf({{4, 10, 0.5}, {40, 10, 0.5}, {40, 20.1, 0.5}, {4, 21.9, 0.5}}), 0.01, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Edge 2 runs from the third corner to the fourth, the bottom edge in all these outlines.
        EXPECT_EQ(PixelDepths::NoCentreNearEdge(c.outline, 2, {0, 0, 64, 64}, c.snap), c.clear);
    }
}

// The walk along an edge four crossings at a time finds a centre near
// where it finds one one by one, over random lines, steps and radii.
TEST(PixelDepths, AnEdgeWalkedFourAtATimeAsOneByOne) {
    std::mt19937 random(70);
    std::uniform_real_distribution<double> angle(0.0, 6.283185307179586);
    std::uniform_real_distribution<double> place(-3000.0, 3000.0);
    std::uniform_real_distribution<double> radius(0.0, 0.05);
    std::uniform_int_distribution<int> count(0, 70);
    // Both answers are counted, so that a walk that gave the same one throughout could not pass.
    int nearSeen = 0;
    int clearSeen = 0;
    for (int i = 0; i < 2000; ++i) {
        const double turn = angle(random);
        const Brakko::OutlineEdge edge{std::cos(turn), std::sin(turn), place(random)};
        Brakko::EdgeWalk walk(edge);
        const double from = place(random);
        // Started for a hundred steps, while at most 70 are taken below and one more at the end,
        // so the comparison stays within the range given.
        ASSERT_TRUE(walk.Start(from, from + walk.Step() * 100.0, radius(random)));
        // From 0 to 70, so many counts are no multiple of four and leave a rest to walk, and with
        // none no centre may be found.
        const int steps = count(random);
        // Copied after Start, so that both walks set out from the same state.
        Brakko::EdgeWalk one = walk;
        bool near = false;
        // The loop goes on after a centre is found: this walk has to end all its steps along, to
        // be compared with the other.
        for (int k = 0; k < steps; ++k, one.Next()) {
            near = near || one.Near();
        }
        SCOPED_TRACE(::testing::Message() << "walk " << i << ", " << steps << " steps");
        Brakko::EdgeWalk four = walk;
        // AnyNear must move on by the full count even when it finds a centre early, or the
        // comparisons after it would look at different crossings.
        EXPECT_EQ(four.AnyNear(steps), near);
        // Both are as far along.
        EXPECT_EQ(four.Near(), one.Near());
        // A step further, the two are compared again, which also tests what they carry from one
        // crossing to the next.
        four.Next();
        one.Next();
        EXPECT_EQ(four.Near(), one.Near());
        (near ? nearSeen : clearSeen) += 1;
    }
    // Both answers, often enough to tell.
    EXPECT_GT(nearSeen, 200);
    EXPECT_GT(clearSeen, 200);
}

// One depth per pixel: the least of the highest depth of each quad that
// paints its centre, and whether a centre lay too near a bound to tell.
class PlainDepths {
public:
    // Infinity stands for a pixel nothing has painted. It is farther than any quad, so such a
    // pixel hides nothing.
    PlainDepths(int width, int height)
        : m_Width(width), m_Height(height), m_Depth(Count(), INFINITY), m_Unsure(Count(), false) {}

    // A centre in doubt is marked and gets no depth from this quad. The mark stays whatever is
    // painted later, since from then on the real picture may rightly hold either of two depths
    // there.
    void Paint(const PixelDepths::Region& region) {
        ForCentres(region, [&](size_t pixel, double x, double y, bool unsure) {
            m_Unsure[pixel] = m_Unsure[pixel] || unsure;
            if (!unsure) {
                m_Depth[pixel] = std::min(m_Depth[pixel], region.outline->Highest(x, y));
            }
        });
    }
    // Marks of doubt are left as they are, so a pixel in doubt before is not compared afterwards
    // either, even though its depth is now set.
    void PaintOver(const PixelBox& area) {
        const PixelBox box = area.Cut({0, 0, m_Width, m_Height});
        for (int y = box.top; y < box.bottom; ++y) {
            for (int x = box.left; x < box.right; ++x) {
                m_Depth[Index(x, y)] = Brakko::kNoDepth;
            }
        }
    }
    bool Unsure(int x, int y) const { return m_Unsure[Index(x, y)]; }
    double Depth(int x, int y) const { return m_Depth[Index(x, y)]; }

    // Of a region held against the picture: surely hidden, surely shown,
    // or neither.
    enum class Answer { Hidden, Shown, Unsure };
    // One sure centre in front of the picture by more than kDepthSlack is enough for Shown. Hidden
    // needs every centre to be sure and behind by more than that, and anything between is Unsure.
    // With the picture at 0.5 and a lowest depth less margin of 0.5000005, the difference of 5e-7
    // is under the slack of 1e-6, so no answer is given. A region without a centre on the target
    // comes out Hidden.
    Answer Held(const PixelDepths::Region& region, double margin) const {
        bool hidden = true;
        bool shown = false;
        ForCentres(region, [&](size_t pixel, double x, double y, bool unsure) {
            const double mostHidden = region.outline->Lowest(x, y) - margin;
            const bool sure = !unsure && !m_Unsure[pixel];
            hidden = hidden && sure && m_Depth[pixel] + kDepthSlack < mostHidden;
            shown = shown || (sure && m_Depth[pixel] - kDepthSlack > mostHidden);
        });
        return shown ? Answer::Shown : hidden ? Answer::Hidden : Answer::Unsure;
    }
    // The same for a box at one depth, with no margin: all its pixels on the target count, whether
    // or not a quad would cover them. A box wholly off the target is Hidden.
    Answer Held(const PixelBox& area, float depth) const {
        const PixelBox box = area.Cut({0, 0, m_Width, m_Height});
        Answer answer = Answer::Hidden;
        for (int y = box.top; y < box.bottom; ++y) {
            for (int x = box.left; x < box.right; ++x) {
                const double held = m_Depth[Index(x, y)];
                if (!m_Unsure[Index(x, y)] && held - kDepthSlack > depth) {
                    return Answer::Shown;
                }
                if (m_Unsure[Index(x, y)] || !(held + kDepthSlack < depth)) {
                    answer = Answer::Unsure;
                }
            }
        }
        return answer;
    }

private:
    size_t Count() const { return static_cast<size_t>(m_Width) * m_Height; }
    size_t Index(int x, int y) const { return static_cast<size_t>(y) * m_Width + x; }

    // Each pixel centre of the box on the target inside the region or
    // within kUnsure of its bounds.
    template <class Visit> void ForCentres(const PixelDepths::Region& region, Visit visit) const {
        // For each centre, `least` is how far it lies inside the tightest bound, negative when
        // outside. A value of 0.001 is visited as sure, 3e-8 or -3e-8 as unsure, and -0.001 is
        // passed over.
        const PixelBox box = region.box.Cut({0, 0, m_Width, m_Height});
        for (int y = box.top; y < box.bottom; ++y) {
            for (int x = box.left; x < box.right; ++x) {
                const double cx = x + 0.5;
                const double cy = y + 0.5;
                double least = INFINITY;
                for (int k = 0; k < 4; ++k) {
                    least =
                        std::min(least, region.outline->Edge(k).Distance(cx, cy) - region.inset[k]);
                }
                // A band adds a fifth bound: the centre may lie no farther than `band` from the
                // chosen edge. A negative bandEdge means there is none.
                if (region.bandEdge >= 0) {
                    least =
                        std::min(least, region.band -
                                            region.outline->Edge(region.bandEdge).Distance(cx, cy));
                }
                if (least > -kUnsure) {
                    visit(Index(x, y), cx, cy, least < kUnsure);
                }
            }
        }
    }

    // Width and height stand before the vectors because members are initialised in the order of
    // their declaration, and Count() reads both to size them.
    int m_Width;
    int m_Height;
    std::vector<double> m_Depth;
    std::vector<bool> m_Unsure;
};

TEST(PixelDepths, HeldAgainstAPlainPicture) {
    struct Size {
        int width;
        int height;
    };
    int hiddenSeen = 0;
    int shownSeen = 0;
    // The middle size is a whole number of 8-pixel tiles both ways. The others end in part of a
    // tile: 157 is 19 tiles and 5 pixels, 70 is 8 tiles and 6.
    for (const Size size : {Size{157, 93}, Size{64, 64}, Size{131, 70}}) {
        for (uint32_t seed = 1; seed <= 20; ++seed) {
            SCOPED_TRACE(::testing::Message()
                         << size.width << " x " << size.height << ", seed " << seed);
            RandomQuads random(seed);
            PixelDepths depths;
            depths.Reset(size.width, size.height);
            PlainDepths plain(size.width, size.height);
            // The picture keeps pointers to the planes.
            std::deque<QuadOutline> painted;
            for (int i = 0; i < 30; ++i) {
                // A deque's push_back leaves its earlier elements where they are. In a vector they
                // could move and leave the picture with dangling pointers.
                painted.push_back(random.Next(size.width, size.height));
                PixelDepths::Region region = Painted(painted.back());
                if (random.Uniform(0, 1) < 0.2) {
                    // Painted right up to an edge's line, along it.
                    region.bandEdge = static_cast<int>(random.Uniform(0, 4));
                    // Without an inset the region starts at the edge's line, and the band ends it
                    // where the ordinary inset would begin: this is the strip that Paint leaves
                    // bare along that edge.
                    region.inset[region.bandEdge] = 0.0;
                    region.band = Brakko::kPaintedInside;
                    depths.PaintBand(region);
                } else if (random.Uniform(0, 1) < 0.05) {
                    // The far sides are drawn apart from the near ones, so the box may be empty or
                    // turned about, or reach up to 10 pixels past the target.
                    region.box = {static_cast<int>(random.Uniform(0, size.width)),
                                  static_cast<int>(random.Uniform(0, size.height)),
                                  static_cast<int>(random.Uniform(0, size.width + 10)),
                                  static_cast<int>(random.Uniform(0, size.height + 10))};
                    depths.PaintOver(region.box);
                    plain.PaintOver(region.box);
                    // The plain picture has had its share already. Going on would paint the whole
                    // quad's outline into it over the new box, which the real picture never got.
                    continue;
                } else {
                    depths.Paint(region);
                }
                plain.Paint(region);
            }
            for (int y = 0; y < size.height; ++y) {
                for (int x = 0; x < size.width; ++x) {
                    if (!plain.Unsure(x, y)) {
                        // ASSERT stops at the first wrong pixel. Without it one bad quad could
                        // report thousands.
                        ASSERT_EQ(depths.PaintedAt(x, y), plain.Depth(x, y) < INFINITY)
                            << x << ", " << y;
                    }
                }
            }
            for (int i = 0; i < 40; ++i) {
                const QuadOutline held = random.Next(size.width, size.height);
                const PixelDepths::Region region = Reach(held);
                const bool hides = depths.Hides(region, Brakko::kDepthMargin);
                const auto answer = plain.Held(region, Brakko::kDepthMargin);
                // Where the plain picture cannot tell, either answer is right, so nothing is
                // checked.
                if (answer != PlainDepths::Answer::Unsure) {
                    EXPECT_EQ(hides, answer == PlainDepths::Answer::Hidden) << "quad " << i;
                }
                hiddenSeen += answer == PlainDepths::Answer::Hidden ? 1 : 0;
                shownSeen += answer == PlainDepths::Answer::Shown ? 1 : 0;
                // The box of a draw that is no quad, at its nearest depth.
                const PixelBox box = region.box;
                // Half a pixel in from the box's sides, so the range runs from its first pixel
                // centres to its last.
                const auto nearest = static_cast<float>(held.LowestOver(
                    box.left + 0.5, box.top + 0.5, box.right - 0.5, box.bottom - 0.5));
                // Checked one way alone: the picture must not hide a box that surely shows, but
                // may fail to hide one that is covered, which costs a draw and no pixel.
                if (plain.Held(box, nearest) == PlainDepths::Answer::Shown) {
                    EXPECT_FALSE(depths.Hides(box, nearest)) << "box " << i;
                }
            }
        }
    }
    // The scenes hold both answers often enough to tell.
    EXPECT_GT(hiddenSeen, 100);
    // Out of 60 pictures with 40 quads each, 2400 answers in all.
    EXPECT_GT(shownSeen, 100);
}

} // namespace
