// GL's slack as the search bounds it. A group's box holds its quads, so the
// slack of its corners bounds theirs: a quad measured with the box's slack
// has its own corners and no less slack than its own, before and after
// what its triangles add. A draw is clipped away whole only where every
// vertex lies beyond one plane by more than GL's rounding.

#include "search/ScreenCorners.h"
#include "search/Tolerances.h"

#include "math3d/matrix4.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>

namespace {

using Brakko::Vertex;

class RandomCells {
public:
    explicit RandomCells(uint32_t seed) : m_Random(seed) {}

    double Uniform(double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(m_Random);
    }
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_Random); }

    // A space looking into a level far out or near its corner, with the eye
    // often just above a layer, where floors are seen nearly edge-on.
    Brakko::SceneSpace Space(int width, int height, const vector3& origin) {
        const float layer = static_cast<float>(Pick(0, 3));
        const float above = Pick(0, 1) == 0 ? static_cast<float>(Uniform(1e-4, 1e-2))
                                            : static_cast<float>(Uniform(0.0, 1.0));
        const vector3 eye = origin + vector3(static_cast<float>(Uniform(-4.0, 4.0)), layer + above,
                                             static_cast<float>(Uniform(-4.0, 4.0)));
        const vector3 at = origin + vector3(static_cast<float>(Uniform(-2.0, 2.0)),
                                            static_cast<float>(Uniform(-1.0, 3.0)),
                                            static_cast<float>(Uniform(-2.0, 2.0)));
        Brakko::SceneSpace space;
        space.modelView.setLookAt(eye, at, vector3(0.0f, 1.0f, 0.0f));
        space.projection.setPerspectiveFov(
            90.0f, static_cast<float>(width) / static_cast<float>(height), 0.1f, 50.0f);
        space.viewport.width = static_cast<uint32_t>(width);
        space.viewport.height = static_cast<uint32_t>(height);
        return space;
    }

    // A cell's floor or one of its walls: corners top-left, top-right,
    // bottom-left, bottom-right.
    std::array<vector3, 4> Face(const vector3& cell) {
        const vector3 x(1.0f, 0.0f, 0.0f);
        const vector3 y(0.0f, 1.0f, 0.0f);
        const vector3 z(0.0f, 0.0f, 1.0f);
        switch (Pick(0, 2)) {
        case 0:
            return {cell + y + z, cell + x + y + z, cell + y, cell + x + y};
        case 1:
            return {cell + y, cell + x + y, cell, cell + x};
        default:
            return {cell + y, cell + y + z, cell, cell + z};
        }
    }

private:
    std::mt19937 m_Random;
};

void AddQuad(Brakko::Batch& batch, const std::array<vector3, 4>& corners) {
    batch.starts.push_back(batch.vertices.size());
    for (const size_t corner : {0u, 1u, 2u, 2u, 1u, 3u}) {
        batch.vertices.push_back(Brakko::MakeVertex(corners[corner], 0.0f, 0.0f, 0xFFFFFFFF));
    }
}

// A group is dropped whole only when its draws' depth slack lies within
// how far its box lies behind the planes painted over it: some of these
// quads fit within this much, some do not.
constexpr double kGroupLimit = 1e-4;

TEST(ScreenCorners, AQuadWithinItsGroupsSlackIsWithinItsOwn) {
    RandomCells random(11);
    // As llvmpipe snaps: half a step of eight bits, across and down.
    const double snap = 1.4142135623730951 * 0.5 / 256.0;
    const float offsets[] = {0.0f, 1500.0f, 4096.0f, 100000.0f};
    int within = 0;
    int beyond = 0;
    int boundWithin = 0;
    int boundBeyond = 0;
    int highEnough = 0;
    int boundOnly = 0;
    for (int scene = 0; scene < 400; ++scene) {
        const vector3 origin(offsets[scene % 4], 0.0f, offsets[scene % 4]);
        const int width = scene % 3 == 0 ? 1920 : 640;
        const int height = scene % 3 == 0 ? 1080 : 480;
        const Brakko::DrawSpace space = Brakko::MakeDrawSpace(random.Space(width, height, origin));
        Brakko::Batch batch;
        const vector3 first = origin + vector3(static_cast<float>(random.Pick(-3, 3)),
                                               static_cast<float>(random.Pick(0, 3)),
                                               static_cast<float>(random.Pick(-3, 3)));
        for (int quad = 0; quad < 5; ++quad) {
            const vector3 step(static_cast<float>(random.Pick(0, 1)), 0.0f,
                               static_cast<float>(random.Pick(0, 1)));
            AddQuad(batch, random.Face(first + step));
        }
        Brakko::BoxCorners box;
        if (!Brakko::CornersOfBox(space.window, batch.vertices, box)) {
            continue;
        }
        for (size_t draw = 0; draw < batch.starts.size(); ++draw) {
            SCOPED_TRACE("scene " + std::to_string(scene) + ", quad " + std::to_string(draw));
            Brakko::ScreenCorner corners[4];
            double ratio = 0.0;
            Brakko::GLSlack own;
            ASSERT_TRUE(Brakko::QuadCorners(batch, draw, &space, corners, ratio, own));
            Brakko::ScreenCorner inBox[4];
            double ratioInBox = 0.0;
            Brakko::GLSlack boxed;
            ASSERT_TRUE(Brakko::QuadCorners(batch, draw, &space, inBox, ratioInBox, boxed, &box));
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(std::memcmp(&corners[i], &inBox[i], sizeof corners[i]), 0);
            }
            EXPECT_EQ(ratio, ratioInBox);
            // A quad whose corners are all the box's takes the box's slack,
            // which bounds its own; the margin is the last bit of a sum,
            // far inside the slack's spare roundings.
            EXPECT_LE(own.pixels, boxed.pixels * (1.0 + 1e-12));
            EXPECT_LE(own.depth, boxed.depth * (1.0 + 1e-12));
            Brakko::AddTriangleSlack(corners, snap, own);
            Brakko::AddTriangleSlack(inBox, snap, boxed);
            EXPECT_LE(own.depth, boxed.depth * (1.0 + 1e-12));
            EXPECT_LE(own.stretch, boxed.stretch * (1.0 + 1e-12));
            // The bound from the triangles' heights and the box's span
            // holds the quad's own slack.
            const auto [nearest, farthest] =
                std::minmax_element(std::begin(box.depth), std::end(box.depth));
            const double bound =
                Brakko::QuadSlackInBox(batch, draw, space, *farthest - *nearest, box.slack, snap);
            EXPECT_GE(bound, boxed.depth);
            ++(bound <= kGroupLimit ? boundWithin : boundBeyond);
            ++(boxed.depth <= kGroupLimit ? within : beyond);
            // Triangles as high as the least height for a limit keep the
            // bound below it, and most quads the bound keeps are that high.
            for (const double limit :
                 {kGroupLimit, 1e-3, 1e-5, 1e-6, 2e-7, std::numeric_limits<double>::infinity()}) {
                const double least =
                    Brakko::LeastHeightWithin(*farthest - *nearest, box.slack, snap, limit);
                const bool high = Brakko::QuadAtLeastAsHigh(batch, draw, space, least);
                // Corners taken from the box answer as those worked out.
                EXPECT_EQ(Brakko::QuadAtLeastAsHigh(batch, draw, space, least, &box), high);
                if (high) {
                    EXPECT_LT(bound, limit) << "limit " << limit;
                }
                highEnough += high ? 1 : 0;
                boundOnly += !high && bound < limit ? 1 : 0;
            }
        }
    }
    std::printf("%d quads held by their height, %d only by the bound\n", highEnough, boundOnly);
    EXPECT_GT(highEnough, 20 * boundOnly);
    // Both answers are given often enough for the rule to be held.
    std::printf("%d quads within the group's slack, %d beyond; by the bound %d and %d\n", within,
                beyond, boundWithin, boundBeyond);
    EXPECT_GT(within, 100);
    EXPECT_GT(beyond, 10);
    EXPECT_GT(boundWithin, 100);
}

// A wall facing an eye far out in a level, looking straight along -z, its
// top two corners `nearDistance` and its bottom two `farDistance` ahead.
Brakko::Batch WallAhead(const vector3& eye, float nearDistance, float farDistance) {
    Brakko::Batch batch;
    AddQuad(batch,
            {eye + vector3(-0.5f, 0.5f, -nearDistance), eye + vector3(0.5f, 0.5f, -nearDistance),
             eye + vector3(-0.5f, -0.5f, -farDistance), eye + vector3(0.5f, -0.5f, -farDistance)});
    return batch;
}

TEST(ScreenCorners, ADrawIsClippedAwayOnlyBeyondGLsRounding) {
    const vector3 eye(1578.0f, 2.0f, 0.0f);
    Brakko::SceneSpace scene;
    scene.modelView.setLookAt(eye, eye + vector3(0.0f, 0.0f, -1.0f), vector3(0.0f, 1.0f, 0.0f));
    scene.projection.setPerspectiveFov(90.0f, 1920.0f / 1080.0f, 0.1f, 50.0f);
    scene.viewport.width = 1920;
    scene.viewport.height = 1080;
    const Brakko::DrawSpace space = Brakko::MakeDrawSpace(scene);
    using Brakko::Clipping;
    const struct {
        const char* name;
        float nearDistance;
        float farDistance;
        Clipping clipping;
    } cases[] = {
        {"across the near plane", 0.02f, 0.2f, Clipping::Partly},
        {"wholly between the planes", 1.0f, 2.0f, Clipping::Partly},
        {"nearer than the near plane", 0.02f, 0.04f, Clipping::Whole},
        // In double just nearer than the near plane; in GL's float it may
        // lie on it and give a sliver.
        {"a corner within rounding of the near plane", 0.02f, 0.05005f, Clipping::WithinRounding},
        {"beyond the far plane", 60.0f, 70.0f, Clipping::Whole},
        {"behind the eye", -2.0f, -1.0f, Clipping::Whole},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Brakko::Batch batch = WallAhead(eye, c.nearDistance, c.farDistance);
        EXPECT_EQ(Brakko::ClippingOf(space.window, batch.vertices), c.clipping);
    }
}

} // namespace
