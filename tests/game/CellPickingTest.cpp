// The editor's pick walks the cells along the ray; it must point at exactly
// the cell that testing every cell's space points at, ties and the bottom
// layer's cell included, on random rays over random levels.

#include "LevelFixture.h"

#include "game/CellPicking.h"

#include <gtest/gtest.h>

#include <random>

namespace {

class CellPickingTest : public LevelTest {};

// Levels of random extents and floors; rays from above, from within and
// from below, slanting, upright, along the grid's lines and through its
// corners, some of them not rays at all.
TEST_F(CellPickingTest, TheWalkPointsAtTheCellEveryCellsTestPointsAt) {
    std::mt19937 random(20261216);
    const auto pick = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    const auto anywhere = [&random](float low, float high) {
        return std::uniform_real_distribution<float>(low, high)(random);
    };
    for (int round = 0; round < 300; ++round) {
        const int width = pick(1, 24);
        const int height = pick(1, 24);
        const int depth = pick(1, 5);
        level.Create(width, height, depth, "");
        const int floors = pick(0, 3);
        for (int z = 0; z < depth; ++z) {
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    level.GetTile(x, y, z).Floor = pick(0, 3) < floors ? pick(0, 16) : -1;
                }
            }
        }
        for (int ray = 0; ray < 40; ++ray) {
            // A point on the grid's lines, or anywhere in and around it.
            const auto point = [&](float lowZ, float highZ) {
                if (pick(0, 2) == 0) {
                    return vector3(
                        static_cast<float>(pick(-2, width + 2)),
                        static_cast<float>(pick(-2, height + 2)),
                        static_cast<float>(pick(static_cast<int>(lowZ), static_cast<int>(highZ))));
                }
                return vector3(anywhere(-3.0f, width + 3.0f), anywhere(-3.0f, height + 3.0f),
                               anywhere(lowZ, highZ));
            };
            vector3 start = point(-3.0f, depth + 8.0f);
            vector3 end = point(-3.0f, depth + 8.0f);
            switch (pick(0, 5)) {
            case 0: // straight down
                end = vector3(start.x, start.y, start.z - anywhere(0.5f, 10.0f));
                break;
            case 1: // along one axis
                end = start;
                end[pick(0, 2)] += static_cast<float>(pick(-3, 3));
                break;
            case 2: // the same point twice
                end = start;
                break;
            default:
                break;
            }
            SCOPED_TRACE(testing::Message()
                         << "level " << width << " x " << height << " x " << depth << ", ray ("
                         << start.x << ", " << start.y << ", " << start.z << ") to (" << end.x
                         << ", " << end.y << ", " << end.z << ")");
            ASSERT_EQ(PickCell(level, start, end), PickCellTestingEveryCell(level, start, end));
        }
    }
}

// Long rays over a level of hundreds of cells a side, and a ray that is no
// ray at all.
TEST_F(CellPickingTest, BigLevelsAndBrokenRays) {
    level.Create(400, 400, 2, "");
    LayFloor(0, 0);
    level.GetTile(200, 200, 1).Floor = 3;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        vector3 start, end;
    } rays[] = {
        {{200.5f, 200.5f, 6.0f}, {200.5f, 200.5f, 0.0f}},
        {{200.0f, 200.0f, 6.0f}, {207.3f, 196.1f, 0.0f}},
        {{10.0f, 10.0f, 6.0f}, {399.9f, 399.9f, -1.0f}},
        {{-5.0f, 200.5f, 0.5f}, {405.0f, 200.5f, 0.5f}},
        {{200.5f, 200.5f, nan}, {200.5f, 200.5f, 0.0f}},
    };
    for (const auto& ray : rays) {
        EXPECT_EQ(PickCell(level, ray.start, ray.end),
                  PickCellTestingEveryCell(level, ray.start, ray.end));
    }
}

} // namespace
