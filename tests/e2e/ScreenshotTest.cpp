// The program drawn by the OpenGL renderer, off screen: what the player sees
// after the menu's P, and the editor with its panel pulled in and slid out,
// taken with F3 and compared with their golden pictures.

#include "Golden.h"
#include "LevelFixture.h"
#include "WholeGame.h"

#include "game/CLevel.h"
#include "game/GameKeys.h"
#include "support/FileBytes.h"

#include <gtest/gtest.h>

#include <string>

namespace quarnel::test {
namespace {

// The middle of cell (0, 0) on the screen once the camera looks down at
// (2, 2): 40 pixels a cell at the bottom layer's top.
constexpr int kCellZeroX = 260;
constexpr int kCellZeroY = 180;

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

// The editor as the README's new-level row leaves a 6 x 3 level: Shift,
// Left and Up held for a fifth of a second (12 frames of the scripted
// input's 1/60 s) bring the camera from (10, 10) to (2, 2), and the mouse
// then points at cell (0, 0), a cell and a half left of and above the
// window's middle; it moves a pixel more, since a move picks with the ray
// of the frame before. The level is written empty (as Apply Size leaves a
// new one) under number 1, so that E opens it at once.
KeyScript NewLevelRowKeys() {
    KeyScript keys;
    keys.Wait(1);
    keys.Tap(GameKeys::kE);
    keys.Hold({kLeftShiftKey, GameKeys::kLeft, GameKeys::kUp}, 12);
    keys.Mouse(kCellZeroX, kCellZeroY);
    keys.Mouse(kCellZeroX + 1, kCellZeroY);
    keys.Wait(2);
    keys.Tap(kScreenshotKey);
    keys.Tap(GameKeys::kEscape);
    keys.Tap(GameKeys::kEscape);
    return keys;
}

ProgramResult RunNewLevelRow(ProgramRun& run) {
    CLevel empty;
    empty.Resize(6, 3, 1);
    EXPECT_TRUE(WriteFileBytes(run.LevelFile(1), SavedBytes(empty)));
    run.UseScriptedInput();
    run.SetScript(NewLevelRowKeys().Lines());
    return run.Run();
}

// With the panel pulled in only its strip shows at the left edge, and the
// three status lines stand right of where the panel slides out: "Hit"
// names cell (0, 0). The recording's run shows the line's text, the
// OpenGL run its picture, from which the test in a real window reads the
// line.
TEST(ScreenshotTest, EditorWithThePanelInOnANewLevel) {
    ProgramRun recorded;
    recorded.UseRecordingRenderer();
    const ProgramResult calls = RunNewLevelRow(recorded);
    EXPECT_EQ(calls.exitCode, 0);
    EXPECT_TRUE(Contains(calls.rendererCalls, "Hit 0,0,0"));

    ProgramRun run;
    EXPECT_EQ(RunNewLevelRow(run).exitCode, 0);
    const Picture shot = LoadPicture(run.Folder() + "/shot1.tga");
    ASSERT_EQ(shot.width, 640);
    ASSERT_EQ(shot.height, 480);
    EXPECT_TRUE(MatchesGolden(kEditorPanelInGolden, shot));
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
