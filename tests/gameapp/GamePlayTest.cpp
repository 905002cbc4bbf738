// The play state run by the program: its drawing, the player's keys, the
// way from level to level and the player's death.

#include "GameAppFixture.h"

#include "game/CGSGame.h"
#include "game/CGSMenu.h"
#include "game/CPlayer.h"
#include "game/CUnit.h"
#include "game/GameKeys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>

namespace quarnel::test {
namespace {

constexpr int kLeftShift = 42;

CGSGame* AsGame(GameState* state) { return dynamic_cast<CGSGame*>(state); }

std::array<float, 3> Xyz(const vector3& v) { return {v.x, v.y, v.z}; }
std::array<int, 3> Xyz(const vector3i& v) { return {v.x, v.y, v.z}; }

// Starts the game at the second input update.
class GamePlayTest : public GameAppTest {
protected:
    GamePlayTest() { Press(2, GameKeys::kP); }
    CGSGame* Game() const { return AsGame(TopState()); }
};

TEST_F(GamePlayTest, InitSetsTwoLightsAndRenderDrawsTheHeadUpTexts) {
    WriteLevel(1, kSmallLevel);
    EXPECT_EQ(RunGame(5), -1);

    const CallLog lights = CallsFrom("SetLight(0");
    ASSERT_GE(lights.size(), 4u);
    // Directional lights: type, diffuse, specular, ambient, position,
    // direction, then the parameters.
    EXPECT_EQ(CallLog(lights.begin(), lights.begin() + 4),
              (CallLog{"SetLight(0, [3 ffcccccc 0 ff333333 [0 0 0] [0.5 -0.5 -0.5] 1 0 0 0 0 0 0])",
                       "SetState(25, 0, 0)",
                       "SetLight(1, [3 ff808080 0 ff212121 [0 0 0] [-0.5 0.5 -0.5] 1 0 0 0 0 0 0])",
                       "SetState(25, 0, 1)"}));
    const CallLog before{
        "SetState(13, 7, 0)", "SetState(0, 0, 0)", "SetState(2, 0, 0)", "SetState(16, ff808080, 0)",
        "SetState(25, 0, 0)", "SetState(25, 0, 1)",
        "SetTransform(0, [1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1])",
        // 90 degrees at 640 / 480, from 1 to 50.
        "SetTransform(1, [0.75 0 0 0 0 1 0 0 0 0 1.02041 1 0 0 -1.02041 0])",
        // Looking from (10, 10, 6) toward (10, 7, 0), moved to the player at
        // (2.5, 2.5, 0) + (0, 3, 6).
        "SetTransform(2, [1 0 0 0 0 -0.894427 -0.447214 0 0 0.447214 -0.894427 0 -2.5 2.23607 "
        "7.82624 1])",
        "SetRenderMode(1)"};
    const CallLog after{
        "SetState(2, 1, 0)", "SetRenderMode(3)", "DrawText(font, 5, 5, Level: 1, ffffffff, 0)",
        "DrawText(font, 320, 5, Diamonds: 1, ffffffff, 0)",
        // The GUI follows the state, clipped to the whole screen, and draws
        // no component: one viewport for the frame.
        "SetState(0, 1, 0)", "SetRenderMode(1)", "SetViewport([0 0 640 480 0 1])", "EndScene"};
    const CallLog frame = CallsFrom("SetState(13");
    ASSERT_GE(frame.size(), before.size());
    EXPECT_EQ(CallLog(frame.begin(), frame.begin() + before.size()), before);
    // The level is drawn in between.
    const auto hud = std::find(frame.begin(), frame.end(), after.front());
    ASSERT_GE(frame.end() - hud, static_cast<std::ptrdiff_t>(after.size()));
    EXPECT_EQ(CallLog(hud, hud + after.size()), after);
    EXPECT_TRUE(std::any_of(frame.begin() + before.size(), hud, [](const std::string& line) {
        return line.rfind("DrawQuad", 0) == 0;
    }));
}

TEST_F(GamePlayTest, ArrowsStepOrOnlyTurnTheModelAlongTheLastArrow) {
    const struct {
        const char* name;
        std::vector<int> held;
        std::array<int, 3> tile;
        std::array<int, 3> facing;
        std::array<float, 3> up;
    } cases[] = {
        // Left starts the step; Up, tried after it, is refused but turns.
        {"left and up", {GameKeys::kLeft, GameKeys::kUp}, {1, 2, 1}, {-1, 0, 0}, {1, 0, 0}},
        {"the modifier with down", {kLeftShift, GameKeys::kDown}, {2, 2, 1}, {0, 1, 0}, {-1, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NextCase();
        Press(2, GameKeys::kP);
        WriteLevel(1, kSmallLevel);
        for (const int code : c.held) {
            Hold(4, 4, code);
        }
        std::optional<std::array<int, 3>> tile, facing;
        std::optional<std::array<float, 3>> up;
        m_OnUpdate = [&](int) {
            if (const CGSGame* game = Game(); game != nullptr && game->m_pPlayer != nullptr) {
                tile = Xyz(game->m_pPlayer->m_Tile);
                facing = Xyz(game->m_pPlayer->m_Facing);
                up = Xyz(game->m_pPlayer->GetUp());
            }
        };
        EXPECT_EQ(RunGame(12), -1);
        EXPECT_EQ(tile, c.tile);
        EXPECT_EQ(facing, c.facing);
        EXPECT_EQ(up, c.up);
    }
}

// With no diamond left and N pressed in the same fixed step, the state
// moves on twice, or only once when there is no next level.
TEST_F(GamePlayTest, NWithNoDiamondLeftSkipsOnceMoreWhenThereIsANextLevel) {
    const auto noDiamond = [](CLevel& level) {
        for (auto unit = level.m_Units.begin(); unit != level.m_Units.end(); ++unit) {
            if ((*unit)->m_Type == 7) {
                delete *unit;
                level.m_Units.erase(unit);
                return;
            }
        }
    };
    const struct {
        const char* name;
        int levels;
        int levelAtEnd; // 0 for the menu
    } cases[] = {
        {"levels 1 to 3", 3, 3},
        {"level 1 alone", 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NextCase();
        RemoveFile("data/level2.dat");
        RemoveFile("data/level3.dat");
        Press(2, GameKeys::kP);
        // Read in the fixed step after the one that started the game.
        Press(3, GameKeys::kN);
        WriteLevel(1, kSmallLevel, noDiamond);
        for (int number = 2; number <= c.levels; ++number) {
            WriteLevel(number, kSmallLevel);
        }
        int levelAtEnd = -1;
        m_OnUpdate = [&](int update) {
            if (update == 4) {
                levelAtEnd = Game() != nullptr ? Game()->m_LevelNumber : 0;
            }
        };
        EXPECT_EQ(RunGame(5), -1);
        EXPECT_EQ(levelAtEnd, c.levelAtEnd);
    }
}

TEST_F(GamePlayTest, WalkingIntoFireLogsOneDeathAndLeavesTheMenuOnTop) {
    WriteLevel(1, R"(size 6 6 3
layer 0
######
######
######
######
######
######
unit player 2 2 1
unit fire 3 2 1
unit diamond 5 5 1
)");
    Hold(4, 30, GameKeys::kRight);
    std::vector<std::pair<size_t, bool>> seen; // deaths logged, menu on top
    m_OnUpdate = [&](int) {
        const CallLog lines = LogLines();
        seen.emplace_back(std::count(lines.begin(), lines.end(), "Autsch!"),
                          dynamic_cast<CGSMenu*>(TopState()) != nullptr);
    };
    EXPECT_EQ(RunGame(30), -1);
    EXPECT_EQ(LogLines(), CallLog{"Autsch!"});
    // By the next input update, that is at the end of the dying pass, the
    // menu is on top.
    const auto death =
        std::find_if(seen.begin(), seen.end(), [](const auto& s) { return s.first == 1; });
    ASSERT_NE(death, seen.end());
    EXPECT_TRUE(death->second);
    EXPECT_TRUE(m_Data.m_Level.m_Units.empty());
}

// The failed load has deleted the old level's units, its player among them.
TEST_F(GamePlayTest, AFailedLoadForgetsThePlayerOfTheLevelBefore) {
    WriteLevel(1, kSmallLevel);
    RemoveFile("data/level2.dat");
    CGSGame game;
    ASSERT_TRUE(game.LoadLevel(1));
    ASSERT_NE(game.m_pPlayer, nullptr);
    EXPECT_EQ(m_Data.m_Level.m_Units.back(), game.m_pPlayer);
    EXPECT_FALSE(game.LoadLevel(2));
    EXPECT_EQ(game.m_LevelNumber, 2);
    EXPECT_EQ(game.m_pPlayer, nullptr);
}

// A press is kept until something asks for it; asked only at rest, a press
// made during a step would act when the step ends.
TEST_F(GamePlayTest, ItemKeysPressedDuringAStepDoNothing) {
    WriteLevel(1, kSmallLevel);
    Hold(4, 4, GameKeys::kRight);
    // The step runs through the fifth pass.
    Press(5, GameKeys::kPageDown);
    Press(5, GameKeys::kPageUp);
    std::vector<std::pair<bool, int32_t>> seen; // moving, item cursor
    m_OnUpdate = [&](int update) {
        auto* player = Game() != nullptr ? dynamic_cast<CPlayer*>(Game()->m_pPlayer) : nullptr;
        if (player == nullptr) {
            return;
        }
        if (update == 3) {
            player->m_Inventory = {4, 9};
        }
        seen.emplace_back(player->m_Moving, player->m_InventoryCursor);
    };
    EXPECT_EQ(RunGame(16), -1);
    ASSERT_GE(seen.size(), 4u);
    EXPECT_TRUE(seen[2].first) << "the step runs while the keys are pressed";
    EXPECT_FALSE(seen.back().first);
    EXPECT_EQ(seen.back().second, -1);
}

} // namespace
} // namespace quarnel::test
