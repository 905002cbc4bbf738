// The program drawn by the OpenGL renderer, off screen: what the player sees
// after the menu's P, and the editor with its panel slid out, taken with F3
// and compared with their golden pictures.

#include "Golden.h"
#include "WholeGame.h"

#include "game/GameKeys.h"

#include <gtest/gtest.h>

#include <string>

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

// A level of every look of floor, glass among them, some walls and units,
// all in view of the editor's start camera.
std::string EditorLevel() {
    std::string text = "size 20 20 2\nlayer 0\n";
    const std::string floors = "#sgibOBLtxy";
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            text += floors[static_cast<size_t>(x * 3 + y) % floors.size()];
        }
        text += '\n';
    }
    return text + "cell 12 8 1 4 7 7 7 7\ncell 13 8 1 -1 8 -1 8 -1\nwall 6 6 1 +x 7\n"
                  "unit player 10 10 1\nunit diamond 14 6 1\nunit box 6 12 1\nunit bee 15 14 1\n"
                  "unit fire 8 4 1\nunit fieldx 4 9 1\nunit trap 16 11 1\n";
}

// The mouse rests on the panel's strip at the left edge until the panel is
// out, well within the wait.
TEST(ScreenshotTest, EditorWithThePanelOut) {
    KeyScript keys;
    keys.Wait(1);
    keys.Tap(GameKeys::kE);
    keys.Mouse(10, 150);
    keys.Wait(30);
    keys.Tap(kScreenshotKey);
    keys.Tap(GameKeys::kEscape);
    keys.Tap(GameKeys::kEscape);
    ProgramRun run;
    ASSERT_TRUE(UseLevels(run, {EditorLevel()}));
    run.UseScriptedInput();
    run.SetScript(keys.Lines());
    EXPECT_EQ(run.Run().exitCode, 0);
    const Picture shot = LoadPicture(run.Folder() + "/shot1.tga");
    ASSERT_EQ(shot.width, 640);
    EXPECT_TRUE(MatchesGolden("editor_panel_out", shot));
}

} // namespace
} // namespace quarnel::test
