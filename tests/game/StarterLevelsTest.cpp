// The starter levels as the build wrote them into the program folder: read
// back through the level loader, compared with their sources, and each
// played through its recorded solution.

#include "LevelFixture.h"
#include "SolutionReplay.h"

#include "leveltext/LevelText.h"

#include "game/CellPicking.h"

#include "foundation/AppPath.h"
#include "foundation/FileStream.h"

#include "support/FileBytes.h"
#include "support/TestFlags.h"

#include <algorithm>
#include <filesystem>
#include <set>

namespace {

using quarnel::test::ReadFileBytes;

std::vector<std::string> StarterSources() {
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::directory_iterator(QUARNEL_LEVELS_DIR)) {
        if (entry.path().extension() == ".txt") {
            paths.push_back(entry.path().string());
        }
    }
    std::vector<std::string> ordered;
    std::string error;
    EXPECT_TRUE(OrderLevelFiles(paths, ordered, error)) << error;
    return ordered;
}

std::string GeneratedPath(int number) { return VQ::AppPath("data/level%d.dat", number); }

class StarterLevelsTest : public LevelTest {
protected:
    // As the play state loads level `number`.
    bool LoadGenerated(int number) {
        VQ::IO::FileStream stream(VQ::AppPath("data\\level%d.dat", number), 1);
        return level.Load(stream);
    }
    // The level's source read into a level of its own.
    std::vector<tSolutionStep> ReadSource(int number, CLevel& into) {
        LevelText reader;
        EXPECT_TRUE(reader.Read(ReadFileBytes(sources.at(number - 1)), into))
            << reader.Error().line << ": " << reader.Error().message;
        return reader.Solution();
    }
    std::vector<CUnit*> UnitsOfType(int32_t type) const {
        std::vector<CUnit*> found;
        std::copy_if(level.m_Units.begin(), level.m_Units.end(), std::back_inserter(found),
                     [type](const CUnit* unit) { return unit->m_Type == type; });
        return found;
    }
    int Count() const { return static_cast<int>(sources.size()); }

    const std::vector<std::string> sources = StarterSources();
};

TEST_F(StarterLevelsTest, EightLevelsAreWrittenAsTheirSourcesSayAndLoadWithAPlayerAndDiamonds) {
    ASSERT_EQ(Count(), 8);
    EXPECT_FALSE(quarnel::test::FileExists(GeneratedPath(Count() + 1)));
    for (int number = 1; number <= Count(); ++number) {
        SCOPED_TRACE(sources[number - 1]);
        quarnel::test::WriteFuzzSeed("level_text",
                                     std::filesystem::path(sources[number - 1]).filename().string(),
                                     ReadFileBytes(sources[number - 1]));
        CLevel source;
        ReadSource(number, source);
        EXPECT_TRUE(ReadFileBytes(GeneratedPath(number)) == SavedBytes(source));

        ASSERT_TRUE(LoadGenerated(number));
        EXPECT_EQ(UnitsOfType(1).size(), 1u);
        EXPECT_FALSE(UnitsOfType(7).empty());
        EXPECT_EQ(level.m_Diamonds, static_cast<int32_t>(UnitsOfType(7).size()));
    }
}

TEST_F(StarterLevelsTest, TogetherTheyUseEveryUnitKindTheActingFloorsAndBothKindsOfWall) {
    std::set<int32_t> types;
    std::set<int32_t> floors;
    std::set<int32_t> walls;
    for (int number = 1; number <= Count(); ++number) {
        ASSERT_TRUE(LoadGenerated(number));
        for (const CUnit* unit : level.m_Units) {
            types.insert(unit->m_Type);
        }
        const tLevelTile* cell = level.Data();
        for (int i = 0; i < level.Width() * level.Height() * level.Depth(); ++i, ++cell) {
            floors.insert(cell->Floor);
            walls.insert({cell->WallMinusY, cell->WallPlusX, cell->WallPlusY, cell->WallMinusX});
        }
    }
    for (int32_t type = 1; type <= 13; ++type) {
        EXPECT_TRUE(types.count(type)) << "unit type " << type;
    }
    for (const int32_t floor : {-1, 2, 3, 5, 6, 13}) {
        EXPECT_TRUE(floors.count(floor)) << "floor " << floor;
    }
    EXPECT_TRUE(walls.count(8)) << "a climbable wall";
    EXPECT_TRUE(std::any_of(walls.begin(), walls.end(), [](int32_t w) { return w >= 0 && w != 8; }))
        << "a plain wall face";
}

// However long the level waited before the first key (the walkers being
// anywhere by then), the solution takes the last diamond in its last step
// and the player lives, never touched by a walker on the way.
TEST_F(StarterLevelsTest, EachSolutionWinsInItsLastStepWithThePlayerAlive) {
    for (int number = 1; number <= Count(); ++number) {
        for (const int leadIn : {0, 23, 100}) {
            SCOPED_TRACE(sources[number - 1] + " after " + std::to_string(leadIn) + " frames");
            CLevel source;
            std::vector<tSolutionStep> steps = ReadSource(number, source);
            ASSERT_FALSE(steps.empty());
            steps.insert(steps.begin(), tSolutionStep{0, false, leadIn, false});
            ASSERT_TRUE(LoadGenerated(number));
            log.Clear();
            SolutionReplay replay(level);
            const tReplayResult result = replay.Run(steps);
            EXPECT_EQ(result.wonAt, static_cast<int>(steps.size()) - 1)
                << "player in " << replay.Player()->m_Tile << ", diamonds " << level.m_Diamonds;
            EXPECT_EQ(result.diedAt, -1);
            EXPECT_EQ(result.stuckAt, -1);
            EXPECT_FALSE(Logged("Autsch!"));
        }
    }
}

// The hazards are real and the replay tells a loss from a win.
TEST_F(StarterLevelsTest, AWrongWayEndsInDeathOrWithTheDiamondLeft) {
    struct Case {
        int level;
        const char* tokens;
        int diedAt;
    };
    const Case cases[] = {
        {2, "U R R R R", 4},      // through a raised trap
        {4, "R R R R R", 4},      // into the fire without the shield
        {5, "R R R D R", 4},      // into the spike pit
        {8, "R R R R R R R", 4},  // past the traps before the plate is held
        {3, "U R U", -1},         // ice carries the player past the diamond
        {7, "R R R R R R R", -1}, // no way over the gap without the spring
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + ": " + c.tokens);
        std::vector<tSolutionStep> steps;
        std::string error;
        ASSERT_TRUE(ParseSolution(c.tokens, steps, error)) << error;
        ASSERT_TRUE(LoadGenerated(c.level));
        SolutionReplay replay(level);
        const tReplayResult result = replay.Run(steps);
        EXPECT_EQ(result.diedAt, c.diedAt);
        EXPECT_EQ(result.wonAt, -1);
        EXPECT_EQ(level.m_Diamonds, 1);
    }
}

TEST_F(StarterLevelsTest, HoldingRightWinsTheFirstLevelPastItsOneMessage) {
    ASSERT_TRUE(LoadGenerated(1));
    ASSERT_EQ(level.m_ExtraData.size(), 1u);
    const std::string message = level.m_ExtraData.begin()->second.Text;
    SolutionReplay replay(level);
    tSteeringKeys right;
    right.right = true;
    for (int frame = 0; frame < 600 && replay.Frame(right); ++frame) {
    }
    EXPECT_TRUE(replay.Won());
    EXPECT_FALSE(replay.Died());
    EXPECT_TRUE(Logged(message));
}

// Right still held from the first level must not walk the player anywhere.
TEST_F(StarterLevelsTest, TheSecondLevelStartsWithAWallOnThePlayersRight) {
    ASSERT_TRUE(LoadGenerated(2));
    SolutionReplay replay(level);
    CUnit* player = replay.Player();
    ASSERT_NE(player, nullptr);
    const vector3i start = player->m_Tile;
    EXPECT_NE(level.GetTile(start + vector3i(1, 0, 0)).WallMinusX, -1);
    tSteeringKeys right;
    right.right = true;
    for (int frame = 0; frame < 60; ++frame) {
        ASSERT_TRUE(replay.Frame(right));
    }
    EXPECT_EQ(player->m_Tile, start);
    EXPECT_FALSE(player->m_Moving);
}

// Straight down from above, the editor points at a column's top floor, or
// at its bottom cell when it has none; next to the grid at nothing.
TEST_F(StarterLevelsTest, TheEditorPointsAtEachColumnsTopFloorFromAbove) {
    for (int number = 1; number <= Count(); ++number) {
        SCOPED_TRACE(sources[number - 1]);
        ASSERT_TRUE(LoadGenerated(number));
        const float above = static_cast<float>(level.Depth() + 5);
        for (int x = -1; x <= level.Width(); ++x) {
            for (int y = -1; y <= level.Height(); ++y) {
                vector3i expected(-1, -1, -1);
                if (level.IsInside(x, y, 0)) {
                    expected = vector3i(x, y, 0);
                    for (int z = 0; z < level.Depth(); ++z) {
                        expected.z = level.GetTile(x, y, z).Floor != -1 ? z : expected.z;
                    }
                }
                const float cx = static_cast<float>(x) + 0.5f;
                const float cy = static_cast<float>(y) + 0.5f;
                EXPECT_EQ(
                    PickCellTestingEveryCell(level, vector3(cx, cy, above), vector3(cx, cy, 0.0f)),
                    expected)
                    << "column " << x << ", " << y;
            }
        }
    }
}

} // namespace
