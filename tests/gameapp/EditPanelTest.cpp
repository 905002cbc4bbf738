// What the editor does with its panel: the grid's size, the layer shifts,
// the extra data of the selected cell, and the keys and clicks that belong
// to the panel rather than to the level.

#include "EditorFixture.h"

#include "gui/CGUICheckBox.h"
#include "gui/CGUIComponentDisplayer.h"

#include <gmock/gmock.h>

#include <functional>

using namespace editkeys;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

CGUIComponentDisplayer& Gui() { return CGUIComponentDisplayer::Instance(); }

// The result is used unchecked, so the id has to belong to a control that exists. The tests call
// Open() before they look a control up.
CComponent* Control(int32_t id) { return Gui().FindComponentByID(id); }

// Reads one column from the bottom up, so the index in the result is the layer: {-1, 0, 1, 2}
// means no floor in layer 0 and floor 2 in layer 3.
std::vector<int32_t> FloorsAt(CLevel& level, int x, int y) {
    std::vector<int32_t> floors;
    for (int z = 0; z < level.Depth(); ++z) {
        floors.push_back(level.GetTile(x, y, z).Floor);
    }
    return floors;
}

} // namespace

// Adds short ways to the panel's controls to the editor fixture, which supplies the level, the
// log, the application and the simulated keys.
class EditPanelTest : public EditorTest {
protected:
    // The cast is to a reference, so a control of another type under this id throws std::bad_cast
    // and fails the test at once.
    static CGUICheckBox& CheckBox() {
        return dynamic_cast<CGUICheckBox&>(*Control(CGSEdit::kExtraDataBoxId));
    }
    // Fills in the edits only. The grid takes the texts up when ApplySize() runs, called directly
    // or through the button's event.
    void SetSizeTexts(const char* width, const char* height, const char* depth) {
        Control(CGSEdit::kWidthEditId)->SetCaption(width);
        Control(CGSEdit::kHeightEditId)->SetCaption(height);
        Control(CGSEdit::kDepthEditId)->SetCaption(depth);
    }
};

// A shift drops the layer pushed out of the grid and does not bring it back. From floors 0, 1, 2,
// 3, lowering gives 1, 2, 3, -1, and raising that gives -1, 1, 2, 3: floor 0 is lost. The unit's
// moves do cancel out, so its rise there is 0.
TEST_F(EditPanelTest, RaiseAndLowerShiftEveryCellAndUnitOneLayer) {
    const struct {
        const char* name;
        std::vector<void (EditorProbe::*)()> shifts;
        std::vector<int32_t> floors;
        int unitRise;
    } cases[] = {
        {"raise", {&EditorProbe::RaiseLevel}, {-1, 0, 1, 2}, 1},
        {"lower", {&EditorProbe::LowerLevel}, {1, 2, 3, -1}, -1},
        {"lower, raise", {&EditorProbe::LowerLevel, &EditorProbe::RaiseLevel}, {-1, 1, 2, 3}, 0},
        {"raise, lower", {&EditorProbe::RaiseLevel, &EditorProbe::LowerLevel}, {0, 1, 2, -1}, 0},
    };
    EditorProbe& editor = Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Layer z gets floor z, so each number in the expected lists tells which layer it came
        // from.
        for (int z = 0; z < 4; ++z) {
            LayFloor(z, z);
        }
        // A key in the bottom layer, which a raise has to carry away with the cell: left behind in
        // layer 0, it would break the comparison with a default cell below.
        level.GetTile(0, 1, 0).ExtraDataId = 3;
        CUnit* box = Place(2, {1, 1, 2});
        // Position and target are both noted because a shift has to move them by the same amount,
        // along with the unit's tile.
        const vector3 position = box->GetPosition();
        const vector3 target = box->GetTarget();
        editor.m_SelectedCell = vector3i(1, 1, 2);
        for (const auto shift : c.shifts) {
            (editor.*shift)();
        }
        for (const vector3i cell : {vector3i(0, 0, 0), vector3i(19, 19, 0), vector3i(7, 3, 0)}) {
            EXPECT_EQ(FloorsAt(level, cell.x, cell.y), c.floors);
        }
        // The layer shifted in holds default cells, the extra-data key too.
        const int emptyLayer = c.floors.front() == -1 ? 0 : 3;
        // Compares the whole tile rather than just its floor, so a field that the shift forgets to
        // reset shows up here.
        EXPECT_EQ(level.GetTile(0, 1, emptyLayer), tLevelTile());
        const float rise = static_cast<float>(c.unitRise);
        EXPECT_EQ(Xyz(box->GetPosition()), Xyz(position + vector3(0.0f, 0.0f, rise)));
        EXPECT_EQ(Xyz(box->GetTarget()), Xyz(target + vector3(0.0f, 0.0f, rise)));
        EXPECT_EQ(box->m_Tile, vector3i(1, 1, 2 + c.unitRise));
        // The selection names a place in the grid, not its contents, so it stays put while cells
        // and units move past it.
        EXPECT_EQ(editor.m_SelectedCell, vector3i(1, 1, 2));
        // The editor is opened once for all cases, so the floors, the key and the unit of this
        // round have to go before the next one places its own.
        level.Clear();
    }
}

// The grid has layers 0 to 3, and a shift neither clamps nor deletes units. The top one goes from
// 3 to 4 on the raise. The bottom one goes from 0 to 1 and, after two lowers, to -1. Both are
// still in the level's list at the end.
TEST_F(EditPanelTest, UnitsLeaveTheGridWithTheirLayer) {
    EditorProbe& editor = Open();
    CUnit* top = Place(2, {2, 2, 3});
    CUnit* bottom = Place(2, {3, 3, 0});
    editor.RaiseLevel();
    EXPECT_EQ(top->m_Tile, vector3i(2, 2, 4));
    editor.LowerLevel();
    editor.LowerLevel();
    EXPECT_EQ(bottom->m_Tile, vector3i(3, 3, -1));
    EXPECT_EQ(level.m_Units.size(), 2u);
}

// ToggleExtraData() looks for a unit in the selected cell first and falls back on the cell itself.
// An id of 0 stands for no extra data; the ids handed out here start at 1.
TEST_F(EditPanelTest, ExtradataGoesToTheUnitInTheCellElseToTheCell) {
    EditorProbe& editor = Open();
    CUnit* unit = Place(2, {4, 4, 1});
    editor.m_SelectedCell = vector3i(4, 4, 1);
    editor.ToggleExtraData(true);
    EXPECT_EQ(unit->ExtraDataId, 1);
    // The cell under the unit must keep 0, or the same entry would be owned twice.
    EXPECT_EQ(level.GetTile(4, 4, 1).ExtraDataId, 0);
    EXPECT_EQ(level.m_ExtraData.count(1), 1u);
    editor.ToggleExtraData(false);
    // Switching off has to clear the owner's id and remove the entry together, or one of them
    // would be left pointing at nothing.
    EXPECT_EQ(unit->ExtraDataId, 0);
    EXPECT_THAT(level.m_ExtraData, IsEmpty());

    editor.m_SelectedCell = vector3i(5, 5, 0);
    editor.ToggleExtraData(true);
    // The unit gave number 1 back above, so the cell receives 1 and not 2.
    EXPECT_EQ(level.GetTile(5, 5, 0).ExtraDataId, 1);
    // The number given back is the smallest free one.
    editor.ToggleExtraData(false);
    editor.ToggleExtraData(true);
    EXPECT_EQ(level.GetTile(5, 5, 0).ExtraDataId, 1);
    EXPECT_EQ(level.m_ExtraData.size(), 1u);
}

// The grid is 20 x 20 x 4, so the last valid cell is (19, 19, 3). The second and third cells lie
// one step past the end in x and in z; the first is the value the editor uses for no selection.
TEST_F(EditPanelTest, ExtradataOutsideTheGridDoesNothing) {
    EditorProbe& editor = Open();
    // Comparing the saved bytes catches a stray change in whatever cell it lands, which checks of
    // single cells would miss.
    const std::string before = SavedBytes(level);
    for (const vector3i cell : {vector3i(-1, -1, -1), vector3i(20, 0, 0), vector3i(0, 0, 4)}) {
        editor.m_SelectedCell = cell;
        editor.ToggleExtraData(true);
        editor.ToggleExtraData(false);
    }
    EXPECT_THAT(level.m_ExtraData, IsEmpty());
    EXPECT_EQ(SavedBytes(level), before);
}

// Leading blanks and a sign are accepted, reading stops at the first character that is not a
// digit, and a text without a number gives 0. So " +12abc" becomes 12, and a lone "-", as it
// stands halfway through typing "-7", becomes 0. Too large a number is held at INT32_MAX. The
// cases share one entry and run in order, so the last "x1" has to replace INT32_MAX with 0.
TEST_F(EditPanelTest, TextsGoIntoTheSelectedCellsEntryAsTheCLibraryReadsNumbers) {
    EditorProbe& editor = Open();
    const struct {
        int32_t id;
        const char* text;
        int32_t tExtraData::*field;
        int32_t value;
    } cases[] = {
        {CGSEdit::kParam1EditId, "-", &tExtraData::Param1, 0},
        {CGSEdit::kParam1EditId, "-7", &tExtraData::Param1, -7},
        {CGSEdit::kParam2EditId, " +12abc", &tExtraData::Param2, 12},
        {CGSEdit::kParam2EditId, "99999999999", &tExtraData::Param2, INT32_MAX},
        {CGSEdit::kParam2EditId, "x1", &tExtraData::Param2, 0},
    };
    editor.m_SelectedCell = vector3i(2, 3, 0);
    // The first id handed out in a level without entries is 1, which the lookup on the next line
    // relies on.
    level.GetTile(2, 3, 0).ExtraDataId = level.NewExtraDataId();
    tExtraData& entry = level.m_ExtraData[1];
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        editor.StoreExtraText(c.id, c.text);
        EXPECT_EQ(entry.*c.field, c.value);
    }
    editor.StoreExtraText(CGSEdit::kTargetXEditId, "1");
    editor.StoreExtraText(CGSEdit::kTargetYEditId, "-2");
    editor.StoreExtraText(CGSEdit::kTargetZEditId, "3");
    // The text field is kept as typed, with its leading blank, and is not read as a number.
    editor.StoreExtraText(CGSEdit::kTextEditId, " 12 x");
    // The size edits and the rest carry no extra data.
    editor.StoreExtraText(CGSEdit::kWidthEditId, "5");
    EXPECT_EQ(entry.TargetPos, vector3i(1, -2, 3));
    EXPECT_EQ(entry.Text, " 12 x");
    // Still the value from the table: the width edit's "5" went into no field of the entry.
    EXPECT_EQ(entry.Param1, -7);
    EXPECT_EQ(entry.Kind, 0);
}

// Covers two ways of having nowhere to write: no selection at all, and a selected cell whose id is
// 0. The level's one entry belongs to (0, 0, 0), so it must keep its defaults, and no second entry
// may be created for the other cell.
TEST_F(EditPanelTest, TextsWithoutAnEntryOrSelectionChangeNothing) {
    EditorProbe& editor = Open();
    level.GetTile(0, 0, 0).ExtraDataId = level.NewExtraDataId();
    for (const vector3i cell : {vector3i(-1, -1, -1), vector3i(1, 0, 0)}) {
        editor.m_SelectedCell = cell;
        editor.StoreExtraText(CGSEdit::kParam1EditId, "5");
        editor.StoreExtraText(CGSEdit::kTextEditId, "T");
    }
    EXPECT_EQ(level.m_ExtraData[1].Param1, 0);
    EXPECT_EQ(level.m_ExtraData[1].Text, "");
    EXPECT_EQ(level.m_ExtraData.size(), 1u);
}

// The edits are read by the same number rules as the extra data, so " +3" gives 3 and "2x" gives
// 2. Cells inside both the old and the new grid keep their contents.
TEST_F(EditPanelTest, ApplySizeResizesToTheEditsNumbers) {
    EditorProbe& editor = Open();
    level.GetTile(1, 1, 0).Floor = 5;
    editor.m_SelectedCell = vector3i(10, 10, 0);
    SetSizeTexts("4", " +3", "2x");
    editor.ApplySize();
    EXPECT_EQ(level.Width(), 4);
    EXPECT_EQ(level.Height(), 3);
    EXPECT_EQ(level.Depth(), 2);
    EXPECT_EQ(level.GetTile(1, 1, 0).Floor, 5);
    EXPECT_EQ(level.GetTile(1, 1, 1), tLevelTile());
    // The selection is not clamped to the smaller grid: (10, 10, 0) is now outside 4 x 3 x 2. Code
    // that uses the selected cell must therefore check it against the grid first.
    EXPECT_EQ(editor.m_SelectedCell, vector3i(10, 10, 0));
}

// Sizes that are too large are refused with a line in the log; zero, negative and empty ones are
// refused silently, an empty text reading as 0. The last case is the size the level already has,
// which changes and logs nothing either.
TEST_F(EditPanelTest, ApplySizeRefusesSizesTheGridRefuses) {
    EditorProbe& editor = Open();
    const std::string before = SavedBytes(level);
    const struct {
        const char* width;
        const char* height;
        const char* depth;
        bool logged;
    } cases[] = {
        {"99999", "99999", "99999", true}, {"4097", "1", "1", true}, {"0", "5", "5", false},
        {"-5", "5", "5", false},           {"", "", "", false},      {"20", "20", "4", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        // Emptied in each round, so that the check below sees only what this ApplySize() wrote.
        log.Clear();
        SetSizeTexts(c.width, c.height, c.depth);
        editor.ApplySize();
        EXPECT_EQ(SavedBytes(level), before);
        EXPECT_EQ(!log.Lines().empty(), c.logged);
    }
    SetSizeTexts("99999", "99999", "99999");
    log.Clear();
    editor.ApplySize();
    EXPECT_THAT(log.Lines(),
                ElementsAre("TileLayer3D::Resize Invalid size 99999 x 99999 x 99999\n"));
}

// Loading a level has to refresh the size edits, otherwise the next ApplySize() would give it the
// size of the level shown before.
TEST_F(EditPanelTest, LoadingShowsTheLevelsSize) {
    EditorProbe& editor = Open();
    EXPECT_EQ(Control(CGSEdit::kWidthEditId)->GetCaption(), "20");
    EXPECT_EQ(Control(CGSEdit::kHeightEditId)->GetCaption(), "20");
    EXPECT_EQ(Control(CGSEdit::kDepthEditId)->GetCaption(), "4");
    // Level 2 has no file: a level without cells.
    Step({kBracket}, {kShift});
    EXPECT_EQ(editor.m_LevelNumber, 2);
    EXPECT_EQ(Control(CGSEdit::kWidthEditId)->GetCaption(), "0");
    EXPECT_EQ(Control(CGSEdit::kDepthEditId)->GetCaption(), "0");
}

// Ids 9 and 10 are the two parameters, 12 to 14 the target's x, y and z, and 11 the text.
// ShowSelectionData() copies the selected cell's entry into them.
TEST_F(EditPanelTest, TheSelectionsEntryFillsTheEditsAndNoneDisablesThem) {
    EditorProbe& editor = Open();
    level.GetTile(3, 3, 0).ExtraDataId = level.NewExtraDataId();
    tExtraData& entry = level.m_ExtraData[1];
    entry.Param1 = 3;
    entry.Param2 = -4;
    entry.TargetPos = vector3i(1, 2, 3);
    entry.Text = "T";
    editor.m_SelectedCell = vector3i(3, 3, 0);
    editor.ShowSelectionData();
    const std::pair<int32_t, const char*> shown[] = {{9, "3"},  {10, "-4"}, {12, "1"},
                                                     {13, "2"}, {14, "3"},  {11, "T"}};
    for (const auto& [id, text] : shown) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(Control(id)->IsEnabled());
        EXPECT_EQ(Control(id)->GetCaption(), text);
    }
    EXPECT_TRUE(CheckBox().IsChecked());
    // Filling the edits must not feed back into the level: there is still one entry, and its
    // values are unchanged.
    EXPECT_EQ(level.m_ExtraData.size(), 1u);
    EXPECT_EQ(entry.Param2, -4);

    // Disabled, with the texts left as they were.
    editor.m_SelectedCell = vector3i(4, 3, 0);
    editor.ShowSelectionData();
    EXPECT_FALSE(CheckBox().IsChecked());
    for (const auto& [id, text] : shown) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(Control(id)->IsEnabled());
        EXPECT_EQ(Control(id)->GetCaption(), text);
    }
}

// The tick creates an entry and enables the edits but does not fill them, so "old" stays in the
// edit. The event's last argument carries the state of the box: 2 gives the cell an entry, 0 takes
// it away and disables the edits again.
TEST_F(EditPanelTest, ATickEnablesTheEditsWithoutRefreshingThem) {
    EditorProbe& editor = Open();
    Control(9)->SetCaption("old");
    editor.m_SelectedCell = vector3i(3, 3, 0);
    editor.ShowSelectionData();
    EXPECT_FALSE(Control(9)->IsEnabled());
    // Through the application, as the check box reports it.
    m_App.ProcessEvent(COutputEvent(OE_ACTIVATED, CGSEdit::kExtraDataBoxId, nullptr, 2));
    EXPECT_EQ(level.GetTile(3, 3, 0).ExtraDataId, 1);
    for (const int32_t id : {9, 10, 11, 12, 13, 14}) {
        EXPECT_TRUE(Control(id)->IsEnabled()) << id;
    }
    EXPECT_EQ(Control(9)->GetCaption(), "old");
    m_App.ProcessEvent(COutputEvent(OE_ACTIVATED, CGSEdit::kExtraDataBoxId, nullptr, 0));
    EXPECT_THAT(level.m_ExtraData, IsEmpty());
    EXPECT_FALSE(Control(14)->IsEnabled());
}

// Sends the events the panel's controls would raise through the application. With two layers added
// to the trace, floors 0, -1, -1 become -1, 0, -1 on the raise and return to 0, -1, -1 on the
// lower, since only an empty layer was pushed out.
TEST_F(EditPanelTest, TheButtonsEventsActOnTheLevel) {
    EditorProbe& editor = Open();
    editor.m_SelectedCell = vector3i(3, 3, 0);
    SetSizeTexts("2", "2", "3");
    m_App.ProcessEvent(COutputEvent(OE_ACTIVATED, CGSEdit::kApplySizeId, nullptr));
    EXPECT_EQ(level.Depth(), 3);
    m_App.ProcessEvent(COutputEvent(OE_ACTIVATED, CGSEdit::kRaiseLevelId, nullptr));
    EXPECT_EQ(FloorsAt(level, 1, 1), (std::vector<int32_t>{-1, 0, -1}));
    m_App.ProcessEvent(COutputEvent(OE_ACTIVATED, CGSEdit::kLowerLevelId, nullptr));
    EXPECT_EQ(FloorsAt(level, 1, 1), (std::vector<int32_t>{0, -1, -1}));
    // Text changes name the edit that changed; the kind list is not tied.
    level.GetTile(3, 3, 0).ExtraDataId = 0;
    editor.m_SelectedCell = vector3i(1, 1, 0);
    level.GetTile(1, 1, 0).ExtraDataId = level.NewExtraDataId();
    CComponent* param = Control(CGSEdit::kParam1EditId);
    // The event names the edit but carries no text of its own, so the caption has to be set before
    // it is sent.
    param->SetCaption("42");
    m_App.ProcessEvent(COutputEvent(OE_TEXT_CHANGED, CGSEdit::kParam1EditId, param));
    m_App.ProcessEvent(COutputEvent(OE_COMBO_SELECTED, CGSEdit::kKindListId, nullptr, 2));
    EXPECT_EQ(level.m_ExtraData[1].Param1, 42);
    EXPECT_EQ(level.m_ExtraData[1].Kind, 0);
}

// While an enabled edit has the focus, keys must not lay floors, place units, move the selection
// or the camera, or change the level or the brush.
TEST_F(EditPanelTest, KeysTypedIntoThePanelLeaveTheLevelAlone) {
    EditorProbe& editor = Open();
    editor.m_SelectedCell = vector3i(2, 2, 0);
    // An edit has to be enabled to hold the keys back. The selected cell has no entry, so the test
    // enables it by hand.
    Control(CGSEdit::kParam1EditId)->Enable(true);
    Gui().SetFocus(Control(CGSEdit::kParam1EditId));
    const vector3 camera = editor.m_Camera.GetPosition();
    Update({2, kSpace, kRight});
    Update({}, {kShift, kUp}, 0.5f);
    Step({kBracket}, {kShift});
    Step({kMinus});
    EXPECT_EQ(level.GetTile(2, 2, 0).Floor, 0);
    EXPECT_THAT(level.m_Units, IsEmpty());
    EXPECT_EQ(editor.m_SelectedCell, vector3i(2, 2, 0));
    EXPECT_EQ(editor.m_LevelNumber, 1);
    EXPECT_EQ(editor.m_BrushType, 1);
    EXPECT_EQ(Xyz(editor.m_Camera.GetPosition()), Xyz(camera));
    // F2 saves whoever has the keys.
    level.GetTile(0, 0, 0).Floor = 9;
    Step({kF2});
    EXPECT_EQ(quarnel::test::ReadFileBytes(LevelFile(1)), SavedBytes(level));

    // With the focus elsewhere the keys are the level's again, and the
    // presses typed before are used up.
    Gui().SetFocus(Control(CGSEdit::kPickScreenId));
    // A frame and a fixed step without new keys: a press saved up during the typing would act
    // here.
    Update({});
    Step({});
    EXPECT_EQ(level.GetTile(2, 2, 0).Floor, 0);
    EXPECT_EQ(editor.m_BrushType, 1);
    // The same key that did nothing in the edit now gives the cell floor 1.
    Update({2});
    EXPECT_EQ(level.GetTile(2, 2, 0).Floor, 1);
}

// Disabling an edit does not have to take the focus from it, as when the box is unticked. If such
// an edit still held the keys, the level would stop answering them.
TEST_F(EditPanelTest, ADisabledFocusHolderGivesTheKeysToTheLevel) {
    EditorProbe& editor = Open();
    editor.m_SelectedCell = vector3i(2, 2, 0);
    CComponent* edit = Control(CGSEdit::kParam1EditId);
    edit->Enable(true);
    Gui().SetFocus(edit);
    edit->Enable(false);
    Update({2});
    EXPECT_EQ(level.GetTile(2, 2, 0).Floor, 1);
    // The displayer is a single shared instance, so the focus is taken off the edit before the
    // test ends.
    Gui().SetFocus(nullptr);
}

// The ray is set by hand and ends in cell (10, 10, 0), so the mouse position alone decides whether
// a move picks. The strip's right edge is exclusive: x = 19 belongs to the panel, x = 20 to the
// level.
TEST_F(EditPanelTest, MovesOverAControlOfTheScreenPickNothing) {
    EditorProbe& editor = Open();
    CComponent* screen = Control(CGSEdit::kPickScreenId);
    editor.m_PickStart = vector3(10.0f, 10.0f, 6.0f);
    editor.m_PickEnd = vector3(10.8f, 10.8f, 0.0f);
    editor.m_SelectedCell = vector3i(3, 3, 0);
    editor.m_HoverCell = vector3i(3, 3, 0);
    // With the select button down a move would select as well as hover, so both cells can show
    // that nothing was picked.
    Input({}, {}, kSelectButton);
    // The pulled-back panel's strip covers (0, 0) to (20, 300) of the screen.
    m_App.ProcessEvent(COutputEvent(OE_MOUSE_MOVE, CGSEdit::kPickScreenId, screen, 19, 299, 1));
    EXPECT_EQ(editor.m_SelectedCell, vector3i(3, 3, 0));
    EXPECT_EQ(editor.m_HoverCell, vector3i(3, 3, 0));
    m_App.ProcessEvent(COutputEvent(OE_MOUSE_MOVE, CGSEdit::kPickScreenId, screen, 20, 10, 1));
    EXPECT_EQ(editor.m_SelectedCell, vector3i(10, 10, 0));
    // A hidden panel hides nothing.
    editor.m_SelectedCell = vector3i(3, 3, 0);
    Control(CGSEdit::kPanelId)->SetVisible(false);
    m_App.ProcessEvent(COutputEvent(OE_MOUSE_MOVE, CGSEdit::kPickScreenId, screen, 10, 10, 1));
    EXPECT_EQ(editor.m_SelectedCell, vector3i(10, 10, 0));
}

// A move without the button only hovers and leaves the edits disabled; the same move with the
// button selects the cell and fills them. The point (400, 10) lies clear of the panel's strip.
TEST_F(EditPanelTest, SelectingACellShowsItsEntry) {
    EditorProbe& editor = Open();
    level.GetTile(10, 10, 0).ExtraDataId = level.NewExtraDataId();
    level.m_ExtraData[1].Param1 = 8;
    editor.m_PickStart = vector3(10.0f, 10.0f, 6.0f);
    editor.m_PickEnd = vector3(10.8f, 10.8f, 0.0f);
    Input({});
    m_App.ProcessEvent(COutputEvent(OE_MOUSE_MOVE, CGSEdit::kPickScreenId, nullptr, 400, 10));
    EXPECT_FALSE(Control(9)->IsEnabled());
    Input({}, {}, kSelectButton);
    m_App.ProcessEvent(COutputEvent(OE_MOUSE_MOVE, CGSEdit::kPickScreenId, nullptr, 400, 10));
    EXPECT_TRUE(Control(9)->IsEnabled());
    EXPECT_EQ(Control(9)->GetCaption(), "8");
    EXPECT_THAT(level.m_ExtraData, Contains(testing::Key(1)));
}

// Whatever moves the selection or changes what lies there, the panel shows
// the entry of the selected cell as it is then.
TEST_F(EditPanelTest, ThePanelFollowsTheSelection) {
    EditorProbe& editor = Open();
    level.GetTile(3, 3, 0).ExtraDataId = level.NewExtraDataId();
    level.m_ExtraData[1].Param1 = 3;
    editor.m_SelectedCell = vector3i(3, 3, 0);
    editor.ShowSelectionData();
    const struct {
        const char* name;
        std::function<void()> change;
        vector3i selected;
        bool shown;
    } steps[] = {
        {"Right", [&] { Update({kRight}); }, {4, 3, 0}, false},
        {"Left", [&] { Update({kLeft}); }, {3, 3, 0}, true},
        {"copied to the right",
         [&] {
             // The copy is taken at (3, 3, 0). In the next update the move has to act before the
             // paste, so that the copy lands in (4, 3, 0).
             Update({kCopy});
             Update({kRight, kPaste});
         },
         {4, 3, 0},
         true},
        {"raised away", [&] { editor.RaiseLevel(); }, {4, 3, 0}, false},
        {"Page Up after it", [&] { Update({kPageUp}); }, {4, 3, 1}, true},
        {"lowered away", [&] { editor.LowerLevel(); }, {4, 3, 1}, false},
        {"Page Down after it", [&] { Update({kPageDown}); }, {4, 3, 0}, true},
        {"cut off",
         [&] {
             // Width 4 leaves x from 0 to 3, which puts the selected (4, 3, 0) outside the grid
             // while (3, 3, 0) keeps its entry.
             SetSizeTexts("4", "20", "4");
             editor.ApplySize();
         },
         {4, 3, 0},
         false},
        {"Left into the grid", [&] { Update({kLeft}); }, {3, 3, 0}, true},
        {"in a new level", [&] { Step({kBracket}, {kShift}); }, {3, 3, 0}, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        EXPECT_EQ(editor.m_SelectedCell, step.selected);
        EXPECT_EQ(CheckBox().IsChecked(), step.shown);
        EXPECT_EQ(Control(CGSEdit::kParam1EditId)->IsEnabled(), step.shown);
        // Disabled edits keep their last text, so the caption says something only while an entry
        // is shown.
        if (step.shown) {
            EXPECT_EQ(Control(CGSEdit::kParam1EditId)->GetCaption(), "3");
        }
    }
}
