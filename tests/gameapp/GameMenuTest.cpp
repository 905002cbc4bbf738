// The menu's three keys, and the ways back to it.

#include "GameAppFixture.h"

#include "game/CGSEdit.h"
#include "game/CGSGame.h"
#include "game/CGSMenu.h"
#include "game/GameKeys.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quarnel::test {
namespace {

// Scripts key presses by the number of the input update, runs the whole game for a few passes and
// judges the result from outside: by the exit code, the renderer's call log and the type of the
// state on top. The casts below tell the states apart, and an update callback samples the top
// state before the run is over. A key pressed at update 2 is seen as a changed state from update 3
// on.
bool IsMenu(const GameState* state) { return dynamic_cast<const CGSMenu*>(state) != nullptr; }
bool IsGame(const GameState* state) { return dynamic_cast<const CGSGame*>(state) != nullptr; }
bool IsEdit(const GameState* state) { return dynamic_cast<const CGSEdit*>(state) != nullptr; }

// A null state fails all three casts and gives "other", so a run with nothing on top fails the
// comparison instead of crashing.
const char* Kind(const GameState* state) {
    return IsMenu(state) ? "menu" : IsGame(state) ? "game" : IsEdit(state) ? "edit" : "other";
}

// The play and the editor state set light 0 first in their Init.
size_t StatesWithLights(const CallLog& log) {
    // One such line stands for one initialised state, so the count also finds states that were
    // replaced before an update callback could see them.
    return static_cast<size_t>(std::count_if(log.begin(), log.end(), [](const std::string& line) {
        return line.rfind("SetLight(0", 0) == 0;
    }));
}

TEST_F(GameAppTest, EscapeInTheMenuEndsTheProgramWithZero) {
    Press(2, GameKeys::kEscape);
    EXPECT_EQ(RunGame(10), 0);
    // The fixed step of the next pass reads the key; that pass still ends.
    EXPECT_EQ(m_Input->updates, 3);
}

TEST_F(GameAppTest, PWithoutLevelOneGivesTheMenuAgain) {
    RemoveFile("data/level1.dat");
    Press(2, GameKeys::kP);
    bool menuAtEnd = false;
    // Each update overwrites the flag, so the value of the last update is what counts. The single
    // light set shows that a play state was begun before the menu came back.
    m_OnUpdate = [&](int) { menuAtEnd = IsMenu(TopState()); };
    EXPECT_EQ(RunGame(4), -1);
    EXPECT_EQ(StatesWithLights(m_Log), 1u);
    EXPECT_TRUE(menuAtEnd);
    EXPECT_EQ(LogLines(), CallLog{});
}

TEST_F(GameAppTest, HoldingPStartsTheGameOnce) {
    WriteLevel(1, kSmallLevel);
    Hold(2, 8, GameKeys::kP);
    bool gameAtEnd = false;
    m_OnUpdate = [&](int) { gameAtEnd = IsGame(TopState()); };
    EXPECT_EQ(RunGame(10), -1);
    EXPECT_EQ(StatesWithLights(m_Log), 1u);
    EXPECT_TRUE(gameAtEnd);
}

TEST_F(GameAppTest, EscapeInPlayOrInTheEditorReturnsToTheMenu) {
    const struct {
        int key;
        const char* kind;
    } cases[] = {{GameKeys::kP, "game"}, {GameKeys::kE, "edit"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        NextCase();
        WriteLevel(1, kSmallLevel);
        Press(2, c.key);
        Press(5, GameKeys::kEscape);
        std::vector<std::string> tops;
        m_OnUpdate = [&](int) { tops.push_back(Kind(TopState())); };
        EXPECT_EQ(RunGame(7), -1);
        // Entry n is the state at update n: the key from update 2 shows in the third entry, Escape
        // from update 5 in the sixth.
        EXPECT_EQ(tops, (std::vector<std::string>{"menu", "menu", c.kind, c.kind, c.kind, "menu",
                                                  "menu"}));
    }
}

// The first change pops the menu; the keys after it still act.
TEST_F(GameAppTest, KeysPressedTogetherInTheMenuActInTheOrderPThenEThenEscape) {
    const struct {
        const char* name;
        std::vector<int> keys;
        int exitCode;
        const char* kind;
        size_t statesWithLights;
    } cases[] = {
        {"E", {GameKeys::kE}, -1, "edit", 1},
        // The play state is made, initialised and replaced in the step.
        {"P and E", {GameKeys::kP, GameKeys::kE}, -1, "edit", 2},
        {"P, E and Escape", {GameKeys::kP, GameKeys::kE, GameKeys::kEscape}, 0, nullptr, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The expected counts are for one case alone, so this has to come before the level and the
        // keys of the case are set up.
        NextCase();
        WriteLevel(1, kSmallLevel);
        for (const int key : c.keys) {
            Press(2, key);
        }
        std::vector<std::string> tops;
        m_OnUpdate = [&](int) { tops.push_back(Kind(TopState())); };
        EXPECT_EQ(RunGame(4), c.exitCode);
        // With Escape the program ends by itself, so there are no four entries to compare.
        if (c.kind != nullptr) {
            EXPECT_EQ(tops, (std::vector<std::string>{"menu", "menu", c.kind, c.kind}));
        }
        EXPECT_EQ(StatesWithLights(m_Log), c.statesWithLights);
    }
}

} // namespace
} // namespace quarnel::test
