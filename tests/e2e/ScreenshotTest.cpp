// The program drawn by the OpenGL renderer, off screen: what the player sees
// after the menu's P, taken with F3 and compared with its golden picture.

#include "Golden.h"
#include "WholeGame.h"

#include "game/GameKeys.h"

#include <gtest/gtest.h>

namespace quarnel::test {
namespace {

// A shot taken with F3 after P and the given taps of N.
Picture ShotOfLevel(int number) {
    KeyScript keys;
    keys.Wait(1);
    keys.Tap(GameKeys::kP);
    for (int skipped = 1; skipped < number; ++skipped) {
        keys.Tap(GameKeys::kN);
    }
    keys.Wait(10);
    keys.Tap(kScreenshotKey);
    keys.Tap(GameKeys::kEscape);
    keys.Tap(GameKeys::kEscape);
    ProgramRun run;
    run.UseScriptedInput();
    run.SetScript(keys.Lines());
    const ProgramResult result = run.Run();
    EXPECT_EQ(result.exitCode, 0);
    return LoadPicture(run.Folder() + "/shot1.tga");
}

TEST(ScreenshotTest, LevelOneAfterP) {
    const Picture shot = ShotOfLevel(1);
    ASSERT_EQ(shot.width, 640);
    ASSERT_EQ(shot.height, 480);
    EXPECT_TRUE(MatchesGolden("level1_after_p", shot));
}

TEST(ScreenshotTest, HeadUpStripOfLevelTwo) {
    const Picture shot = ShotOfLevel(2);
    ASSERT_EQ(shot.width, 640);
    EXPECT_TRUE(MatchesGolden(kLevelTwoHudGolden, HeadUpStrip(shot)));
}

} // namespace
} // namespace quarnel::test
