/*
 * Opens, uses, copies and destroys combo boxes made of an edit, a button and a list. While closed,
 * the list has no parent and the combo box answers for it; opening makes it a child of the manager
 * placed under the edit, and a choice, the focus leaving or CloseUp closes it again. The tests of
 * the template use a list that counts its own lives, which shows whether each way of destruction
 * takes it along. Those of the drawn class add the sizes, fonts and icons it gives its parts.
 */
#include "GuiFixture.h"
#include "gui/CAbstractComboBox.h"
#include "gui/CGUIButton.h"
#include "gui/CGUIComboBox.h"
#include "gui/CGUIEdit.h"
#include "gui/CGUIListBox.h"

#include "math3d/BTexture.h"

#include <gmock/gmock.h>

#include <memory>

namespace quarnel::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A drawn list that counts its copies and destructions.
class CountedList : public CGUIListBox {
public:
    CountedList(int32_t x, int32_t y, int32_t w, int32_t h, int32_t id, uint32_t style)
        : CGUIListBox(x, y, w, h, id, style) {
        ++s_Alive;
    }
    // A copy does not run the constructor above, so it has to be counted here as well.
    CountedList(const CountedList& other) : CGUIListBox(other) { ++s_Alive; }
    ~CountedList() override {
        ++s_Deaths;
        --s_Alive;
    }
    static int s_Deaths;
    // A running balance that the fixture does not reset, unlike the deaths: a list left behind by
    // one test would show in a later one.
    static int s_Alive;
};
int CountedList::s_Deaths = 0;
int CountedList::s_Alive = 0;

using ComboBox = CAbstractComboBox<CGUIComponent, CGUIEdit, CGUIButton, CountedList>;

class ComboBoxTest : public GuiTest {
protected:
    ComboBoxTest() {
        Manager().SetScreenSize(640, 480);
        m_pPanel = Add(0, 0, 640, 480, 1);
        m_pPanel->SetSize(640, 480);
        CountedList::s_Deaths = 0;
    }

    // A combo box at (10, 10) of 120 x 20 with rows of 20 pixels, each
    // item's data ten times its index.
    ComboBox* Combo(int32_t count) {
        auto* combo = new ComboBox(10, 10, 120, 20, 0, 17);
        m_pPanel->AddChild(combo);
        combo->SetSize(120, 20);
        combo->GetList()->SetItemSize(20, 0);
        for (int32_t i = 0; i < count; ++i) {
            combo->AddString("item" + std::to_string(i), 10 * i);
        }
        m_Output.events.clear();
        return combo;
    }

    // A choice leaves the combo box unarmed until the mouse moves with the
    // button up.
    static void Open(ComboBox* combo) {
        combo->ProcessEvent(At(CE_MOUSE_MOVE, 5, 5, 0));
        combo->DropDown();
    }

    void Move(int32_t x, int32_t y, int32_t buttons) {
        Manager().ProcessEvent(At(CE_MOUSE_MOVE, x, y, buttons));
    }
    // Moves there and presses, but does not release. A test that needs the release follows with
    // Move(x, y, 0).
    void Click(int32_t x, int32_t y) {
        Move(x, y, 0);
        Move(x, y, 1);
    }

    ProbeComponent* m_pPanel = nullptr;
};

// The button opens the list on the release, not on the press. The list hangs at y = 10 + 20 = 30
// and is 4 * 20 = 80 high. Its parent is the manager, yet IsChildOf still counts it under the
// combo box.
TEST_F(ComboBoxTest, TheButtonOpensTheListUnderTheEditWithTheFocus) {
    ComboBox* combo = Combo(4);
    Click(125, 15);
    EXPECT_FALSE(combo->IsOpen());
    Move(125, 15, 0);
    ASSERT_TRUE(combo->IsOpen());
    CountedList* list = combo->GetList();
    EXPECT_EQ(list->GetParent(), &Manager());
    EXPECT_TRUE(list->IsChildOf(combo));
    EXPECT_TRUE(list->IsVisible());
    EXPECT_EQ(list->GetPosition().x, 10);
    EXPECT_EQ(list->GetPosition().y, 30);
    Rect client;
    list->GetClientRect(client);
    EXPECT_EQ(client.Width(), 120);
    EXPECT_EQ(client.Height(), 80);
    EXPECT_EQ(Manager().GetFocus(), list);
}

// From y = 30 to the screen's end at 330 there are 300 pixels, room for 15 of the 40 rows.
TEST_F(ComboBoxTest, AListLongerThanTheRoomBelowShowsTheWholeRowsThatFit) {
    Manager().SetScreenSize(640, 330);
    ComboBox* combo = Combo(40);
    combo->DropDown();
    Rect client;
    combo->GetList()->GetClientRect(client);
    EXPECT_EQ(client.Height(), 300);
    EXPECT_EQ(combo->GetList()->GetVisibleRows(), 15);
}

// The choice falls on the press: (56 - 30) / 20 = 1.3, so it is row 1 with data 10. The list loses
// its parent and the focus goes to the combo box. Further presses are ignored until the mouse has
// moved with the button up.
TEST_F(ComboBoxTest, AChoiceClosesTheListAndTheSamePressCannotReopenIt) {
    ComboBox* combo = Combo(4);
    Click(125, 15);
    Move(125, 15, 0);
    ASSERT_TRUE(combo->IsOpen());
    m_Output.events.clear();
    Click(20, 56);

    EXPECT_FALSE(combo->IsOpen());
    EXPECT_EQ(combo->GetList()->GetParent(), nullptr);
    EXPECT_EQ(combo->GetEdit()->GetCaption(), "item1");
    EXPECT_EQ(Manager().GetFocus(), combo);
    EXPECT_EQ(m_Output.OfType(OE_LIST_SELECTED).size(), 1u);
    ASSERT_FALSE(m_Output.OfType(OE_COMBO_SELECTED).empty());
    EXPECT_EQ(m_Output.OfType(OE_COMBO_SELECTED).front().param1, 1);
    EXPECT_EQ(m_Output.OfType(OE_COMBO_SELECTED).front().param2, 10);
    EXPECT_EQ(m_Output.OfType(OE_COMBO_SELECTED).front().componentId, 17);

    combo->ProcessEvent(At(CE_LBUTTON_DOWN, 5, 5, 1));
    EXPECT_FALSE(combo->IsOpen());
    Move(20, 15, 0);
    Click(20, 15);
    EXPECT_TRUE(combo->IsOpen());
}

// The component under the mouse hears of it at once, with the mask held.
TEST_F(ComboBoxTest, ClosingMovesTheMouseAgainOverWhatTheListCovered) {
    VQ::IEnvironment* environment = VQ::GetEnvironment();
    InputControl control;
    ScriptedInput input(control);
    ASSERT_TRUE(input.Init(environment, nullptr));
    environment->SetService("Input", &input);
    ComboBox* combo = Combo(4);
    auto* below = new ProbeComponent(10, 50, 50, 20, 3);
    m_pPanel->AddChild(below);
    const std::pair<Point, uint32_t> frames[] = {
        {Point(125, 15), 0}, {Point(125, 15), 1}, {Point(125, 15), 0},
        {Point(20, 56), 0},  {Point(20, 56), 1},
    };
    for (const auto& [mouse, buttons] : frames) {
        // Cleared before each frame, so only the events of the last one, the choice, are left to
        // look at.
        below->received.clear();
        InputFrame& frame = control.script[control.updates + 1];
        frame.mouse = mouse;
        frame.buttons = buttons;
        input.Update(0.05f);
    }
    EXPECT_FALSE(combo->IsOpen());
    std::vector<int32_t> moveButtons;
    for (const CComponentEvent& event : below->received) {
        if (event.type == CE_MOUSE_MOVE) {
            moveButtons.push_back(event.buttons);
        }
    }
    EXPECT_THAT(moveButtons, ElementsAre(1, 1));
    // The input is a local, so the environment has to let go of it before it is destroyed.
    environment->RemoveService("Input");
}

// A new index is reported twice, the same index again only once. Setting 2 again and then -1
// therefore gives 1 + 2 = 3 reports, and -1 also empties the edit.
TEST_F(ComboBoxTest, SetCurSelWithANewIndexIsReportedTwiceAndTheListIsNotHeard) {
    ComboBox* combo = Combo(4);
    combo->SetCurSel(2);
    const std::vector<COutputEvent> selected = m_Output.OfType(OE_COMBO_SELECTED);
    ASSERT_EQ(selected.size(), 2u);
    for (const COutputEvent& event : selected) {
        EXPECT_EQ(event.param1, 2);
        EXPECT_EQ(event.param2, 20);
    }
    EXPECT_THAT(m_Output.OfType(OE_LIST_SELECTED), IsEmpty());
    EXPECT_EQ(combo->GetSelectedString(), "item2");

    m_Output.events.clear();
    combo->SetCurSel(2);
    combo->SetCurSel(-1);
    EXPECT_EQ(m_Output.OfType(OE_COMBO_SELECTED).size(), 3u);
    EXPECT_EQ(combo->GetEdit()->GetCaption(), "");
}

// A step moves the selection by one row and stops at 0 and at 3. With nothing selected (-1) the
// wheel does nothing in either direction, and a step without a change is not reported.
TEST_F(ComboBoxTest, TheWheelStepsThroughTheItemsWithinTheirEnds) {
    struct Case {
        int32_t selected;
        int32_t step;
        int32_t after;
    };
    const Case cases[] = {{-1, 1, -1}, {-1, -1, -1}, {0, -1, 0}, {0, 1, 1}, {3, 1, 3}, {3, -1, 2}};
    ComboBox* combo = Combo(4);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.selected << " by " << c.step);
        combo->SetCurSel(c.selected);
        m_Output.events.clear();
        CComponentEvent wheel = At(CE_MOUSE_WHEEL, 5, 5);
        wheel.value = c.step;
        combo->ProcessEvent(wheel);
        EXPECT_EQ(combo->GetCurSel(), c.after);
        EXPECT_EQ(m_Output.OfType(OE_COMBO_SELECTED).empty(), c.selected == c.after);
    }
}

TEST_F(ComboBoxTest, ResetContentEmptiesTheListAndTheEditSilently) {
    ComboBox* combo = Combo(4);
    combo->SetCurSel(1);
    m_Output.events.clear();
    combo->ResetContent();
    EXPECT_EQ(combo->GetList()->GetCount(), 0);
    EXPECT_EQ(combo->GetEdit()->GetCaption(), "");
    EXPECT_THAT(m_Output.OfType(OE_COMBO_SELECTED), IsEmpty());
}

// The focus may move among the edit, the button and the combo box without closing the list; going
// outside closes it. The focus then stays outside, whereas a choice gives it to the combo box.
TEST_F(ComboBoxTest, TheFocusLeavingTheComboBoxClosesIt) {
    ComboBox* combo = Combo(4);
    ProbeComponent* outside = Add(300, 300, 50, 20, 2);
    struct Case {
        const char* name;
        std::vector<CComponent*> focus;
        bool open;
    };
    const Case cases[] = {
        {"edit", {combo->GetEdit()}, true},
        {"button", {combo->GetButton()}, true},
        {"combo box", {combo}, true},
        {"outside", {outside}, false},
        {"combo box, then outside", {combo, outside}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without focus and with a closed list; Open then sends the move that
        // arms the combo box.
        Manager().SetFocus(nullptr);
        combo->CloseUp();
        Open(combo);
        ASSERT_TRUE(combo->IsOpen());
        for (CComponent* next : c.focus) {
            next->TakeFocus();
        }
        EXPECT_EQ(combo->IsOpen(), c.open);
        EXPECT_EQ(Manager().GetFocus(), c.focus.back());
    }
}

// A closed list has no parent that could delete it, so the combo box has to.
TEST_F(ComboBoxTest, AClosedComboBoxTakesItsListAlong) {
    ComboBox* combo = Combo(4);
    m_pPanel->DeleteChild(combo);
    Manager().FlushDeleted();
    EXPECT_EQ(CountedList::s_Deaths, 1);
    EXPECT_EQ(CountedList::s_Alive, 0);
}

// The editor's way out deletes everything at once; a panel of its own may
// also go alone. Either way the open list goes in the same flush.
TEST_F(ComboBoxTest, AnOpenComboBoxDestroyedWithItsPanelTakesTheListAlong) {
    for (const bool everything : {false, true}) {
        SCOPED_TRACE(everything);
        CountedList::s_Deaths = 0;
        ComboBox* combo = Combo(4);
        combo->DropDown();
        // The open list is the manager's child beside the panel, so deleting the panel does not
        // reach it through the tree; the combo box must take it along.
        ASSERT_EQ(Manager().GetChildren().back(), combo->GetList());
        if (everything) {
            Manager().DeleteChildren(false);
        } else {
            Manager().DeleteComponent(m_pPanel);
            Manager().FlushDeleted();
        }
        EXPECT_EQ(CountedList::s_Alive, 0);
        EXPECT_THAT(Manager().GetChildren(), IsEmpty());
        // A click where the list was would reach it if the manager still held a pointer to it.
        Click(20, 56);
        Move(20, 56, 0);
        // Both ways delete the panel, so the next round needs a new one.
        m_pPanel = Add(0, 0, 640, 480, 1);
    }
}

// The list dies once, yet the combo box still has 4 items and selection 3, so another list with
// the same content has taken its place. A pointer from GetList kept over the flush would dangle,
// which is why it is asked for again.
TEST_F(ComboBoxTest, AnOpenListDeletedOnItsOwnLeavesTheComboBoxWorkingClosed) {
    ComboBox* combo = Combo(4);
    combo->SetCurSel(3);
    Open(combo);
    ASSERT_TRUE(combo->IsOpen());
    Manager().DeleteComponent(combo->GetList());
    Manager().FlushDeleted();
    EXPECT_EQ(CountedList::s_Deaths, 1);
    EXPECT_FALSE(combo->IsOpen());
    EXPECT_EQ(combo->GetList()->GetCount(), 4);
    EXPECT_EQ(combo->GetCurSel(), 3);

    Open(combo);
    EXPECT_TRUE(combo->IsOpen());
    Click(20, 56);
    EXPECT_EQ(combo->GetCurSel(), 1);
}

// The copy starts closed although its source is open, and selecting 0 in it leaves 2 in the
// source. It has no parent, so its reports do not reach the root's recorder. The inner block ends
// its life, and the one death counted is that of its own list.
TEST_F(ComboBoxTest, ACopyIsClosedWithPartsOfItsOwn) {
    ComboBox* combo = Combo(4);
    combo->SetCurSel(2);
    Open(combo);
    ASSERT_TRUE(combo->IsOpen());
    {
        ComboBox copy(*combo);
        EXPECT_FALSE(copy.IsOpen());
        EXPECT_NE(copy.GetList(), combo->GetList());
        EXPECT_THAT(copy.GetChildren(), ElementsAre(copy.GetEdit(), copy.GetButton()));
        EXPECT_EQ(copy.GetList()->GetParent(), nullptr);
        EXPECT_EQ(copy.GetCurSel(), 2);
        m_Output.events.clear();
        copy.SetCurSel(0);
        EXPECT_THAT(m_Output.events, IsEmpty());
        EXPECT_EQ(combo->GetCurSel(), 2);
    }
    EXPECT_EQ(CountedList::s_Deaths, 1);
    EXPECT_TRUE(combo->IsOpen());
}

// Letters of 26 pixels, for the sample the parts are sized to.
class TallFont : public Brakko::BFont {
public:
    int TextWidth(const char* text) const override {
        return 8 * static_cast<int>(std::string(text != nullptr ? text : "").size());
    }
    int TextHeight(const char* text) const override {
        // Texts measured for height are kept in order, which shows both the sample used and how
        // often it was measured.
        if (text != nullptr) {
            samples.emplace_back(text);
        }
        return 26;
    }
    int CharacterGap() const override { return 0; }
    mutable std::vector<std::string> samples;
};

// The height of 40 asked for is not kept; the combo box is 20 high like its parts. Of the width of
// 120 the button takes the last 20, which leaves 100 for the edit.
TEST_F(ComboBoxTest, TheDrawnComboBoxBuildsADisabledReadOnlyEditAndADropButton) {
    auto* combo = new CGUIComboBox(10, 10, 120, 40, 0, 17);
    m_pPanel->AddChild(combo);
    CGUIEdit* edit = combo->GetEdit();
    CGUIButton* button = combo->GetButton();
    CGUIListBox* list = combo->GetList();

    EXPECT_EQ(combo->GetName(), "ComboBox");
    EXPECT_EQ(combo->GetHeight(), 20);
    EXPECT_NE(combo->GetFlags() & CComponent::kTabStop, 0u);
    EXPECT_THAT(combo->GetChildren(), ElementsAre(edit, button));
    EXPECT_EQ(edit->GetPosition().x, 0);
    EXPECT_EQ(edit->GetWidth(), 100);
    EXPECT_EQ(edit->GetHeight(), 20);
    EXPECT_FALSE(edit->IsEnabled());
    // Of the two bits in the mask, 0x400 must be set and 0x1000 clear.
    EXPECT_EQ(edit->GetStyle() & 0x1400u, 0x400u);
    EXPECT_EQ(button->GetPosition().x, 100);
    EXPECT_EQ(button->GetWidth(), 20);
    EXPECT_EQ(button->GetHeight(), 20);
    EXPECT_EQ(button->GetCaption(), "V");
    EXPECT_FALSE(list->IsVisible());
    EXPECT_EQ(list->GetCaption(), "ComboLBox");
    EXPECT_EQ(list->GetEdge() & 0x7u, static_cast<uint32_t>(CComponent::kThin));
    EXPECT_EQ(list->GetStyle(), 5u);
    EXPECT_EQ(list->GetRowHeight(), 20);
    for (CComponent* part : {static_cast<CComponent*>(edit), static_cast<CComponent*>(button),
                             static_cast<CComponent*>(list)}) {
        EXPECT_EQ(part->GetID(), 0);
        EXPECT_NE(part->GetFlags() & 0x2000u, 0u);
    }

    // Its edit is disabled, so a press on it opens the list through the
    // combo box's own handling.
    for (const char* item : {"None", "Level Mission", "Text", "Target Pos"}) {
        combo->AddString(item, combo->GetList()->GetCount());
    }
    // This way the list opens on the press, whereas the drop button waits for the release.
    Click(20, 15);
    ASSERT_TRUE(combo->IsOpen());
    Rect client;
    list->GetClientRect(client);
    EXPECT_EQ(client.Height(), 80);
    EXPECT_EQ(list->GetPosition().y, 30);
    Move(20, 15, 0);
    // (72 - 30) / 20 = 2.1, so this hits row 2.
    Click(20, 72);
    EXPECT_EQ(combo->GetSelectedString(), "Text");
    EXPECT_EQ(edit->GetCaption(), "Text");
}

TEST_F(ComboBoxTest, TheDrawnComboBoxSizesItsPartsToTheFontsSample) {
    TallFont font;
    CGUIComboBox combo(0, 0, 120, 20, 0, 0);
    combo.SetChildrenFont(&font);
    // One sample serves all the parts. The literal is in two pieces because a hex escape takes in
    // every hex digit that follows, and the A would otherwise become part of it.
    EXPECT_THAT(font.samples, ElementsAre("\xC4\xD6\xDC"
                                          "AOyg,"));
    EXPECT_EQ(combo.GetFont(), &font);
    EXPECT_EQ(combo.GetEdit()->GetFont(), &font);
    EXPECT_EQ(combo.GetList()->GetFont(), &font);
    EXPECT_EQ(combo.GetButton()->GetFont(), &font);
    EXPECT_EQ(combo.GetEdit()->GetHeight(), 26);
    EXPECT_EQ(combo.GetButton()->GetHeight(), 26);
    EXPECT_EQ(combo.GetList()->GetRowHeight(), 26);
    EXPECT_EQ(combo.GetHeight(), 26);

    combo.SetChildrenFont(nullptr);
    EXPECT_EQ(combo.GetHeight(), 20);
    EXPECT_EQ(combo.GetList()->GetRowHeight(), 20);
}

TEST_F(ComboBoxTest, TheDrawnComboBoxGivesItsIconAndSectionsToItsParts) {
    BTexture texture{};
    const TextureSection icon(&texture, 0, 0, 16, 16);
    Manager().SetCustomSection(CGUIComboBox::kButtonIconSection, icon);
    // The icon is taken from the manager during construction and replaces the caption V. The
    // manager's section is emptied right afterwards, because it points to a local texture; the
    // button keeps what it took.
    auto combo = std::make_unique<CGUIComboBox>(0, 0, 120, 20, 0, 0);
    Manager().SetCustomSection(CGUIComboBox::kButtonIconSection, TextureSection());
    EXPECT_EQ(combo->GetButton()->GetCaption(), "");
    EXPECT_EQ(combo->GetButton()->GetCustomSection(CGUIButton::kSectionIcon).texture, &texture);

    combo->SetSection(3, icon);
    EXPECT_EQ(combo->GetList()->GetSection(3).texture, &texture);
    EXPECT_EQ(combo->GetEdit()->GetSection(3).texture, &texture);

    // The first pointer owns the copy and the second is only a typed view of it. The copy's name
    // has a small b, unlike that of a constructed combo box.
    std::unique_ptr<VQ::ICloneAble> clone(combo->Clone());
    auto* copy = dynamic_cast<CGUIComboBox*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetName(), "Combobox");
    EXPECT_NE(copy->GetList(), combo->GetList());
    EXPECT_NE(copy->GetEdit(), combo->GetEdit());
}

} // namespace
} // namespace quarnel::test
