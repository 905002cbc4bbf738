// The editor's panel and mouse in the running game: the controls it
// builds, cells picked through the screen, and the keys and clicks that go
// to the panel.

#include "EditorGuiFixture.h"

#include "foundation/MemoryStream.h"
#include "game/CLevel.h"
#include "gui/CGUICheckBox.h"
#include "platform/clipboard.h"
#include "support/FileBytes.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

using namespace editkeys;
using ::testing::Contains;
using ::testing::HasSubstr;

namespace {

// A floor under the first layer from column `first` on.
void FloorFrom(CLevel& level, int first) {
    for (int y = 0; y < level.Height(); ++y) {
        for (int x = first; x < level.Width(); ++x) {
            level.GetTile(x, y, 0).Floor = 0;
        }
    }
}
void FloorLayerZero(CLevel& level) { FloorFrom(level, 0); }
// The columns x < 5, which lie under the panel, have no floor.
void FloorRightOfThePanel(CLevel& level) { FloorFrom(level, 5); }

// The readable form wants a player and a diamond.
constexpr const char* kFlatLevel = "size 20 20 2\n"
                                   "unit player 0 0 1\n"
                                   "unit diamond 1 0 1\n";

// The screen point whose ray from the editor's start camera meets the
// floor of cell (10, 10, 0).
constexpr int32_t kCellTenX = 352;
constexpr int32_t kCellTenY = 272;

struct UnitRecord {
    int32_t type;
    int32_t extraDataId;
    float position[3], target[3], direction[3], up[3];
};
static_assert(sizeof(UnitRecord) == 56);

// The last unit of a level file without extra data, whose empty list's
// count ends the file.
UnitRecord LastUnit(const std::string& bytes) {
    UnitRecord record{};
    constexpr size_t kTail = sizeof record + sizeof(uint32_t);
    if (bytes.size() >= kTail) {
        std::memcpy(&record, bytes.data() + bytes.size() - kTail, sizeof record);
    }
    return record;
}

} // namespace

TEST_F(EditorGuiTest, TheLeftButtonSelectsTheCellUnderTheMouse) {
    WriteLevel(1, kFlatLevel, FloorRightOfThePanel);
    const std::string before = quarnel::test::ReadFileBytes(ProgramFile("data/level1.dat"));
    MoveTo(kCellTenX, kCellTenY);
    Wait(1);
    LeftButton(true);
    Tap(kPageUp);
    Tap(kSpace);
    Tap(kF2);
    Then([&] { EXPECT_EQ(m_Editor->m_SelectedCell, vector3i(10, 10, 1)); });
    // Where no floored cell lies, a press selects the bottom cell there.
    LeftButton(false);
    MoveTo(2, 470);
    Wait(1);
    LeftButton(true);
    Wait(1);
    Then([&] { EXPECT_EQ(m_Editor->m_SelectedCell, vector3i(2, 15, 0)); });
    Run();

    EXPECT_THAT(m_Log, Contains(HasSubstr("Sel. 10,10,1")));
    const std::string after = quarnel::test::ReadFileBytes(ProgramFile("data/level1.dat"));
    ASSERT_EQ(after.size(), before.size() + sizeof(UnitRecord));
    const UnitRecord unit = LastUnit(after);
    EXPECT_EQ(unit.type, 1);
    EXPECT_EQ(unit.extraDataId, 0);
    const struct {
        const float* actual;
        std::array<float, 3> expected;
    } vectors[] = {{unit.position, {10.5f, 10.5f, 0.0f}},
                   {unit.target, {10.5f, 10.5f, 1.0f}},
                   {unit.direction, {0.0f, 0.0f, 1.0f}},
                   {unit.up, {0.0f, 1.0f, 0.0f}}};
    for (const auto& v : vectors) {
        EXPECT_EQ((std::array<float, 3>{v.actual[0], v.actual[1], v.actual[2]}), v.expected);
    }
}

// A control's ID and place in its parent.
struct Placed {
    int32_t id;
    int32_t x, y, width, height;
    bool operator==(const Placed&) const = default;
};

void PrintTo(const Placed& p, std::ostream* out) {
    *out << p.id << " at " << p.x << "," << p.y << " " << p.width << "x" << p.height;
}

Placed PlaceOf(const CComponent& control) {
    return {control.GetID(), control.GetPosition().x, control.GetPosition().y, control.GetWidth(),
            control.GetHeight()};
}

TEST_F(EditorGuiTest, ThePanelWaitsAtTheLeftEdgeWithTheLevelsSize) {
    WriteLevel(1, kFlatLevel);
    // In the order they were added.
    const std::vector<Placed> panelChildren = {
        {0, 0, 0, 60, 20},     {0, 0, 20, 60, 20},      {0, 0, 40, 60, 20},
        {2, 60, 0, 120, 20},   {3, 60, 20, 120, 20},    {4, 60, 40, 120, 20},
        {5, 0, 60, 120, 20},   {6, 0, 80, 120, 20},     {7, 0, 100, 120, 20},
        {15, 0, 140, 120, 20}, {17, 120, 140, 120, 20}, {0, 0, 160, 60, 20},
        {9, 60, 160, 120, 20}, {0, 0, 180, 60, 20},     {10, 60, 180, 120, 20},
        {0, 0, 200, 60, 20},   {11, 60, 200, 120, 20},  {12, 0, 220, 75, 20},
        {13, 80, 220, 75, 20}, {14, 160, 220, 75, 20},
    };
    std::vector<Placed> screens;
    std::vector<Placed> panels;
    std::vector<Placed> children;
    std::string caption;
    std::vector<std::string> sizes;
    std::vector<bool> enabled;
    bool checked = true;
    size_t afterEscape = 1;
    // Before the GUI has run once.
    Then([&] {
        for (const CComponent* screen : Gui().GetChildren()) {
            screens.push_back(PlaceOf(*screen));
            for (const CComponent* panel : screen->GetChildren()) {
                panels.push_back(PlaceOf(*panel));
                for (const CComponent* child : panel->GetChildren()) {
                    children.push_back(PlaceOf(*child));
                }
            }
        }
        caption = Control(CGSEdit::kPanelId)->GetCaption();
        for (const int32_t id : {2, 3, 4}) {
            sizes.push_back(Control(id)->GetCaption());
        }
        for (const int32_t id : {9, 10, 11, 12, 13, 14, 2, 3, 4}) {
            enabled.push_back(Control(id)->IsEnabled());
        }
        checked = dynamic_cast<CGUICheckBox&>(*Control(CGSEdit::kExtraDataBoxId)).IsChecked();
    });
    Tap(kEscape);
    Then([&] { afterEscape = Gui().GetChildren().size(); });
    Run();
    EXPECT_EQ(screens, (std::vector<Placed>{{16, 0, 0, 640, 480}}));
    EXPECT_EQ(panels, (std::vector<Placed>{{1, -260, 0, 280, 300}}));
    EXPECT_EQ(children, panelChildren);
    EXPECT_EQ(caption, "Level");
    EXPECT_EQ(sizes, (std::vector<std::string>{"20", "20", "2"}));
    EXPECT_EQ(enabled,
              (std::vector<bool>{false, false, false, false, false, false, true, true, true}));
    EXPECT_FALSE(checked);
    EXPECT_EQ(afterEscape, m_MenuComponents);
}

TEST_F(EditorGuiTest, AClickOnTheCheckBoxKeepsTheSelectionAndTicksIt) {
    WriteLevel(1, kFlatLevel, FloorLayerZero);
    MoveTo(kCellTenX, kCellTenY);
    Wait(1);
    Click();
    PullPanelOut();
    MoveTo([] { return RightPartOf(CGSEdit::kExtraDataBoxId, 60); });
    vector3i behind;
    Then([&] { behind = m_Editor->m_HoverCell; });
    Click();
    Wait(1);
    Then([&] {
        EXPECT_EQ(m_Editor->m_SelectedCell, vector3i(10, 10, 0));
        EXPECT_EQ(m_Data.m_Level.GetTile(10, 10, 0).ExtraDataId, 1);
        EXPECT_EQ(m_Data.m_Level.m_ExtraData.size(), 1u);
        EXPECT_TRUE(dynamic_cast<CGUICheckBox&>(*Control(CGSEdit::kExtraDataBoxId)).IsChecked());
    });
    Run();
    // The mouse stood over floored cells: the hover stayed on the one
    // selected.
    EXPECT_EQ(behind, vector3i(10, 10, 0));
}

TEST_F(EditorGuiTest, RaiseLevelByClickAndBySpaceOnTheFocusedButton) {
    WriteLevel(1, kFlatLevel, FloorLayerZero);
    const auto floors = [this] {
        CLevel& level = m_Data.m_Level;
        return std::vector<int32_t>{level.GetTile(12, 12, 0).Floor, level.GetTile(12, 12, 1).Floor};
    };
    MoveTo(kCellTenX, kCellTenY);
    Wait(1);
    Click();
    PullPanelOut();
    MoveTo([] { return RightPartOf(CGSEdit::kRaiseLevelId); });
    Click();
    Then([&] { EXPECT_EQ(floors(), (std::vector<int32_t>{-1, 0})); });
    // Space presses the button that has the focus and places no unit.
    Tap(kSpace);
    Then([&] {
        EXPECT_EQ(floors(), (std::vector<int32_t>{-1, -1}));
        EXPECT_EQ(m_Data.m_Level.m_Units.size(), 2u);
        EXPECT_EQ(m_Editor->m_SelectedCell, vector3i(10, 10, 0));
    });
    Run();
}

namespace {

constexpr int kBackspace = 14;
constexpr int kKeyOne = 2;
constexpr int kKeyThree = 4;
constexpr int kKeySeven = 8;
constexpr int kKeyZero = 11;

// Level 1 with an entry for cell (10, 10, 0).
void EntryOnCellTen(CLevel& level) {
    FloorLayerZero(level);
    level.GetTile(10, 10, 0).ExtraDataId = level.NewExtraDataId();
}

} // namespace

class EditorTypingTest : public EditorGuiTest {
protected:
    EditorTypingTest() { WriteLevel(1, kFlatLevel, EntryOnCellTen); }

    tExtraData& Entry() { return m_Data.m_Level.m_ExtraData[1]; }
    tLevelTile& CellTen() { return m_Data.m_Level.GetTile(10, 10, 0); }

    // Cell (10, 10, 0) selected, the panel out and the edit emptied with
    // the focus in it.
    void SelectAndEmpty(int32_t edit) {
        MoveTo(kCellTenX, kCellTenY);
        Wait(1);
        Click();
        PullPanelOut();
        ClickInto(edit);
        Tap(kBackspace);
    }
    // Right of the edit's text, where the caret goes.
    void ClickInto(int32_t edit) {
        MoveTo([edit] { return RightPartOf(edit); });
        Click();
    }
    // One digit each typed over the width, height and depth, then Apply
    // Size pressed.
    void ApplySize(const std::string& digits) {
        const int32_t edits[] = {CGSEdit::kWidthEditId, CGSEdit::kHeightEditId,
                                 CGSEdit::kDepthEditId};
        for (size_t i = 0; i < std::size(edits); ++i) {
            const char digit = digits.at(i);
            ClickInto(edits[i]);
            Tap(kBackspace);
            // The main row's keys: 1 to 9, then 0.
            Tap(digit == '0' ? kKeyZero : kKeyOne + (digit - '1'), std::string(1, digit));
        }
        MoveTo([] { return RightPartOf(CGSEdit::kApplySizeId); });
        Click();
    }
    // Back on the level, right of the panel: cell (12, 10, 0).
    void ClickOnTheLevel() {
        MoveTo(420, kCellTenY);
        Wait(1);
        Click();
    }
};

TEST_F(EditorTypingTest, EachKeystrokeInAParameterEditChangesTheEntry) {
    SelectAndEmpty(CGSEdit::kParam1EditId);
    Then([&] { Entry().Param1 = 5; });
    Tap(kMinus, "-");
    Then([&] { EXPECT_EQ(Entry().Param1, 0); });
    Tap(kKeySeven, "7");
    Then([&] {
        EXPECT_EQ(Entry().Param1, -7);
        EXPECT_EQ(Control(CGSEdit::kParam1EditId)->GetCaption(), "-7");
        // Neither the brush nor the third wall moved.
        EXPECT_EQ(m_Editor->m_BrushType, 1);
        EXPECT_EQ(CellTen().WallPlusY, -1);
    });
    Tap(kBackspace);
    Tap(kBackspace);
    Tap(kKeyOne, "1");
    Tap(kKeyThree, "3");
    Then([&] {
        EXPECT_EQ(Entry().Param1, 13);
        EXPECT_EQ(CellTen().Floor, 0);
        EXPECT_EQ(CellTen().WallMinusY, -1);
    });
    Run();
}

TEST_F(EditorTypingTest, TheTextEditTakesShiftedKeysWithoutSwitchingTheLevel) {
    SelectAndEmpty(CGSEdit::kTextEditId);
    HoldKeys({kShift});
    Tap(kBracket, "}", {kShift});
    Tap(kSpace, " ");
    Wait(2);
    Then([&] {
        EXPECT_EQ(m_Editor->m_LevelNumber, 1);
        EXPECT_EQ(m_Editor->m_BrushType, 1);
        EXPECT_EQ(Entry().Text, "} ");
        EXPECT_EQ(m_Data.m_Level.m_Units.size(), 2u);
    });
    Run();
}

TEST_F(EditorTypingTest, AClickOnTheLevelGivesTheKeysBack) {
    SelectAndEmpty(CGSEdit::kParam1EditId);
    Tap(kMinus, "-");
    ClickOnTheLevel();
    Then([&] { EXPECT_EQ(m_Editor->m_SelectedCell, vector3i(12, 10, 0)); });
    Tap(kKeyOne);
    Tap(kPageUp);
    Tap(kSpace);
    Then([&] {
        CLevel& level = m_Data.m_Level;
        EXPECT_EQ(level.GetTile(12, 10, 0).Floor, 1);
        EXPECT_EQ(CellTen().Floor, 0);
        // The brush stayed the player.
        ASSERT_EQ(level.m_Units.size(), 3u);
        EXPECT_EQ(level.m_Units.back()->m_Type, 1);
        EXPECT_EQ(level.m_Units.back()->m_Tile, vector3i(12, 10, 1));
    });
    Run();
}

TEST_F(EditorTypingTest, ANewLevelIsSizedInThePanelAndSaved) {
    RemoveFile("data/level2.dat");
    std::vector<std::string> sizes;
    HoldKeys({kShift});
    Tap(kBracket, "", {kShift});
    Then([&] {
        EXPECT_EQ(m_Editor->m_LevelNumber, 2);
        for (const int32_t id : {2, 3, 4}) {
            sizes.push_back(Control(id)->GetCaption());
        }
    });
    PullPanelOut();
    ApplySize("432");
    Tap(kF2);
    Run();
    EXPECT_EQ(sizes, (std::vector<std::string>{"0", "0", "0"}));
    const std::string saved = quarnel::test::ReadFileBytes(ProgramFile("data/level2.dat"));
    RemoveFile("data/level2.dat");
    CLevel expected;
    expected.Create(4, 3, 2, "");
    EXPECT_EQ(saved.size(), 600u);
    EXPECT_EQ(saved, SavedBytes(expected));
}

TEST_F(EditorGuiTest, TabPassesOverTheDisabledEditsAndEscapeLeavesAnOpenList) {
    WriteLevel(1, kFlatLevel);
    std::vector<bool> inKindList;
    int32_t afterKinds = 0;
    PullPanelOut();
    MoveTo([] { return RightPartOf(CGSEdit::kExtraDataBoxId, 60); });
    Click();
    Tap(15);
    Then([&] {
        const CComponent* focus = Gui().GetFocus();
        inKindList.push_back(focus != nullptr && focus->IsChildOf(Control(CGSEdit::kKindListId)));
    });
    Tap(15);
    Then([&] { afterKinds = Gui().GetFocus() != nullptr ? Gui().GetFocus()->GetID() : -1; });
    // The list opens under the kind list as a child of the manager.
    MoveTo([] { return RightPartOf(CGSEdit::kKindListId, 3); });
    size_t open = 0;
    Click();
    Then([&] { open = Gui().GetChildren().size(); });
    Tap(kEscape);
    size_t afterEscape = 0;
    Then([&] { afterEscape = Gui().GetChildren().size(); });
    Run();
    EXPECT_EQ(inKindList, std::vector<bool>{true});
    EXPECT_EQ(afterKinds, CGSEdit::kWidthEditId);
    EXPECT_EQ(open, 2u);
    EXPECT_EQ(afterEscape, m_MenuComponents);
}

TEST_F(EditorTypingTest, PastedTextIsReadAsTheCLibraryReadsNumbers) {
    constexpr int kControl = 29;
    SelectAndEmpty(CGSEdit::kParam2EditId);
    Then([] { ASSERT_TRUE(plat::SetClipboardTextLatin1(" +12abc")); });
    HoldKeys({kControl});
    Tap(kPaste, "", {kControl});
    Then([&] {
        EXPECT_EQ(Entry().Param2, 12);
        // The editor's own paste did not empty the cell.
        EXPECT_EQ(CellTen().Floor, 0);
    });
    Run();
}

// A level number without a file, sized in the panel: a click on its bottom
// layer selects a cell there, and 1 gives it the level's first floor.
TEST_F(EditorTypingTest, ANewLevelGetsItsFirstFloorWithAClickAndOne) {
    RemoveFile("data/level9.dat");
    HoldKeys({kShift});
    for (int i = 0; i < 8; ++i) {
        Tap(kBracket, "", {kShift});
    }
    PullPanelOut();
    ApplySize("512");
    // The camera over the middle of the new grid, right of the panel.
    Then([&] {
        EXPECT_EQ(m_Editor->m_LevelNumber, 9);
        m_Editor->m_Camera.Set(vector3(2.5f, 0.5f, 6.0f), vector3(2.5f, 0.5f, 0.0f),
                               vector3(0.0f, -1.0f, 0.0f));
    });
    MoveTo(320, 240);
    Wait(1);
    Click();
    Tap(kKeyOne);
    Then([&] {
        EXPECT_EQ(m_Editor->m_SelectedCell, vector3i(2, 0, 0));
        EXPECT_EQ(m_Data.m_Level.GetTile(2, 0, 0).Floor, 0);
    });
    // Right of the grid's last column.
    MoveTo(600, 240);
    Wait(1);
    Click();
    Wait(1);
    Then([&] { EXPECT_EQ(m_Editor->m_SelectedCell, vector3i(-1, -1, -1)); });
    Run();
    EXPECT_EQ((std::array{m_Data.m_Level.Width(), m_Data.m_Level.Height(), m_Data.m_Level.Depth()}),
              (std::array{5, 1, 2}));
}

// After the arrows have moved the selection, the panel shows the cell they
// moved to, and what is typed there goes into that cell's entry.
TEST_F(EditorTypingTest, ThePanelFollowsTheArrowsAndItsTypingIsSaved) {
    WriteLevel(1,
               "size 20 20 2\n"
               "unit player 0 0 1\n"
               "unit diamond 1 0 1\n"
               "text 10 10 0 \"hint\"\n",
               FloorLayerZero);
    const auto checked = [] {
        return dynamic_cast<CGUICheckBox&>(*Control(CGSEdit::kExtraDataBoxId)).IsChecked();
    };
    MoveTo(kCellTenX, kCellTenY);
    Wait(1);
    Click();
    Then([&] {
        EXPECT_TRUE(checked());
        EXPECT_EQ(Control(CGSEdit::kTextEditId)->GetCaption(), "hint");
    });
    Tap(kRight);
    Then([&] {
        EXPECT_EQ(m_Editor->m_SelectedCell, vector3i(11, 10, 0));
        EXPECT_FALSE(checked());
        EXPECT_FALSE(Control(CGSEdit::kTextEditId)->IsEnabled());
    });
    PullPanelOut();
    MoveTo([] { return RightPartOf(CGSEdit::kExtraDataBoxId, 60); });
    Click();
    // A tick leaves the texts as they were.
    ClickInto(CGSEdit::kTextEditId);
    for (int i = 0; i < 4; ++i) {
        Tap(kBackspace);
    }
    Tap(49, "n");
    Tap(18, "e");
    Tap(17, "w");
    Tap(kF2);
    Run();
    const std::string saved = quarnel::test::ReadFileBytes(ProgramFile("data/level1.dat"));
    CLevel level;
    VQ::IO::MemoryStream stream(saved.data(), static_cast<uint32_t>(saved.size()), 1);
    ASSERT_TRUE(level.Load(stream));
    const tExtraData* hint = level.ExtraDataAt(10, 10, 0);
    const tExtraData* typed = level.ExtraDataAt(11, 10, 0);
    ASSERT_NE(hint, nullptr);
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(hint->Text, "hint");
    EXPECT_EQ(typed->Text, "new");
    EXPECT_EQ(level.m_ExtraData.size(), 2u);
}

namespace {

// A box on the screen, right and bottom outside it.
struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool Meets(const Box& other) const {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
    Box Within(const Box& clip) const {
        return {std::max(left, clip.left), std::max(top, clip.top), std::min(right, clip.right),
                std::min(bottom, clip.bottom)};
    }
    bool Empty() const { return left >= right || top >= bottom; }
};

void PrintTo(const Box& b, std::ostream* out) {
    *out << "(" << b.left << ", " << b.top << ")-(" << b.right << ", " << b.bottom << ")";
}

// The arguments of a recorded call "Name(a, b, ...)"; the text of a
// DrawText, which may hold ", " itself, comes whole as the fourth.
std::vector<std::string> Arguments(const std::string& call) {
    const size_t open = call.find('(');
    std::string inside = call.substr(open + 1, call.size() - open - 2);
    std::vector<std::string> arguments;
    for (size_t comma; (comma = inside.find(", ")) != std::string::npos;) {
        arguments.push_back(inside.substr(0, comma));
        inside.erase(0, comma + 2);
    }
    arguments.push_back(inside);
    if (call.rfind("DrawText(", 0) == 0 && arguments.size() > 6) {
        const size_t last = arguments.size() - 2;
        for (size_t i = 4; i < last; ++i) {
            arguments[3] += ", " + arguments[i];
        }
        arguments.erase(arguments.begin() + 4, arguments.begin() + static_cast<long>(last));
    }
    return arguments;
}

int Number(const std::string& text) { return std::atoi(text.c_str()); }

// What one frame draws: the editor's three status lines, and every pixel
// the GUI covers after them, each call cut to the viewport it was drawn in.
struct DrawnFrame {
    std::vector<Box> statusLines;
    std::vector<Box> gui;
    // Drawing calls of the GUI that the reading does not know.
    std::vector<std::string> unknown;
};

bool IsStatusLine(const std::string& text) {
    return text.rfind("Hit ", 0) == 0 || text.rfind("Sel. ", 0) == 0 ||
           (text.rfind("Level ", 0) == 0 && text.size() > 6 && std::isdigit(text[6]) != 0);
}

DrawnFrame ReadFrame(const std::vector<std::string>& calls, const Brakko::BFont& font) {
    DrawnFrame frame;
    Box viewport{0, 0, 640, 480};
    for (const std::string& call : calls) {
        const std::vector<std::string> a = Arguments(call);
        Box drawn;
        if (call.rfind("SetViewport(", 0) == 0) {
            std::istringstream numbers(a[0].substr(1));
            int x = 0, y = 0, width = 0, height = 0;
            numbers >> x >> y >> width >> height;
            viewport = {x, y, x + width, y + height};
            continue;
        }
        if (call.rfind("DrawText(", 0) == 0) {
            drawn = {Number(a[1]), Number(a[2]), Number(a[1]) + font.TextWidth(a[3].c_str()),
                     Number(a[2]) + font.TextHeight(nullptr)};
            if (IsStatusLine(a[3])) {
                frame.statusLines.push_back(drawn);
                continue;
            }
        } else if (call.rfind("FillRect(", 0) == 0 || call.rfind("DrawTexturedRect(", 0) == 0) {
            drawn = {Number(a[0]), Number(a[1]), Number(a[0]) + Number(a[2]),
                     Number(a[1]) + Number(a[3])};
        } else {
            if (frame.statusLines.size() == 3 &&
                (call.rfind("Draw", 0) == 0 || call.rfind("Fill", 0) == 0)) {
                frame.unknown.push_back(call);
            }
            continue;
        }
        // Only what comes after the status lines is the GUI's.
        if (frame.statusLines.size() == 3 && !drawn.Within(viewport).Empty()) {
            frame.gui.push_back(drawn.Within(viewport));
        }
    }
    return frame;
}

} // namespace

// The editor's "Hit", "Level" and "Sel." lines stand where neither the
// panel's strip nor the panel slid out draws a pixel, and apart from each
// other: the lines the README sends the designer to are there to read.
TEST_F(EditorGuiTest, TheStatusLinesLieWhereThePanelNeverDraws) {
    WriteLevel(1, kFlatLevel);
    struct Seen {
        const char* name;
        size_t from = 0;
        std::vector<std::string> calls;
    };
    Seen in{"panel in", 0, {}};
    Seen out{"panel out", 0, {}};
    // One frame's calls: from a check to the next one a frame later.
    const auto record = [this](Seen& seen) {
        Then([this, &seen] { seen.from = m_Log.size(); });
        Wait(1);
        Then([this, &seen] { seen.calls.assign(m_Log.begin() + seen.from, m_Log.end()); });
    };
    MoveTo(400, 400);
    Wait(kPanelFrames);
    record(in);
    PullPanelOut();
    record(out);
    Run();

    for (const Seen* seen : {&in, &out}) {
        SCOPED_TRACE(seen->name);
        ASSERT_NE(m_Data.m_pGuiFont, nullptr);
        const DrawnFrame frame = ReadFrame(seen->calls, *m_Data.m_pGuiFont);
        EXPECT_EQ(frame.unknown, std::vector<std::string>{});
        ASSERT_EQ(frame.statusLines.size(), 3u);
        ASSERT_FALSE(frame.gui.empty());
        for (const Box& line : frame.statusLines) {
            for (const Box& other : frame.statusLines) {
                EXPECT_TRUE(&line == &other || !line.Meets(other)) << testing::PrintToString(line);
            }
            for (const Box& pixels : frame.gui) {
                EXPECT_FALSE(line.Meets(pixels))
                    << testing::PrintToString(line) << " under " << testing::PrintToString(pixels);
            }
        }
    }
}
