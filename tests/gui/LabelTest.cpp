/*
 * Checks how a label takes part in tabbing, clicks, drawing and cloning. Keys and clicks go
 * through the manager and are judged by the focus and by the events recorded in m_Output. Drawing
 * is judged by the text of the calls collected in m_Control.calls, which is cleared where earlier
 * calls would get mixed in.
 */
#include "ControlScript.h"
#include "gui/CGUILabel.h"

#include <gmock/gmock.h>

#include <array>
#include <memory>

namespace quarnel::test {
namespace {

using ::testing::ElementsAre;

constexpr int32_t kTab = 15;

class LabelTest : public GuiTest {};

TEST_F(LabelTest, TabPassesALabelAndAClickOnItLeavesTheFocus) {
    ProbeComponent* first = Add(0, 0, 50, 20, 1);
    auto* label = new CGUILabel(60, 0, 50, 20, "Name", 2);
    Manager().AddChild(label);
    ProbeComponent* last = Add(120, 0, 50, 20, 3);
    first->ModifyFlags(CComponent::kTabStop, 0);
    last->ModifyFlags(CComponent::kTabStop, 0);
    Manager().SetFocus(first);

    Manager().ProcessEvent(KeyDown(kTab));
    EXPECT_EQ(Manager().GetFocus(), last);
    Manager().ProcessEvent(KeyDown(kTab));
    EXPECT_EQ(Manager().GetFocus(), first);

    Manager().ProcessEvent(Mouse(70, 10, 1));
    Manager().ProcessEvent(Mouse(70, 10, 0));
    EXPECT_EQ(Manager().GetFocus(), first);
    // The press did reach the label, component 2, so the focus did not stay merely because the
    // click missed.
    EXPECT_EQ(m_Output.OfType(OE_LBUTTON_DOWN).at(0).componentId, 2);
    EXPECT_EQ(label->GetEdge(), 0u);
}

// "Hi" is 16 x 10 in the 100 x 20 client area drawn at (10, 20).
TEST_F(LabelTest, TheCaptionIsDrawnInsideTheMargins) {
    // The margins are left, top, right and bottom, and the text is centred in what they leave:
    // with 10 and 4 the x is 10 + 10 + (90 - 16) / 2 = 57 and the y is 20 + 4 + (16 - 10) / 2 =
    // 27. The scaled case expects the position of the unscaled 16 by 10 text.
    const struct {
        const char* name;
        uint32_t style;
        std::array<int32_t, 4> margins;
        float scale;
        std::string call;
    } cases[] = {
        {"centred", 0, {0, 0, 0, 0}, 1.0f, "DrawText(font, 52, 25, Hi, "},
        {"inside margins", 0, {10, 4, 0, 0}, 1.0f, "DrawText(font, 57, 27, Hi, "},
        {"right and bottom margins", 0, {0, 0, 20, 10}, 1.0f, "DrawText(font, 42, 20, Hi, "},
        {"laid out and scaled", 0x1, {0, 0, 0, 0}, 2.0f, "DrawTextScaled(font, 52, 25, Hi, 2, 2, "},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        CGUILabel label(0, 0, 100, 20, "Hi", 1);
        label.ModifyStyle(test.style, 0);
        label.SetTextMargins(test.margins[0], test.margins[1], test.margins[2], test.margins[3]);
        label.SetTextScale(test.scale);
        m_Control.calls.clear();

        label.DisplayOnPage(&m_Renderer, 10, 20);

        EXPECT_THAT(Calls("DrawText"), ElementsAre(test.call + Hex(label.GetColor(8)) +
                                                   (test.style != 0 ? ", 0, 0, 0, 0)" : ", 0)")));
    }
}

TEST_F(LabelTest, WithoutAFontOnlyTheFrameIsDrawn) {
    auto* label = new CGUILabel(10, 20, 100, 20, 13, "Hi", 1);
    Manager().AddChild(label);
    label->SetFont(nullptr);

    label->DisplayOnPage(&m_Renderer, 10, 20);
    EXPECT_THAT(m_Control.calls, ElementsAre("SetRenderMode(3)"));

    m_Control.calls.clear();
    Manager().Display();
    EXPECT_THAT(Calls("DrawTexturedRect"),
                ElementsAre(::testing::StartsWith("DrawTexturedRect(10, 20, 100, 20,")));
    EXPECT_THAT(Calls("DrawText("), ::testing::IsEmpty());
}

TEST_F(LabelTest, ACloneKeepsMarginsAndScale) {
    CGUILabel label(0, 0, 100, 20, 13, "Hi", 4);
    label.SetTextMargins(3, 0, 0, 0);
    label.SetTextScale(1.5f);
    const std::unique_ptr<CGUILabel> copy(dynamic_cast<CGUILabel*>(label.Clone()));

    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetName(), "Label");
    EXPECT_EQ(copy->GetTextAlignment(), 13u);
    EXPECT_EQ(copy->GetTextScale(), 1.5f);
    copy->DisplayOnPage(&m_Renderer, 0, 0);
    // The text starts at the left margin, 3, and is centred in height, (20 - 10) / 2 = 5. Without
    // style 0x1 the call is the plain DrawText, so the scale of 1.5 has to be checked through its
    // getter.
    EXPECT_THAT(Calls("DrawText("), ElementsAre(::testing::StartsWith("DrawText(font, 3, 5, Hi")));
}

} // namespace
} // namespace quarnel::test
