// The level editor through the whole program, from the menu's E: a unit
// placed with the mouse and saved, a new level sized in the panel, and a
// level raised a layer.

#include "LevelFixture.h"
#include "WholeGame.h"

#include "foundation/MemoryStream.h"
#include "game/GameKeys.h"
#include "support/FileBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>

namespace quarnel::test {
namespace {

namespace fs = std::filesystem;

constexpr int kF2 = 60;
constexpr int kBackspace = 14;
constexpr int kBracket = 27;
// Where the editor's start camera shows the middle of cell (10, 10, 0).
constexpr int kCellTenX = 352;
constexpr int kCellTenY = 272;
// Over the panel's strip, and then over its controls once it is out:
// right parts of the size edits and of the first two buttons.
constexpr int kStripX = 10;
constexpr int kStripY = 150;
constexpr int kEditX = 170;
constexpr int kWidthEditY = 12;
constexpr int kHeightEditY = 32;
constexpr int kDepthEditY = 52;
constexpr int kButtonX = 100;
constexpr int kApplySizeY = 72;
constexpr int kRaiseLevelY = 92;
// The panel is out well within this.
constexpr int kPanelFrames = 20;

// The program's only level file is level 1, holding these bytes.
void UseOnlyLevel(const ProgramRun& run, const std::string& bytes) {
    for (int number = 1; fs::exists(run.LevelFile(number)); ++number) {
        fs::remove(run.LevelFile(number));
    }
    ASSERT_TRUE(WriteFileBytes(run.LevelFile(1), bytes));
}

std::string LevelBytes(int width, int height, int depth, int floorLayers) {
    CLevel level;
    level.Create(width, height, depth, "");
    for (int z = 0; z < floorLayers; ++z) {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                level.GetTile(x, y, z).Floor = 0;
            }
        }
    }
    return SavedBytes(level);
}

void Click(KeyScript& keys, int x, int y) {
    keys.Mouse(x, y);
    keys.LeftButton(true);
    keys.LeftButton(false);
}

// From the menu into the editor, then the steps, then back to the menu and
// out of the program.
ProgramResult RunEditor(ProgramRun& run, const std::function<void(KeyScript&)>& steps) {
    KeyScript keys;
    keys.Wait(1);
    keys.Tap(GameKeys::kE);
    steps(keys);
    keys.Tap(GameKeys::kEscape);
    keys.Tap(GameKeys::kEscape);
    run.UseRecordingRenderer();
    run.UseScriptedInput();
    run.SetScript(keys.Lines());
    return run.Run();
}

TEST(EditorScenario, AUnitPlacedWithTheMouseIsSaved) {
    ProgramRun run;
    const std::string before = LevelBytes(20, 20, 2, 1);
    UseOnlyLevel(run, before);
    const ProgramResult result = RunEditor(run, [](KeyScript& keys) {
        keys.Mouse(kCellTenX, kCellTenY);
        keys.Wait(1);
        keys.LeftButton(true);
        keys.Tap(GameKeys::kPageUp);
        keys.Tap(GameKeys::kSpace);
        keys.Tap(kF2);
        keys.LeftButton(false);
    });
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(Contains(result.rendererCalls, "Sel. 10,10,1"));
    const std::string after = ReadFileBytes(run.LevelFile(1));
    ASSERT_EQ(after.size(), before.size() + 56);
    CLevel level;
    VQ::IO::MemoryStream stream(after.data(), static_cast<uint32_t>(after.size()), 1);
    ASSERT_TRUE(level.Load(stream));
    ASSERT_EQ(level.m_Units.size(), 1u);
    const CUnit& unit = *level.m_Units.back();
    EXPECT_EQ(unit.m_Type, 1);
    EXPECT_EQ(unit.ExtraDataId, 0);
    EXPECT_EQ(Xyz(unit.GetPosition()), Xyz(vector3(10.5f, 10.5f, 0.0f)));
    EXPECT_EQ(Xyz(unit.GetTarget()), Xyz(vector3(10.5f, 10.5f, 1.0f)));
}

TEST(EditorScenario, ANewLevelSizedInThePanelIsSaved) {
    ProgramRun run;
    UseOnlyLevel(run, LevelBytes(20, 20, 2, 1));
    const ProgramResult result = RunEditor(run, [](KeyScript& keys) {
        // Shift stays down until the fixed step has seen the bracket.
        keys.Hold({kLeftShiftKey, kBracket}, 6);
        keys.Mouse(kStripX, kStripY);
        keys.Wait(kPanelFrames);
        const struct {
            int y;
            int key;
            char digit;
        } sizes[] = {{kWidthEditY, 5, '4'}, {kHeightEditY, 4, '3'}, {kDepthEditY, 3, '2'}};
        for (const auto& size : sizes) {
            Click(keys, kEditX, size.y);
            keys.Hold({kBackspace}, 1);
            keys.Type(size.key, size.digit);
        }
        Click(keys, kButtonX, kApplySizeY);
        keys.Tap(kF2);
    });
    EXPECT_EQ(result.exitCode, 0);
    CLevel expected;
    expected.Create(4, 3, 2, "");
    const std::string saved = ReadFileBytes(run.LevelFile(2));
    EXPECT_EQ(saved.size(), 600u);
    EXPECT_EQ(saved, SavedBytes(expected));
}

TEST(EditorScenario, ARaisedLevelLoadsBackRaised) {
    ProgramRun run;
    CLevel level;
    level.Create(1, 1, 2, "");
    level.GetTile(0, 0, 0).Floor = 3;
    CUnit* box = CreateUnit(2);
    box->SetTile(vector3i(0, 0, 1));
    level.m_Units.push_back(box);
    UseOnlyLevel(run, SavedBytes(level));
    const ProgramResult result = RunEditor(run, [](KeyScript& keys) {
        keys.Mouse(kStripX, kStripY);
        keys.Wait(kPanelFrames);
        Click(keys, kButtonX, kRaiseLevelY);
        keys.Tap(kF2);
    });
    EXPECT_EQ(result.exitCode, 0);
    const std::string saved = ReadFileBytes(run.LevelFile(1));
    VQ::IO::MemoryStream stream(saved.data(), static_cast<uint32_t>(saved.size()), 1);
    ASSERT_TRUE(level.Load(stream));
    EXPECT_EQ(level.GetTile(0, 0, 0), tLevelTile());
    EXPECT_EQ(level.GetTile(0, 0, 1).Floor, 3);
    ASSERT_EQ(level.m_Units.size(), 1u);
    EXPECT_EQ(level.m_Units.front()->m_Tile, vector3i(0, 0, 2));
    EXPECT_EQ(Xyz(level.m_Units.front()->GetPosition()), Xyz(vector3(0.5f, 0.5f, 1.0f)));
}

} // namespace
} // namespace quarnel::test
