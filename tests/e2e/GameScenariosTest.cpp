// Small levels written by the test and played through the program: each
// shows one rule of the game end to end, from the menu's P to the menu or
// the program's end.

#include "WholeGame.h"

#include "game/GameKeys.h"

#include <gtest/gtest.h>

namespace quarnel::test {
namespace {

// No solution line here, so the scenarios built on it hold Right to bring the player from x 0 to
// the diamond at x 2.
const std::string kCorridor = "size 3 1 2\n"
                              "layer 0\n"
                              "###\n"
                              "unit player 0 0 1\n"
                              "unit diamond 2 0 1\n";

// Fire and diamond stand at x 2 and 3, which leaves x 1 free for a shield. The text ends in a
// newline, so a scenario can append its own unit and solution lines.
const std::string kFireRow = "size 4 1 2\n"
                             "layer 0\n"
                             "####\n"
                             "unit player 0 0 1\n"
                             "unit fire 2 0 1\n"
                             "unit diamond 3 0 1\n";

// The plate o lies at x 2 of the first row, just beyond the box. In R D R R R R the first R pushes
// the box from x 1 onto the plate, D changes rows at x 1 and four more R reach the diamond at x 5.
// In D R R R R the player gets only to x 4, the trap.
const std::string kPlateAndTrap = "size 6 2 2\n"
                                  "layer 0\n"
                                  "##o###\n"
                                  "######\n"
                                  "unit player 0 0 1\n"
                                  "unit box 1 0 1\n"
                                  "unit trap 4 1 1\n"
                                  "unit diamond 5 1 1\n";

// A block whose -x side is a ladder, and a floor on the cell beyond it.
const std::string kClimbingWall = "size 3 1 3\n"
                                  "layer 0\n"
                                  "###\n"
                                  "cell 1 0 1 7 7 7 7 8\n"
                                  "cell 2 0 1 7 -1 -1 -1 -1\n"
                                  "unit player 0 0 1\n"
                                  "unit diamond 2 0 2\n"
                                  "solution R R\n";

// Lacks the size and layer lines, which the scenarios put before it. The single R ends at x 1 on
// plain floor, while ice on x 1 to 3 carries the player on to x 4.
const std::string kDiamondBeyondTheIce = "unit player 0 0 1\n"
                                         "unit diamond 4 0 1\n"
                                         "solution R\n";

// The dot leaves x 2 without a floor. Both scenarios play the same R R J, so the spring at x 1
// alone decides the result.
const std::string kGap = "size 4 1 2\n"
                         "layer 0\n"
                         "##.#\n"
                         "unit player 0 0 1\n"
                         "unit diamond 3 0 1\n"
                         "solution R R J\n";

enum class Ends { kWon, kDied, kPlaying };

struct Scenario {
    const char* name;
    std::vector<std::string> levels;
    // Frames Right is held instead of playing level 1's solution.
    int holdRight = 0;
    Ends ends = Ends::kWon;
    bool secondLevelShown = false;
};

// Winning the last level and dying both lead to the menu, where one Escape
// ends the program; in play the first one goes back to the menu.
int EscapesToQuit(const Scenario& scenario) { return scenario.ends == Ends::kPlaying ? 2 : 1; }

// Has to stand below the level strings, since it copies them during static initialization, which
// runs from top to bottom here. Fields left out at the end of a row take their defaults, so a row
// that names its ending must also write holdRight, as 0 if unused.
const Scenario kScenarios[] = {
    {"CorridorWonThenMenuForTheMissingLevel", {kCorridor}, 60},
    {"CorridorTwiceShowsTheSecondLevel", {kCorridor, kCorridor}, 60, Ends::kWon, true},
    {"TheShieldCarriesThroughFire", {kFireRow + "unit shield 1 0 1\nsolution R R R\n"}},
    {"FireWithoutTheShieldKills", {kFireRow + "solution R R R\n"}, 0, Ends::kDied},
    {"TheBoxOnThePlateLowersTheTrap", {kPlateAndTrap + "solution R D R R R R\n"}},
    {"WithoutTheBoxTheTrapKills", {kPlateAndTrap + "solution D R R R R\n"}, 0, Ends::kDied},
    {"TheLadderClimbsOneLevel", {kClimbingWall}},
    {"TheIceCarriesToTheDiamond", {"size 6 1 2\nlayer 0\n#iii##\n" + kDiamondBeyondTheIce}},
    {"WithoutIceOneStepStaysOne",
     {"size 6 1 2\nlayer 0\n######\n" + kDiamondBeyondTheIce},
     0,
     Ends::kPlaying},
    {"TheSpringJumpsTheGap", {kGap + "unit spring 1 0 1\n"}},
    {"WithoutTheSpringTheGapStays", {kGap}, 0, Ends::kPlaying},
};

// GoogleTest finds this through the type's namespace and prints the name instead of the object's
// bytes.
void PrintTo(const Scenario& scenario, std::ostream* out) { *out << scenario.name; }

class GameScenario : public ::testing::TestWithParam<Scenario> {};

TEST_P(GameScenario, PlaysAsTheRulesSay) {
    const Scenario& scenario = GetParam();
    std::vector<tSolutionStep> steps;
    // Fills steps as well as returning the frames, so it has to come before Play.
    const std::vector<int> frames = ReplayFrames(scenario.levels.front(), steps);

    KeyScript keys;
    keys.Wait(1);
    keys.Tap(GameKeys::kP);
    if (scenario.holdRight > 0) {
        keys.Hold({GameKeys::kRight}, scenario.holdRight);
    } else {
        keys.Play(steps, frames);
    }
    keys.Wait(10);
    for (int i = 0; i < EscapesToQuit(scenario); ++i) {
        keys.Tap(GameKeys::kEscape);
    }

    ProgramRun run;
    ASSERT_TRUE(UseLevels(run, scenario.levels));
    run.UseRecordingRenderer();
    run.UseScriptedInput();
    run.SetScript(keys.Lines());
    const ProgramResult result = run.Run();
    EXPECT_EQ(result.exitCode, 0);
    const HudSeen hud = ReadHud(result.rendererCalls);
    // An equality, so finishing level 1 where death or continued play is expected fails as well.
    EXPECT_EQ(hud.done.count(1) == 1, scenario.ends == Ends::kWon)
        << "levels done " << testing::PrintToString(hud.done);
    EXPECT_EQ(Contains(result.logLines, "Autsch!"), scenario.ends == Ends::kDied)
        << testing::PrintToString(result.logLines);
    EXPECT_EQ(hud.shown.count(2) == 1, scenario.secondLevelShown);
}

INSTANTIATE_TEST_SUITE_P(Rules, GameScenario, ::testing::ValuesIn(kScenarios),
                         [](const testing::TestParamInfo<Scenario>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace quarnel::test
