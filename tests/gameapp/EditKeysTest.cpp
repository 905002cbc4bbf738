// The editor's life cycle, its keys on the selected cell and the saving and
// loading of level files.

#include "EditorFixture.h"
#include "platform/error.h"

#include "foundation/CCloneFactory.h"

#include <gmock/gmock.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

using namespace editkeys;
using ::testing::Contains;
using ::testing::HasSubstr;

namespace {

// What the editor's keys reach: every face key, the moves, C and V.
constexpr int kEditingKeys[] = {kSpace,  kDelete, kLeft, kRight, kUp,   kDown, kPageDown,
                                kPageUp, 2,       3,     4,      5,     6,     7,
                                8,       9,       10,    11,     kCopy, kPaste};

} // namespace

// Both functions walk a ring of 18 values, -1 for no face and 0 to 16 for the sections. The
// expected steps up agree with adding 1, taking the result as unsigned modulo 18 and reading 17 as
// -1: 100 gives 101 % 18 = 11, and -2 gives 4294967295 % 18 = 3. Down just subtracts 1, except
// that -1 and anything below it go to 16.
TEST(EditFaces, StepUpAndDownThroughTheSections) {
    const struct {
        int32_t value, up, down;
    } cases[] = {
        {-1, 0, 16},
        {0, 1, -1},
        {15, 16, 14},
        {16, -1, 15},
        // Values beyond the sections come from files.
        {17, 0, 16},
        {100, 11, 99},
        {-2, 3, 16},
        {INT32_MAX, 2, INT32_MAX - 1},
        {INT32_MIN, 3, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(CGSEdit::FaceUp(c.value, 17), c.up);
        EXPECT_EQ(CGSEdit::FaceDown(c.value, 17), c.down);
    }
}

TEST_F(EditorTest, StartsOnLevelOneLookingDownWithThePlayerBrush) {
    // The recorded calls are compared as a whole list at the end, so calls made before the editor
    // opens must not be in it.
    m_Renderer->calls.clear();
    EditorProbe& editor = Open();
    EXPECT_EQ(editor.m_LevelNumber, 1);
    EXPECT_EQ(editor.m_BrushType, 1);
    ASSERT_NE(editor.m_pBrushUnit, nullptr);
    EXPECT_EQ(editor.m_pBrushUnit->m_Type, 1);
    EXPECT_EQ(Xyz(editor.m_Camera.GetPosition()), Xyz(vector3(10.0f, 10.0f, 6.0f)));
    EXPECT_EQ(Xyz(editor.m_Camera.GetTarget()), Xyz(vector3(10.0f, 10.0f, 0.0f)));
    // A cell of -1 in all three coordinates means that no cell is hovered or selected.
    EXPECT_EQ(editor.m_HoverCell, vector3i(-1, -1, -1));
    EXPECT_EQ(editor.m_SelectedCell, vector3i(-1, -1, -1));
    EXPECT_EQ(level.Width(), 20);
    EXPECT_EQ(level.Height(), 20);
    EXPECT_EQ(level.Depth(), 4);
    // An extra, missing or reordered call fails here too, since each light has to be set before it
    // is switched on.
    EXPECT_EQ(m_Renderer->calls,
              (std::vector<std::string>{
                  "SetLight(0, [3 ffcccccc 0 ff333333 [0 0 0] [0.5 -0.5 -0.5] 1 0 0 0 0 0 0])",
                  "SetState(25, 0, 0)",
                  "SetLight(1, [3 ff808080 0 ff212121 [0 0 0] [-0.5 0.5 -0.5] 1 0 0 0 0 0 0])",
                  "SetState(25, 0, 1)"}));
}

TEST_F(EditorTest, ExitDeletesTheBrushAndKeepsTheLevel) {
    EditorProbe& editor = Open();
    editor.Exit();
    // The pointer has to be null and not just stale, so that later code can tell that the brush is
    // gone.
    EXPECT_EQ(editor.m_pBrushUnit, nullptr);
    EXPECT_EQ(level.Width(), 20);
}

TEST_F(EditorTest, CloneHasABrushOfItsOwnAndTheRegisteredName) {
    EditorProbe& editor = Open();
    editor.m_SelectedCell = vector3i(1, 2, 3);
    const std::unique_ptr<VQ::ICloneAble> copy(editor.Clone());
    auto* clone = dynamic_cast<CGSEdit*>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetName(), "GSEdit");
    // Without this, text the editor itself had drawn could satisfy the two checks on the clone's
    // drawing. The copied selection and level number are read from what the clone renders.
    m_Renderer->calls.clear();
    clone->Render(m_App.GetRenderer());
    EXPECT_THAT(m_Renderer->calls, Contains(HasSubstr("Sel. 1,2,3")));
    EXPECT_THAT(m_Renderer->calls, Contains(HasSubstr("Level 1")));
    // A shared brush would be used after the copy deleted it, and deleted
    // twice when the editor leaves the stack.
    clone->Exit();
    EXPECT_EQ(editor.m_pBrushUnit->m_Type, 1);

    // The factory finds states by name, so registering has to come before Create. The caller owns
    // the object it returns, hence the unique_ptr.
    CGSEdit::Register();
    const std::unique_ptr<VQ::ICloneAble> made(VQ::GetGameStateFactory()->Create("GSEdit"));
    ASSERT_NE(dynamic_cast<CGSEdit*>(made.get()), nullptr);
    EXPECT_EQ(made->GetName(), "GSEdit");
}

// The number keys work in pairs, the even one stepping a face up and the odd one down: 2 and 3 for
// the floor, then 4 to 11 for the four walls. The steps wrap through -1, so key 2 turns 16 into -1
// and then -1 into 0.
TEST_F(EditorTest, FaceKeysStepTheirFaceOfTheSelectedCell) {
    EditorProbe& editor = Open();
    const struct {
        int key;
        int32_t tLevelTile::*face;
        int32_t before, after;
    } cases[] = {
        {2, &tLevelTile::Floor, 16, -1},      {2, &tLevelTile::Floor, -1, 0},
        {3, &tLevelTile::Floor, -1, 16},      {4, &tLevelTile::WallMinusY, 0, 1},
        {5, &tLevelTile::WallMinusY, 0, -1},  {6, &tLevelTile::WallPlusX, 5, 6},
        {7, &tLevelTile::WallPlusX, 5, 4},    {8, &tLevelTile::WallPlusY, 7, 8},
        {9, &tLevelTile::WallPlusY, 7, 6},    {10, &tLevelTile::WallMinusX, 16, -1},
        {11, &tLevelTile::WallMinusX, 0, -1},
    };
    editor.m_SelectedCell = vector3i(3, 4, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // The five faces start with different values and the whole tile is compared afterwards, so
        // a key that also touches a neighbouring face, or the wrong one, is noticed.
        tLevelTile tile(1, 2, 3, 4, 5);
        tile.*c.face = c.before;
        level.GetTile(3, 4, 1) = tile;
        Update({c.key});
        tile.*c.face = c.after;
        EXPECT_EQ(level.GetTile(3, 4, 1), tile);
    }
}

// The fixture's grid is 20 x 20 x 4, so the last cells are 19, 19 and 3. Moves stop there and at 0
// instead of wrapping. Up lowers y and Down raises it, while Page Up and Page Down change the
// layer z.
TEST_F(EditorTest, SelectionMovesStopAtTheGridsEdges) {
    EditorProbe& editor = Open();
    const struct {
        vector3i from;
        int key;
        vector3i to;
    } cases[] = {
        {{5, 5, 1}, kLeft, {4, 5, 1}},     {{0, 5, 1}, kLeft, {0, 5, 1}},
        {{5, 5, 1}, kRight, {6, 5, 1}},    {{19, 5, 1}, kRight, {19, 5, 1}},
        {{5, 5, 1}, kUp, {5, 4, 1}},       {{5, 0, 1}, kUp, {5, 0, 1}},
        {{5, 5, 1}, kDown, {5, 6, 1}},     {{5, 19, 1}, kDown, {5, 19, 1}},
        {{5, 5, 1}, kPageDown, {5, 5, 0}}, {{5, 5, 0}, kPageDown, {5, 5, 0}},
        {{5, 5, 1}, kPageUp, {5, 5, 2}},   {{5, 5, 3}, kPageUp, {5, 5, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        editor.m_SelectedCell = c.from;
        Update({c.key});
        EXPECT_EQ(editor.m_SelectedCell, c.to);
    }
}

TEST_F(EditorTest, KeysOfOneUpdateActInTurnOnTheSelectionOfThatMoment) {
    EditorProbe& editor = Open();
    editor.m_SelectedCell = vector3i(5, 5, 1);
    // Space acts before Right, the floor key after it.
    Update({2, kRight, kSpace});
    // The order in the list does not count. Space places a unit at (5, 5, 1), Right moves on to
    // (6, 5, 1), and only then does key 2 raise the floor there from -1 to 0, leaving the first
    // cell's floor at -1.
    EXPECT_EQ(editor.m_SelectedCell, vector3i(6, 5, 1));
    ASSERT_NE(level.UnitAt(5, 5, 1), nullptr);
    EXPECT_EQ(level.GetTile(6, 5, 1).Floor, 0);
    EXPECT_EQ(level.GetTile(5, 5, 1).Floor, -1);
}

TEST_F(EditorTest, CopyAndPasteTakeTheWholeCellWithItsExtraData) {
    EditorProbe& editor = Open();
    tLevelTile source(3, 4, 5, 6, 7);
    source.ExtraDataId = 9;
    level.GetTile(2, 2, 1) = source;
    editor.m_SelectedCell = vector3i(2, 2, 1);
    Update({kCopy});
    // The selection moves between the two presses, so the paste must use the tile stored by the
    // copy. Reading the selected cell again would only paste (8, 3, 2) onto itself.
    editor.m_SelectedCell = vector3i(8, 3, 2);
    Update({kPaste});
    EXPECT_EQ(level.GetTile(8, 3, 2), source);
    EXPECT_EQ(editor.m_ClipboardTile, source);
}

TEST_F(EditorTest, SpaceAndDeletePlaceAndRemoveTheBrushUnit) {
    EditorProbe& editor = Open();
    editor.m_SelectedCell = vector3i(4, 6, 2);
    const size_t units = level.m_Units.size();
    Update({kSpace});
    ASSERT_EQ(level.m_Units.size(), units + 1);
    // New units go to the end of the list. The pointer is for use before the Delete press below,
    // which takes the unit out of the list.
    const CUnit* placed = level.m_Units.back();
    EXPECT_EQ(placed->m_Type, 1);
    EXPECT_EQ(placed->m_Tile, vector3i(4, 6, 2));
    // A unit stands in the middle of its cell in x and y and one layer lower in z: cell (4, 6, 2)
    // gives 4.5, 6.5 and 2 - 1 = 1.
    EXPECT_EQ(Xyz(placed->GetPosition()), Xyz(vector3(4.5f, 6.5f, 1.0f)));
    Update({kDelete});
    EXPECT_EQ(level.m_Units.size(), units);
    // A second Delete finds no unit in the cell and must leave the units of the level file alone.
    Update({kDelete});
    EXPECT_EQ(level.m_Units.size(), units);

    // Type 0 is the empty brush, with which Space adds nothing.
    editor.m_BrushType = 0;
    Update({kSpace});
    EXPECT_EQ(level.m_Units.size(), units);
}

// A unit stands on the floor of the cell below its own, so the bottom layer
// takes none.
TEST_F(EditorTest, SpacePlacesNoUnitInTheBottomLayer) {
    EditorProbe& editor = Open();
    const std::string refused =
        "CGSEdit: units stand on the floor below; Page Up selects the cell above";
    // The empty brush in the bottom layer is neither placed nor logged: with nothing to place
    // there is nothing to refuse.
    const struct {
        vector3i cell;
        int32_t brush;
        bool placed;
        bool logged;
    } cases[] = {
        {{10, 10, 0}, 1, false, true},
        {{10, 10, 1}, 1, true, false},
        {{10, 10, 0}, 0, false, false},
    };
    for (const auto& c : cases) {
        // Gives each case a number of its own: 1, 11 and 0.
        SCOPED_TRACE(c.cell.z * 10 + c.brush);
        log.Clear();
        editor.m_BrushType = c.brush;
        editor.m_SelectedCell = c.cell;
        // Counted anew for each case, because the second one leaves its unit in the level.
        const size_t units = level.m_Units.size();
        Update({kSpace});
        EXPECT_EQ(level.m_Units.size(), units + (c.placed ? 1 : 0));
        EXPECT_EQ(Logged(refused), c.logged);
    }
    // Over the floor of (10, 10, 0), as the level file has it.
    EXPECT_EQ(Xyz(level.m_Units.back()->GetPosition()), Xyz(vector3(10.5f, 10.5f, 0.0f)));
}

TEST_F(EditorTest, TheModifierBlocksEveryEditingKeyAndUsesUpItsPresses) {
    EditorProbe& editor = Open();
    editor.m_SelectedCell = vector3i(5, 5, 1);
    level.GetTile(5, 5, 1) = tLevelTile(1, 2, 3, 4, 5);
    // The level's saved form serves as a fingerprint: a change to any tile or unit that would
    // reach the file shows up in one comparison.
    const std::string before = SavedBytes(level);
    Update(std::vector<int>(std::begin(kEditingKeys), std::end(kEditingKeys)), {kShift});
    // Presses made under the modifier must not act once it is let go.
    Update({});
    EXPECT_EQ(SavedBytes(level), before);
    // The selection belongs to the editor and is not part of the level's bytes, so the arrow and
    // page keys need a check of their own.
    EXPECT_EQ(editor.m_SelectedCell, vector3i(5, 5, 1));
}

// Opening leaves the selection at (-1, -1, -1), so each editing key is pressed with no cell to
// work on.
TEST_F(EditorTest, NoKeyActsWithoutASelection) {
    Open();
    const std::string before = SavedBytes(level);
    Update(std::vector<int>(std::begin(kEditingKeys), std::end(kEditingKeys)));
    EXPECT_EQ(SavedBytes(level), before);
}

TEST_F(EditorTest, FaceKeysAndPasteOutsideTheGridChangeNothing) {
    EditorProbe& editor = Open();
    // Sevens differ from the default cell, so a paste that wrote where it should not would leave a
    // trace.
    editor.m_ClipboardTile = tLevelTile(7, 7, 7, 7, 7);
    const std::string before = SavedBytes(level);
    editor.m_SelectedCell = vector3i(25, 3, 1);
    Update({2, 4, 6, 8, 10, kPaste});
    // Outside the grid GetTile hands out a default cell. A key that wrote through that reference
    // would change what later lookups outside the grid see, without changing the saved bytes.
    EXPECT_EQ(level.GetTile(25, 3, 1), tLevelTile());
    EXPECT_EQ(SavedBytes(level), before);
    // New cells are made of the default cell.
    level.Resize(21, 20, 4);
    EXPECT_EQ(level.GetTile(20, 3, 1), tLevelTile());
}

// Half a second moves the camera by 10, a speed of 20 units per second. The keys are only held
// here, not pressed, and without Shift the camera has to stay where it is.
TEST_F(EditorTest, TheCameraMovesWithTheModifierOnly) {
    EditorProbe& editor = Open();
    const struct {
        int key;
        vector3 offset;
    } cases[] = {{kUp, {0, -10, 0}},   {kDown, {0, 10, 0}},   {kLeft, {-10, 0, 0}},
                 {kRight, {10, 0, 0}}, {kPageUp, {0, 0, 10}}, {kPageDown, {0, 0, -10}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // Read for each case, since the camera keeps the offset of the case before.
        const vector3 start = editor.m_Camera.GetPosition();
        Update({}, {c.key}, 0.5f);
        EXPECT_EQ(Xyz(editor.m_Camera.GetPosition()), Xyz(start));
        Update({}, {c.key, kShift}, 0.5f);
        EXPECT_EQ(Xyz(editor.m_Camera.GetPosition()), Xyz(start + c.offset));
        // Lets go of all keys, so that the next case does not start with Shift still down.
        Update({}, {});
    }
}

// The types form a ring from 0 to 13, so the bracket key goes from 13 to 0 and minus from 0 to 13.
// The brush unit has to follow each step: none for type 0, otherwise a unit of the new type.
TEST_F(EditorTest, BracketAndMinusCycleTheBrushTypes) {
    EditorProbe& editor = Open();
    const struct {
        int key;
        int32_t before, after;
    } cases[] = {{kBracket, 1, 2}, {kBracket, 13, 0}, {kMinus, 0, 13}, {kMinus, 5, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        editor.m_BrushType = c.before;
        Step({c.key});
        EXPECT_EQ(editor.m_BrushType, c.after);
        if (c.after == 0) {
            EXPECT_EQ(editor.m_pBrushUnit, nullptr);
        } else {
            ASSERT_NE(editor.m_pBrushUnit, nullptr);
            EXPECT_EQ(editor.m_pBrushUnit->m_Type, c.after);
        }
    }
}

TEST_F(EditorTest, TheModifierWithBracketAndMinusSwitchesLevels) {
    EditorProbe& editor = Open();
    editor.m_SelectedCell = vector3i(3, 3, 1);
    editor.m_HoverCell = vector3i(4, 4, 0);
    // Level 1 is the lowest, so stepping down from it keeps both the number and the loaded level.
    Step({kMinus}, {kShift});
    EXPECT_EQ(editor.m_LevelNumber, 1);
    EXPECT_EQ(level.Width(), 20);

    Step({kBracket}, {kShift});
    EXPECT_EQ(editor.m_LevelNumber, 2);
    // Sizes are not negative, so a sum of 0 means that all three are 0.
    EXPECT_EQ(level.Width() + level.Height() + level.Depth(), 0);
    // The selection survives the switch even though the empty level has no such cell. Code that
    // uses the selected cell must therefore cope with one outside the grid.
    EXPECT_EQ(editor.m_SelectedCell, vector3i(3, 3, 1));
    EXPECT_EQ(editor.m_HoverCell, vector3i(4, 4, 0));
    // With Shift held the bracket key changes the level only; the brush stays the player.
    EXPECT_EQ(editor.m_BrushType, 1);

    Step({kMinus}, {kShift});
    EXPECT_EQ(editor.m_LevelNumber, 1);
    EXPECT_EQ(level.Width(), 20);
}

TEST_F(EditorTest, ACutLevelFileIsLogged) {
    EditorProbe& editor = Open();
    const std::string bytes = quarnel::test::ReadFileBytes(LevelFile(1));
    // The header promises more cells than follow.
    ASSERT_TRUE(quarnel::test::WriteFileBytes(LevelFile(2), bytes.substr(0, 100)));
    Step({kBracket}, {kShift});
    // The editor moves to the new number even when its file cannot be read to the end.
    EXPECT_EQ(editor.m_LevelNumber, 2);
    EXPECT_TRUE(Logged("CGSEdit::LoadLevel Level 2 incomplete"));
}

TEST_F(EditorTest, F2SavesThePlacedUnitAsTheLastRecord) {
    EditorProbe& editor = Open();
    const std::string before = quarnel::test::ReadFileBytes(LevelFile(1));
    editor.m_SelectedCell = vector3i(10, 10, 1);
    Update({kSpace});
    Step({kF2});
    const std::string after = quarnel::test::ReadFileBytes(LevelFile(1));
    // One unit record is 4 + 4 + 12 * 4 = 56 bytes, and nothing else in the file may grow.
    ASSERT_EQ(after.size(), before.size() + 56);

    // Type, extra-data id, then position, target, direction and up.
    const struct {
        uint32_t type = 1;
        int32_t id = 0;
        // The unit of cell (10, 10, 1) has its position at z = 0 and its target one above, so the
        // direction from one to the other is (0, 0, 1).
        float vectors[12] = {10.5f, 10.5f, 0.0f, 10.5f, 10.5f, 1.0f, 0, 0, 1, 0, 1, 0};
    } record;
    // Proves that the struct has no padding, without which copying its bytes would not give the
    // file's layout.
    static_assert(sizeof record == 56);
    std::string expected(56, '\0');
    std::memcpy(expected.data(), &record, sizeof record);
    // The record list ends the units before the extra data, of which the
    // fixture has none.
    EXPECT_EQ(after.substr(after.size() - 4 - 56, 56), expected);
    // Saving goes through a temporary file beside the level, which must be gone after a successful
    // save.
    EXPECT_FALSE(quarnel::test::FileExists(LevelFile(1) + ".tmp"));
}

// The line says which step failed in the system's words: a folder where
// the temporary file goes (refused also to root), or a write to a full
// disk.
TEST_F(EditorTest, AFailedSaveKeepsTheOldFileAndIsLogged) {
    const struct {
        const char* name;
        std::function<void(const std::string& temporary)> block;
        const char* step;
        const char* words;
    } cases[] = {
        {"a folder in the way",
         [](const std::string& temporary) { std::filesystem::create_directory(temporary); },
         "(cannot create ", ".tmp: Is a directory)"},
        {"a full disk",
         [](const std::string&) { plat::test::FailNextWrite(plat::ERROR_DISK_FULL); },
         "(cannot write ", ".tmp: No space left on device)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const plat::test::FileSeams seams;
        EditorProbe& editor = Open();
        const std::string before = quarnel::test::ReadFileBytes(LevelFile(1));
        // Removing a path that does not exist is no error, so this only clears what an earlier
        // save may have left.
        std::filesystem::remove(LevelFile(1) + ".tmp");
        c.block(LevelFile(1) + ".tmp");
        editor.m_SelectedCell = vector3i(10, 10, 1);
        // The level now differs from its file. Without the new unit, a save that did overwrite the
        // file could write the same bytes and go unnoticed.
        Update({kSpace});
        // Exactly one line is expected from the save, so anything logged while opening and placing
        // is dropped first.
        log.Clear();
        EXPECT_FALSE(editor.SaveLevel());
        EXPECT_EQ(quarnel::test::ReadFileBytes(LevelFile(1)), before);
        ASSERT_EQ(log.Lines().size(), 1u);
        const std::string line = log.Lines()[0];
        // Searching backwards from position 0 can match only at the start of the line, which makes
        // this a prefix test.
        EXPECT_EQ(line.rfind("CGSEdit::SaveLevel Could not write ", 0), 0u) << line;
        EXPECT_THAT(line, HasSubstr(c.step));
        EXPECT_THAT(line, HasSubstr(c.words));
        // Also removes the empty folder of the first case, which would otherwise block later saves
        // of this level.
        std::filesystem::remove(LevelFile(1) + ".tmp");
    }
}
