/*
 * Drives the list box template and its drawn form, CGUIListBox, through selection, scrolling,
 * keys, mouse, copying and drawing. The fixture puts a list into the manager, fills it and then
 * empties the event log, so that a test reads back what its own actions raised. Some input is
 * handed straight to the list's ProcessEvent and some goes through the manager. The scroll bar's
 * position is the first visible item, so the scrolling tests look at the bar and the list
 * together.
 */
#include "GuiFixture.h"
#include "gui/CAbstractListBox.h"
#include "gui/CGUIListBox.h"
#include "gui/CGUIScrollBar.h"
#include "platform/test.h"

#include <gmock/gmock.h>

#include <array>
#include <cstdio>
#include <memory>

namespace quarnel::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using ListBox = CAbstractListBox<CGUIComponent, CGUIScrollBar>;

// (left, top, width, height).
std::array<int32_t, 4> Box(const Rect& rect) {
    return {rect.left, rect.top, rect.Width(), rect.Height()};
}

constexpr int32_t kDown = 208;
constexpr int32_t kUp = 200;
constexpr int32_t kHome = 199;
constexpr int32_t kEnd = 207;
constexpr int32_t kPageDown = 209;

class ListBoxTest : public GuiTest {
protected:
    // A top-level list of the given items, each item's data ten times its
    // index; the client area is the whole component (no edge).
    ListBox* List(int32_t count, uint32_t style = ListBox::kClickSelects, int32_t width = 120,
                  int32_t height = 80) {
        auto* list = new ListBox(0, 0, width, height, style, 9);
        Manager().AddChild(list);
        list->SetSize(width, height);
        for (int32_t i = 0; i < count; ++i) {
            list->AddString("item" + std::to_string(i), 10 * i);
        }
        m_Output.events.clear();
        return list;
    }

    // (param1, param2) of each event of the type the root's listener heard.
    std::vector<std::pair<intptr_t, intptr_t>> Heard(int32_t type) const {
        std::vector<std::pair<intptr_t, intptr_t>> heard;
        for (const COutputEvent& event : m_Output.OfType(type)) {
            heard.emplace_back(event.param1, event.param2);
        }
        return heard;
    }

    // Goes straight to the list, past the manager and the focus, so the result is the list's own
    // answer whether it used the key.
    static bool Key(ListBox* list, int32_t code) {
        CComponentEvent key(CE_KEY_DOWN);
        key.code = code;
        return list->ProcessEvent(key);
    }

    // The moves carry the button state as their last argument, 1 for down, and no button event is
    // sent. Both moves together count as one press: the click below the items raises a single
    // selection event.
    void Click(int32_t x, int32_t y) {
        Manager().ProcessEvent(At(CE_MOUSE_MOVE, x, y, 1));
        Manager().ProcessEvent(At(CE_MOUSE_MOVE, x, y, 1));
    }
    void Release(int32_t x, int32_t y) { Manager().ProcessEvent(At(CE_MOUSE_MOVE, x, y, 0)); }
};

TEST_F(ListBoxTest, ItemsAreFoundExactlyAndAnIndexBeyondThemReadsEmpty) {
    ListBox* list = List(0);
    EXPECT_EQ(list->AddString("Wand", 7), 0);
    EXPECT_EQ(list->AddString("wand", 8), 1);
    EXPECT_EQ(list->AddString("Boden", 7), 2);

    // The search takes case into account, so "wand" finds index 1 and not "Wand" at 0. Of the two
    // items with data 7 the first one is found.
    EXPECT_EQ(list->FindString("wand"), 1);
    EXPECT_EQ(list->FindString("WAND"), -1);
    EXPECT_EQ(list->FindItemData(7), 0);
    EXPECT_EQ(list->GetString(5), "");
    EXPECT_EQ(list->GetString(-1), "");
    EXPECT_EQ(list->GetItemData(-1), 0);
    // Writing to index 5 of a list of three is ignored and does not append; the count below stays
    // 3.
    list->SetString(5, "x");
    list->SetItemData(1, 3);
    EXPECT_EQ(list->GetItemData(1), 3);
    EXPECT_EQ(list->GetCount(), 3);
}

TEST_F(ListBoxTest, SetCurSelRaisesForEveryIndexInRangeAndForMinusOne) {
    ListBox* list = List(3);
    list->SetCurSel(1);
    list->SetCurSel(1);
    // 7 and -2 lie outside the three items and are ignored without an event, while -1 is the valid
    // way to select nothing and reports data 0. Selecting 1 twice raises twice, so a listener
    // can't take the event as proof of a change.
    list->SetCurSel(7);
    list->SetCurSel(-2);
    list->SetCurSel(-1);

    EXPECT_THAT(Heard(OE_LIST_SELECTED), ElementsAre(std::pair<intptr_t, intptr_t>(1, 10),
                                                     std::pair<intptr_t, intptr_t>(1, 10),
                                                     std::pair<intptr_t, intptr_t>(-1, 0)));
    EXPECT_EQ(list->GetCurSel(), -1);
    EXPECT_EQ(list->GetCurSelData(), 0);
}

TEST_F(ListBoxTest, TheBarFollowsTheSelectionOverTheRowsThatDoNotFit) {
    ListBox* list = List(0);
    list->SetItemSize(16, 0);
    for (int32_t i = 0; i < 10; ++i) {
        list->AddString("item", i);
    }
    CGUIScrollBar* bar = list->GetScrollBar();
    EXPECT_EQ(list->GetVisibleRows(), 5);
    EXPECT_EQ(bar->GetMinimum(), 0);
    // Ten items over five rows can scroll until the first row is 10 - 5 = 5, and the maximum is
    // one more than that.
    EXPECT_EQ(bar->GetMaximum(), 6);
    EXPECT_EQ(bar->GetVisibleArea(), 5);

    list->SetCurSel(7);
    // The list scrolls no further than needed: item 7 becomes the last of five rows, so the first
    // is 7 - 5 + 1 = 3. Going back to 1 below makes that item the top row.
    EXPECT_EQ(bar->GetPos(), 3);
    EXPECT_EQ(list->GetFirstItem(), 3);
    Rect rect;
    EXPECT_FALSE(list->GetItemRect(2, rect));
    ASSERT_TRUE(list->GetItemRect(7, rect));
    // Item 7 sits in the fifth row shown, at 4 * 16 = 64, and its width is 120 less the 20 of the
    // bar.
    EXPECT_EQ(Box(rect), Box(Rect(0, 64, 100, 16)));

    list->SetCurSel(1);
    EXPECT_EQ(bar->GetPos(), 1);
    EXPECT_EQ(list->GetFirstItem(), 1);
}

TEST_F(ListBoxTest, CursorKeysMoveTheSelectionAndPassOnAtTheEnds) {
    struct Case {
        int32_t selected;
        int32_t code;
        bool handled;
        int32_t after;
    };
    // With nothing selected both Up and Down pick item 0. A key that would not move the selection
    // counts as unhandled. Code 80 steps down like 208, and a page from 0 stops at the last item,
    // 4.
    const Case cases[] = {
        {-1, kDown, true, 0}, {-1, kUp, true, 0}, {0, kUp, false, 0},      {4, kDown, false, 4},
        {2, kDown, true, 3},  {2, kUp, true, 1},  {0, kHome, false, 0},    {3, kHome, true, 0},
        {4, kEnd, false, 4},  {1, kEnd, true, 4}, {0, kPageDown, true, 4}, {1, 80, true, 2},
    };
    ListBox* list = List(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.selected << " key " << c.code);
        list->SetCurSel(c.selected);
        m_Output.events.clear();
        EXPECT_EQ(Key(list, c.code), c.handled);
        EXPECT_EQ(list->GetCurSel(), c.after);
        // A refused key is passed on to the listener as OE_KEY_DOWN, a used one is not. The log
        // was cleared above so that an earlier refusal is not counted again.
        EXPECT_EQ(m_Output.OfType(OE_KEY_DOWN).size(), c.handled ? 0u : 1u);
    }
    list->ResetContent();
    // An empty list has nothing to select, so even Down is refused.
    EXPECT_FALSE(Key(list, kDown));
}

TEST_F(ListBoxTest, ASecondClickOnTheSelectionActivatesOnlyAfterAMoveWithTheButtonUp) {
    plat::test::FakeClock clock(1'000'000'000'000);
    ListBox* list = List(3);
    const auto press = [list] { list->ProcessEvent(At(CE_LBUTTON_DOWN, 10, 15, 1)); };
    const auto moveUp = [list] { list->ProcessEvent(At(CE_MOUSE_MOVE, 10, 15, 0)); };
    press();
    // With no move with the button up in between, the repeated press raises nothing.
    press();
    EXPECT_THAT(Heard(OE_LIST_SELECTED), ElementsAre(std::pair<intptr_t, intptr_t>(1, 10)));

    moveUp();
    plat::test::AdvanceFakeClock(100'000'000);
    // Soon after the button was seen up, the press selects item 1 again and also activates it. The
    // activation carries the index with 0 where the selection has the item's data, 10.
    press();
    EXPECT_EQ(Heard(OE_LIST_SELECTED).size(), 2u);
    EXPECT_THAT(Heard(OE_LIST_ACTIVATED), ElementsAre(std::pair<intptr_t, intptr_t>(1, 0)));

    moveUp();
    // After too long a wait the next press is a plain selection again: the time limit lies between
    // the two advances.
    plat::test::AdvanceFakeClock(600'000'000);
    press();
    EXPECT_EQ(Heard(OE_LIST_SELECTED).size(), 3u);
    EXPECT_EQ(Heard(OE_LIST_ACTIVATED).size(), 1u);
}

TEST_F(ListBoxTest, AClickBelowTheItemsClearsTheSelection) {
    ListBox* list = List(3);
    list->SetCurSel(2);
    m_Output.events.clear();
    Release(10, 70);
    // Three rows end above y = 70, so the click hits the list but no item, which deselects instead
    // of keeping item 2.
    Click(10, 70);
    EXPECT_THAT(Heard(OE_LIST_SELECTED), ElementsAre(std::pair<intptr_t, intptr_t>(-1, 0)));
    EXPECT_EQ(list->GetCurSel(), -1);
}

TEST_F(ListBoxTest, TheHotItemFollowsTheMouseAndIsReportedGoneOnLeavingAndReset) {
    ListBox* list = List(3);
    Release(10, 5);
    Release(10, 30);
    // Still on item 2, so this move raises no further event.
    Release(10, 31);
    EXPECT_EQ(list->GetHotItem(), 2);
    list->ResetContent();
    Release(10, 5);
    Release(300, 300);
    // The first two events carry the item's data. Once the items are gone, index 2 comes once more
    // with data 0, and then -1 because no item is hot.
    EXPECT_THAT(Heard(OE_LIST_HOT_CHANGED), ElementsAre(std::pair<intptr_t, intptr_t>(0, 0),
                                                        std::pair<intptr_t, intptr_t>(2, 20),
                                                        std::pair<intptr_t, intptr_t>(2, 0),
                                                        std::pair<intptr_t, intptr_t>(-1, 0)));
    EXPECT_THAT(m_Output.OfType(OE_LIST_SELECTED), IsEmpty());
}

TEST_F(ListBoxTest, TheShrinkingBarHasNoWidthWhileEveryItemFits) {
    ListBox* list = List(3, ListBox::kShrinkBar);
    // With a width of 0 the bar leaves the full 120 to the items, as the list rectangle shows.
    EXPECT_EQ(list->GetScrollBar()->GetWidth(), 0);
    Rect rect;
    list->GetListRect(rect);
    EXPECT_EQ(Box(rect), Box(Rect(0, 0, 120, 80)));
    for (int32_t i = 0; i < 5; ++i) {
        list->AddString("more", 0);
    }
    // Eight items no longer fit, so the bar takes its 20 pixels at the right edge and starts at
    // 120 - 20 = 100.
    EXPECT_EQ(list->GetScrollBar()->GetWidth(), ListBox::kBarWidth);
    EXPECT_EQ(list->GetScrollBar()->GetPosition().x, 100);
}

// A list no wider than its bar, as under a narrow combo box.
TEST_F(ListBoxTest, ColumnsWithoutWidthHoldNoItemUnderAnyPoint) {
    for (const int32_t width : {20, 10}) {
        SCOPED_TRACE(width);
        // Twenty items of height 12 need 240 pixels where there are 80, so the bar is needed and
        // its 20 pixels leave the items a width of 0 or less.
        ListBox* list = List(0, ListBox::kClickSelects | ListBox::kSeveralColumns, width, 80);
        list->SetItemSize(12, 0);
        for (int32_t i = 0; i < 20; ++i) {
            list->AddString("item", i);
        }
        EXPECT_EQ(list->GetColumns(), 1);
        // Starts one pixel left of the list and crosses it in steps of 3. Each point is tried on
        // the list itself and through the manager, as the two ways in could treat it differently.
        for (int32_t x = -1; x <= width; x += 3) {
            list->ProcessEvent(At(CE_MOUSE_MOVE, x, 5, 0));
            list->ProcessEvent(At(CE_LBUTTON_DOWN, x, 5, 1));
            Release(x, 5);
            Click(x, 5);
        }
        EXPECT_THAT(m_Output.OfType(OE_LIST_SELECTED), IsEmpty());
        EXPECT_EQ(list->GetHotItem(), -1);
        // Takes the mouse off the list and then removes it for good, or the next width would be
        // tested with this list still in the manager.
        Release(300, 300);
        Manager().DeleteComponent(list);
        Manager().FlushDeleted();
    }
}

TEST_F(ListBoxTest, ACopyHasABarOfItsOwnAndTheSourcesItems) {
    ListBox* list = List(8);
    list->SetCurSel(7);
    ListBox copy(*list);
    EXPECT_NE(copy.GetScrollBar(), list->GetScrollBar());
    // Exactly one child: the copy must neither refer to the source's bar nor hold a second one
    // beside its own.
    EXPECT_THAT(copy.GetChildren(), ElementsAre(copy.GetScrollBar()));
    EXPECT_EQ(copy.GetCount(), 8);
    EXPECT_EQ(copy.GetCurSel(), 7);
    const int32_t first = list->GetFirstItem();
    // Six rows fit at the default height, so selecting the last of eight items scrolls to 7 - 6 +
    // 1 = 2.
    EXPECT_EQ(first, 2);
    EXPECT_EQ(copy.GetFirstItem(), first);
    // Moving the copy's bar scrolls the copy alone; with a shared bar the source would follow.
    copy.GetScrollBar()->SetPos(0);
    EXPECT_EQ(copy.GetFirstItem(), 0);
    EXPECT_EQ(list->GetFirstItem(), first);
}

TEST_F(ListBoxTest, TheDrawnListFillsTheSelectionAndTheHotItemAndWritesTheRowsThatShow) {
    struct Case {
        uint32_t style;
        bool hotShown;
    };
    for (const Case& c :
         {Case{ListBox::kClickSelects, true}, Case{ListBox::kNoHotHighlight, false}}) {
        SCOPED_TRACE(c.style);
        // A height of 44 less 2 pixels of frame on either side leaves 40, which is two rows of 16
        // and half of a third. So "d" and "e" are not written.
        CGUIListBox list(0, 0, 100, 44, 1, c.style);
        for (const char* text : {"a", "b", "c", "d", "e"}) {
            list.AddString(text, 0);
        }
        list.SetCurSel(1);
        list.ProcessEvent(At(CE_MOUSE_MOVE, 5, 35, 0));
        // The item under the mouse is tracked with either style; kNoHotHighlight changes how it is
        // drawn.
        ASSERT_EQ(list.GetHotItem(), 2);
        const auto fill = [](int x, int y, int w, int h, uint32_t colour) {
            char line[96];
            std::snprintf(line, sizeof line, "FillRect(%d, %d, %d, %d, %x, 0, 0, 0, 0)", x, y, w, h,
                          colour);
            return std::string(line);
        };
        const auto text = [](int y, const char* item, uint32_t colour) {
            char line[64];
            std::snprintf(line, sizeof line, "DrawText(font, 10, %d, %s, %x, 0)", y, item, colour);
            return std::string(line);
        };
        m_Control.calls.clear();
        list.DisplayOnPage(&m_Renderer, 10, 20);

        // An item is 76 wide: 100 less 4 of frame and 20 of bar. Item 1 starts at 20 + 16 = 36 and
        // item 2 at 20 + 32 = 52.
        std::vector<std::string> fills = {fill(10, 20, 100, 44, list.GetColor(5)),
                                          fill(10, 36, 76, 16, list.GetColor(13))};
        if (c.hotShown) {
            fills.push_back(fill(10, 52, 76, 16, list.GetColor(25)));
        }
        EXPECT_EQ(Calls("FillRect"), fills);
        const uint32_t third = c.hotShown ? list.GetColor(14) : list.GetColor(8);
        // Text 10 pixels high is centred in its row, so the first line is at 20 + (16 - 10) / 2 =
        // 23.
        EXPECT_THAT(Calls("DrawText"),
                    ElementsAre(text(23, "a", list.GetColor(8)), text(39, "b", list.GetColor(14)),
                                text(55, "c", third)));
        EXPECT_EQ(Calls("SetTexture").front(), "SetTexture(0, null)");
    }
}

TEST_F(ListBoxTest, TheDrawnListHasRowsOf16InASunkenFrameAndClonesByName) {
    CGUIListBox list(0, 0, 100, 84, 4, ListBox::kClickSelects | ListBox::kShrinkBar);
    EXPECT_EQ(list.GetRowHeight(), 16);
    EXPECT_EQ(list.GetEdge() & CComponent::kSunken, CComponent::kSunken);
    EXPECT_EQ(list.GetScrollBar()->GetID(), 4);
    // The frame takes 2 pixels at the top and the bottom, 84 - 4 = 80. That is five rows of 16, so
    // selecting item 9 further down scrolls to 9 - 5 + 1 = 5.
    EXPECT_EQ(list.GetScrollBar()->GetHeight(), 80);
    EXPECT_EQ(list.GetScrollBar()->GetWidth(), 0);
    EXPECT_EQ(list.GetName(), "ListBox");
    for (int32_t i = 0; i < 10; ++i) {
        list.AddString("item", i);
    }
    EXPECT_EQ(list.GetScrollBar()->GetWidth(), ListBox::kBarWidth);
    list.SetCurSel(9);
    EXPECT_EQ(list.GetFirstItem(), 5);
    // The interface pointer owns the clone; copy merely borrows it and must not be deleted.
    std::unique_ptr<VQ::ICloneAble> clone(list.Clone());
    auto* copy = dynamic_cast<CGUIListBox*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetName(), "ListBox");
    EXPECT_NE(copy->GetScrollBar(), list.GetScrollBar());
    EXPECT_EQ(copy->GetFirstItem(), 5);
    EXPECT_EQ(copy->GetScrollBar()->GetPos(), list.GetScrollBar()->GetPos());
}

} // namespace
} // namespace quarnel::test
