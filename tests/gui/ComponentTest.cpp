/*
 * Checks single components: their default client area, how text is split, measured and placed, how
 * clicks move the focus, and which events a change sends out. The text tests work on local
 * components and rely on a test font whose characters are 8 wide and 10 high, so expected sizes
 * can be worked out by hand. The input tests put probes into the manager instead, because hit
 * testing, focus and the output recorder depend on the tree.
 */
#include "GuiFixture.h"

#include <gmock/gmock.h>

namespace quarnel::test {
namespace {

using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

class ComponentTest : public GuiTest {};

TEST_F(ComponentTest, AFreshComponentHasAOnePixelClientArea) {
    // Both the base class and the drawn class must start with the same one-pixel border: 100 - 2 =
    // 98 and 20 - 2 = 18.
    for (CComponent* component : {static_cast<CComponent*>(new CComponent(0, 0, 100, 20, 1)),
                                  static_cast<CComponent*>(new CGUIComponent(0, 0, 100, 20, 2))}) {
        Point offset;
        Rect client;
        component->GetClientOffset(offset);
        component->GetClientRect(client);
        EXPECT_EQ(offset.x, 1);
        EXPECT_EQ(offset.y, 1);
        EXPECT_EQ(client.Width(), 98);
        EXPECT_EQ(client.Height(), 18);
        // These components never join a tree, so the test owns them.
        delete component;
    }
}

TEST_F(ComponentTest, LayoutTextBreaksAtLineEndsAndWidths) {
    // A real newline and the two characters backslash and n both end a line, while a tab is
    // dropped. At width 36, "abc" takes 24 pixels and "abc d" would take 40, so the break falls at
    // the space, which appears in neither line. Empty text gives no lines at all, not one empty
    // line.
    const struct {
        const char* text;
        int32_t width;
        std::vector<std::string> lines;
    } cases[] = {
        {"ab\\ncd", 100, {"ab", "cd"}},
        {"ab\ncd", 100, {"ab", "cd"}},
        {"a\tb", 100, {"ab"}},
        {"abc def", 36, {"abc", "def"}},
        {"abcdefgh", 24, {"abc", "efg"}},
        // A Latin-1 letter is no control character.
        {"\xC4pfel", 100, {"\xC4pfel"}},
        {"", 100, {}},
    };
    CGUIComponent component(0, 0, 100, 20, 1);
    for (const auto& test : cases) {
        SCOPED_TRACE(test.text);
        Rect area(0, 0, test.width, 100);
        std::vector<std::string> lines;
        component.LayoutText(test.text, area, lines, false);
        EXPECT_THAT(lines, ElementsAreArray(test.lines));
    }
}

TEST_F(ComponentTest, MeasuringGivesTheWidestLineAndTheLinesHeight) {
    CGUIComponent component(0, 0, 100, 20, 1);
    Rect area(5, 5, 100, 100);
    std::vector<std::string> lines;
    // With the last argument true the area is rewritten to the measured size. The left edge goes
    // from 5 to 0, the widest line has 6 characters at 8 pixels, giving 48, and 3 lines at 10
    // pixels give 30.
    component.SplitLines("abc\\nabcdef\nab", area, lines, true);
    EXPECT_EQ(lines.size(), 3u);
    EXPECT_EQ(area.left, 0);
    EXPECT_EQ(area.Width(), 48);
    EXPECT_EQ(area.Height(), 30);
}

TEST_F(ComponentTest, WithoutAFontThereAreNoLinesAndTextStartsAtTheCorner) {
    CComponent component(0, 0, 100, 20, 1);
    Rect area(3, 4, 50, 50);
    // The old entry shows that the output list is emptied even when nothing can be laid out.
    std::vector<std::string> lines{"old"};
    component.LayoutText("abc", area, lines, true);
    EXPECT_THAT(lines, IsEmpty());
    // Without a font there is no text size to align by, so the alignment is ignored and the area's
    // own corner comes back.
    const Point start = component.TextPosition("abc", 15, &area);
    EXPECT_EQ(start.x, 3);
    EXPECT_EQ(start.y, 4);
}

TEST_F(ComponentTest, TextPositionAlignsAndTruncatesTowardZero) {
    CGUIComponent component(0, 0, 100, 20, 1);
    const Rect area(0, 0, 25, 15);
    // "abcd" is 32 wide and 10 high.
    const Point centred = component.TextPosition("abcd", 15, &area);
    // (25 - 32) / 2 is -3.5 and becomes -3, where rounding down would give -4. Downwards, (15 -
    // 10) / 2 = 2.5 becomes 2.
    EXPECT_EQ(centred.x, -3);
    EXPECT_EQ(centred.y, 2);
    const Point bottomRight = component.TextPosition("abcd", 0xA, &area);
    // Text wider than its area sticks out on the left: 25 - 32 = -7. Downwards there is room, and
    // 15 - 10 = 5.
    EXPECT_EQ(bottomRight.x, -7);
    EXPECT_EQ(bottomRight.y, 5);
}

TEST_F(ComponentTest, ADisabledComponentRaisesNothingOnAClickYetTakesItsCaption) {
    ProbeComponent* component = Add(0, 0, 100, 20, 1);
    component->Enable(false);

    EXPECT_FALSE(Manager().ProcessEvent(At(CE_LBUTTON_DOWN, 10, 10, 1)));
    // Set before the output check on purpose, so that the check also proves a caption change on a
    // disabled component raises no event.
    component->SetCaption("Neu");

    EXPECT_TRUE(m_Output.events.empty());
    EXPECT_EQ(component->GetCaption(), "Neu");
    EXPECT_EQ(Manager().GetFocus(), nullptr);
}

TEST_F(ComponentTest, AClickOnAnEmptyPartTakesTheFocusUnlessFlagged) {
    ProbeComponent* component = Add(0, 0, 100, 20, 1);
    EXPECT_TRUE(Manager().ProcessEvent(At(CE_LBUTTON_DOWN, 10, 10, 1)));
    EXPECT_EQ(Manager().GetFocus(), component);

    ProbeComponent* other = Add(0, 40, 100, 20, 2);
    other->ModifyFlags(CComponent::kNoClickFocus, 0);
    // The press is still handled, but kNoClickFocus leaves the focus with the first component.
    EXPECT_TRUE(Manager().ProcessEvent(At(CE_LBUTTON_DOWN, 10, 50, 1)));
    EXPECT_EQ(Manager().GetFocus(), component);
}

TEST_F(ComponentTest, ARightPressIsNotHandledAndAChildPressIsTheChilds) {
    ProbeComponent* panel = Add(0, 0, 200, 200, 1);
    auto* child = new ProbeComponent(10, 10, 50, 50, 2);
    panel->AddChild(child);

    // Unhandled does not mean without effect: the right press returns false and still moves the
    // focus to the panel.
    EXPECT_FALSE(Manager().ProcessEvent(At(CE_RBUTTON_DOWN, 150, 150, 2)));
    EXPECT_EQ(Manager().GetFocus(), panel);
    EXPECT_TRUE(Manager().ProcessEvent(At(CE_LBUTTON_DOWN, 20, 20, 1)));
    EXPECT_EQ(Manager().GetFocus(), child);
}

TEST_F(ComponentTest, CommandsReportWhatChanged) {
    ProbeComponent* component = Add(0, 0, 100, 20, 1);
    // Attached to the component itself, so it also sees events that are dispatched locally and
    // never get to m_Output.
    OutputRecorder own;
    component->AddListener(&own);

    component->SetPosition(30, 40);
    component->SetClientSize(50, 10);
    // Changing nothing returns the current flags, 0 for a fresh component, and CE_FLAGS_CHANGED is
    // sent all the same.
    EXPECT_EQ(component->ModifyFlags(0, 0), 0u);

    ASSERT_EQ(own.OfType(OE_MOVED).size(), 1u);
    EXPECT_EQ(own.OfType(OE_MOVED)[0].param1, 30);
    EXPECT_EQ(own.OfType(OE_MOVED)[0].param2, 40);
    // Raised events reach the root; dispatched ones do not.
    EXPECT_TRUE(m_Output.OfType(OE_MOVED).empty());
    EXPECT_EQ(component->GetWidth(), 50);
    EXPECT_EQ(component->GetHeight(), 10);
    EXPECT_EQ(component->Types().back(), CE_FLAGS_CHANGED);
    // The component lives on in the manager after this test body ends, so it must not keep a
    // pointer to the local recorder.
    component->RemoveListener(&own);
}

TEST_F(ComponentTest, KeyCodesAreCutToSixteenBitsAndCopiesKeepNoLinks) {
    ProbeComponent* panel = Add(0, 0, 200, 200, 1);
    auto* child = new ProbeComponent(10, 10, 50, 50, 2);
    panel->AddChild(child);
    // Key events go to the focused component, so without this no OE_KEY_DOWN would name a
    // receiver. It also gives the clone a source that has both a parent and the focus.
    Manager().SetFocus(child);
    Manager().ProcessEvent(Brakko::tInputEvent(7, 0x12345, 0));
    ASSERT_EQ(m_Output.OfType(OE_KEY_DOWN).size(), 1u);
    // 0x12345 loses everything above its low 16 bits and leaves 0x2345.
    EXPECT_EQ(m_Output.OfType(OE_KEY_DOWN)[0].param1, 0x2345);

    // The caller owns the clone. It copies the ID but belongs to no parent and has no focus,
    // although the source has both.
    const std::unique_ptr<VQ::ICloneAble> clone(child->Clone());
    auto* copy = dynamic_cast<CGUIComponent*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetName(), "GUI.Component");
    EXPECT_EQ(copy->GetParent(), nullptr);
    EXPECT_EQ(copy->GetParentComponent(), nullptr);
    EXPECT_FALSE(copy->HasFocus());
    EXPECT_EQ(copy->GetID(), 2);
}

} // namespace
} // namespace quarnel::test
