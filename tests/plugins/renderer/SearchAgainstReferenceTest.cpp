// The search for hidden draws leaves out only draws that cannot show: every
// frame it finds is the frame of every draw sent in the order made, except
// where two draws meet at exactly one depth. Random levels of the game
// under random cameras at several target sizes, and frames where GL's
// rounding decides most: a play-state frame of a random level, and height
// fields at 1920 x 1080 from the level's corner to far beyond the game's
// largest level.

#include "RandomScenes.h"
#include "SearchFrames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace quarnel::test {
namespace {

constexpr int kCamerasPerLevel = 3;
// The sanitizers' build draws a fifth of the levels.
#ifdef QUARNEL_SANITIZERS
constexpr int kLevelShare = 5;
#else
constexpr int kLevelShare = 1;
#endif

// A wider run than the committed one: QUARNEL_SEARCH_ROUNDS rounds of the
// targets' levels (1 without it), each round from seeds 100,000 further on,
// after QUARNEL_SEARCH_SEED_OFFSET more.
uint32_t FromEnvironment(const char* name, uint32_t otherwise) {
    const char* value = std::getenv(name);
    return value != nullptr ? static_cast<uint32_t>(std::strtoul(value, nullptr, 10)) : otherwise;
}

struct Tally {
    int frames = 0;
    int failing = 0;
    size_t ties = 0;
    size_t worst = 0;
    std::map<std::string, int> failingByCamera;
};

// Each level made from its own seed, so that a frame that fails is made
// again alone from the seed its message names.
void HoldRandomLevels(int width, int height, uint32_t firstSeed, int levels, Tally& tally) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    SearchFrames frames(width, height);
    ASSERT_TRUE(frames.Ready());
    for (int i = 0; i < levels; ++i) {
        const uint32_t seed = firstSeed + static_cast<uint32_t>(i);
        Random random(seed);
        const LevelShape shape = RandomShape(random);
        MakeRandomLevel(frames.Level(), shape, random);
        for (int c = 0; c < kCamerasPerLevel; ++c) {
            const CameraKind kind = RandomCameraKind(random);
            const CameraPlace place = RandomCamera(frames.Level(), kind, random);
            const FrameComparison result = frames.Compare(frames.Play(place));
            ++tally.frames;
            tally.ties += result.ties;
            if (result.differing == 0) {
                continue;
            }
            ++tally.failing;
            tally.worst = std::max(tally.worst, result.differing);
            ++tally.failingByCamera[NameOf(kind)];
            ADD_FAILURE() << "level of seed " << seed << " (" << Describe(shape) << "), camera "
                          << c << ", " << NameOf(kind) << ", " << Describe(place) << ": "
                          << Describe(result);
        }
    }
}

TEST(SearchAgainstReferenceTest, FramesOfRandomLevelsAreTheReferences) {
    const struct {
        int width;
        int height;
        int levels;
    } targets[] = {{640, 480, 40},  {1920, 1080, 20}, {333, 217, 15},
                   {1023, 577, 15}, {17, 13, 5},      {1, 1, 5}};
    Tally tally;
    const uint32_t rounds = FromEnvironment("QUARNEL_SEARCH_ROUNDS", 1);
    const uint32_t offset = FromEnvironment("QUARNEL_SEARCH_SEED_OFFSET", 0);
    for (uint32_t round = 0; round < rounds; ++round) {
        uint32_t seed = 1000 + offset + 100000 * round;
        for (const auto& target : targets) {
            HoldRandomLevels(target.width, target.height, seed,
                             std::max(1, target.levels / kLevelShare), tally);
            seed += 1000;
        }
    }
    std::printf("%d frames, %d differ from the reference (the worst by %zu pixels), %zu pixels "
                "of ties\n",
                tally.frames, tally.failing, tally.worst, tally.ties);
    for (const auto& [camera, count] : tally.failingByCamera) {
        std::printf("  %d under the camera %s\n", count, camera.c_str());
    }
}

// A frame the search has drawn apart from the reference, and a pixel that
// was apart, which shows a face in the reference.
struct Fault {
    const char* name;
    int width;
    int height;
    // A random level of the size, made from the seed, under the camera...
    uint32_t levelSeed = 0;
    int cells[3] = {0, 0, 0};
    CameraPlace camera{};
    // ...or a height field.
    HeightField field{};
    int x = 0;
    int y = 0;
};

void PrintTo(const Fault& fault, std::ostream* out) { *out << fault.name; }

// A height field at 1920 x 1080.
Fault OnField(const char* name, uint32_t seed, int offset, int x, int y) {
    Fault fault{.name = name, .width = 1920, .height = 1080, .x = x, .y = y};
    fault.field.seed = seed;
    fault.field.offset = offset;
    return fault;
}

const Fault kFaults[] = {
    // The play state's frame loses a pixel of a grey face at the top right.
    {.name = "play_state_45x60x3",
     .width = 640,
     .height = 480,
     .levelSeed = 153,
     .cells = {45, 60, 3},
     .camera = {vector3(6, 29, 1), vector3(7, 32, 0), vector3(0, -1, 0)},
     .x = 624,
     .y = 16},
    // A lost pixel far along a level of 4,096 cells, seen from inside it.
    {.name = "play_state_4096x4x4",
     .width = 1920,
     .height = 1080,
     .levelSeed = 309108,
     .cells = {4096, 4, 4},
     .camera = {vector3(1578, 2, 0), vector3(1580, 1, -2), vector3(0, 0, 1)},
     .x = 1684,
     .y = 781},
    // Single pixels where faces meet, lost or showing another face, with the
    // eye just above a layer.
    OnField("field_at_0", 104, 0, 1274, 585),
    OnField("field_at_1500", 1002, 1500, 235, 417),
    OnField("field_at_4000", 457, 4000, 1233, 610),
    OnField("field_at_4095", 67, 4095, 1291, 374),
    // A nearly edge-on wall lost in short strips down the frame, toward the
    // far edge of a level of 4,096 cells.
    OnField("strips_at_4000", 438, 4000, 109, 540),
    OnField("strips_at_4096", 64, 4096, 82, 318),
    // Beyond the game's levels, the same rules failing along shared edges.
    OnField("field_at_8192", 42, 8192, 1363, 600),
    OnField("field_at_16384", 15, 16384, 1643, 446),
    OnField("field_at_100000", 1, 100000, 544, 454),
};

class SearchFaultTest : public ::testing::TestWithParam<Fault> {};

TEST_P(SearchFaultTest, TheFrameIsTheReferences) {
    const Fault& fault = GetParam();
    SearchFrames frames(fault.width, fault.height);
    ASSERT_TRUE(frames.Ready());
    SceneDraw draw;
    std::string scene;
    if (fault.levelSeed != 0) {
        Random random(fault.levelSeed);
        LevelShape shape = RandomShape(random);
        shape.width = fault.cells[0];
        shape.height = fault.cells[1];
        shape.depth = fault.cells[2];
        MakeRandomLevel(frames.Level(), shape, random);
        draw = frames.Play(fault.camera);
        scene = "level of seed " + std::to_string(fault.levelSeed) + " (" + Describe(shape) +
                "), " + Describe(fault.camera);
    } else {
        draw = [&fault](Brakko::CGLRenderer& renderer) { DrawHeightField(renderer, fault.field); };
        scene = Describe(fault.field);
    }
    const FrameComparison result = frames.Compare(draw);
    EXPECT_NE(result.reference.At(fault.x, fault.y), 0u) << scene << ": no face at the pixel";
    EXPECT_EQ(result.differing, 0u) << scene << ": " << Describe(result);
}

INSTANTIATE_TEST_SUITE_P(Frames, SearchFaultTest, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<Fault>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace quarnel::test
