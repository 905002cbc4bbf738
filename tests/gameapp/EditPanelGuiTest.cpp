// The editor's panel and mouse in the running game: the controls it
// builds, cells picked through the screen, and the keys and clicks that go
// to the panel.

#include "EditorGuiFixture.h"

#include "gui/CGUICheckBox.h"
#include "support/FileBytes.h"

#include <gmock/gmock.h>

#include <cstring>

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
    // Where no floored cell lies, a press clears the selection.
    LeftButton(false);
    MoveTo(2, 470);
    Wait(1);
    LeftButton(true);
    Wait(1);
    Then([&] { EXPECT_EQ(m_Editor->m_SelectedCell, vector3i(-1, -1, -1)); });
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

TEST_F(EditorGuiTest, ThePanelWaitsAtTheLeftEdgeWithTheLevelsSize) {
    WriteLevel(1, quarnel::test::kSmallLevel);
    struct Placed {
        int32_t id;
        int32_t parent;
        int32_t x, y, width, height;
        bool operator==(const Placed&) const = default;
    };
    const std::vector<Placed> table = {
        {16, 0, 0, 0, 640, 480}, {1, 16, -260, 0, 280, 300}, {5, 1, 0, 60, 120, 20},
        {6, 1, 0, 80, 120, 20},  {7, 1, 0, 100, 120, 20},    {15, 1, 0, 140, 120, 20},
    };
    std::vector<Placed> placed;
    std::string caption;
    bool checked = true;
    size_t afterEscape = 1;
    // Before the GUI has run once.
    Then([&] {
        for (const Placed& row : table) {
            const CComponent* control = Control(row.id);
            ASSERT_NE(control, nullptr) << row.id;
            const CComponent* parent = control->GetParentComponent();
            placed.push_back({row.id, parent != nullptr ? parent->GetID() : 0,
                              control->GetPosition().x, control->GetPosition().y,
                              control->GetWidth(), control->GetHeight()});
        }
        caption = Control(CGSEdit::kPanelId)->GetCaption();
        checked = dynamic_cast<CGUICheckBox&>(*Control(CGSEdit::kExtraDataBoxId)).IsChecked();
    });
    Tap(kEscape);
    Then([&] { afterEscape = Gui().GetChildren().size(); });
    Run();
    EXPECT_EQ(placed, table);
    EXPECT_EQ(caption, "Level");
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
