// Every starter level is won through the program itself: the menu's P, N
// for each level before it, then the level's recorded solution as keys.

#include "WholeGame.h"

#include "game/GameKeys.h"
#include "leveltext/LevelText.h"
#include "support/FileBytes.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace quarnel::test {
namespace {

namespace fs = std::filesystem;

std::string StarterLevelText(int number) {
    std::vector<std::string> paths;
    for (const fs::directory_entry& entry : fs::directory_iterator(QUARNEL_LEVELS_DIR)) {
        paths.push_back(entry.path().string());
    }
    // A directory is iterated in no set order, so the paths go through OrderLevelFiles before a
    // number can pick one.
    std::vector<std::string> ordered;
    std::string error;
    // Numbers count from 1: with 8 files, 8 picks ordered[7], while 9 fails the test and gives an
    // empty text.
    if (!OrderLevelFiles(paths, ordered, error) || number > static_cast<int>(ordered.size())) {
        ADD_FAILURE() << "no level " << number << " " << error;
        return {};
    }
    return ReadFileBytes(ordered[number - 1]);
}

class StarterLevelPlay : public ::testing::TestWithParam<int> {};

TEST_P(StarterLevelPlay, TheRecordedSolutionWinsTheLevelInTheProgram) {
    const int number = GetParam();
    std::vector<tSolutionStep> steps;
    // ReplayFrames fills steps too; they stay empty when the text does not read, and then there is
    // nothing to play.
    const std::vector<int> frames = ReplayFrames(StarterLevelText(number), steps);
    ASSERT_FALSE(steps.empty());

    KeyScript keys;
    keys.Wait(1);
    keys.Tap(GameKeys::kP);
    for (int skipped = 1; skipped < number; ++skipped) {
        keys.Tap(GameKeys::kN);
    }
    keys.Play(steps, frames);
    // The next level is loaded, or the menu after the last one.
    keys.Wait(10);
    keys.Tap(GameKeys::kEscape);
    keys.Tap(GameKeys::kEscape);

    ProgramRun run;
    run.UseRecordingRenderer();
    run.UseScriptedInput();
    run.SetScript(keys.Lines());
    const ProgramResult result = run.Run();
    EXPECT_EQ(result.exitCode, 0);
    const HudSeen hud = ReadHud(result.rendererCalls);
    // A level counts as won when the text with no diamond left was drawn while its number was the
    // last one shown.
    EXPECT_TRUE(hud.done.count(number) == 1)
        << "level " << number << " not won; levels shown " << testing::PrintToString(hud.shown)
        << "; log " << testing::PrintToString(result.logLines);
    EXPECT_FALSE(Contains(result.logLines, "Autsch!"));
    // Levels passed with N may stand in shown, but not in done.
    for (int before = 1; before < number; ++before) {
        EXPECT_TRUE(hud.done.count(before) == 0) << "level " << before << " should be skipped";
    }
}

// Range leaves out its end: the levels are 1 to 8, and a ninth would need 10 here.
INSTANTIATE_TEST_SUITE_P(EveryStarterLevel, StarterLevelPlay, ::testing::Range(1, 9));

} // namespace
} // namespace quarnel::test
