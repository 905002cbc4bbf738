/*
 * Clicks, sets and draws check boxes. A press marks the box pushed, and a release over it flips
 * the checked bit and reports the new state; SetChecked changes the same bit without a report.
 * Drawing is compared call by call from the renderer's log, in the order caption, box, mark. Boxes
 * that take part in input are added to the manager and deleted through it, while those that are
 * only drawn live on the stack.
 */
#include "ControlScript.h"
#include "gui/CGUICheckBox.h"

#include <gmock/gmock.h>

#include <cstdio>
#include <memory>

namespace quarnel::test {

namespace {

using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

constexpr int32_t kSpace = 57;
// The top style bit. In the tables below 0x1 is pushed and 0x2 puts the box on the right.
constexpr uint32_t kChecked = 0x80000000;

// Counts the style changes it is told of. The count lives outside the
// object: g++ guesses any box of this file might be one and would warn of
// a member beyond a plain box's end.
class StyleProbe : public CGUICheckBox {
public:
    using CGUICheckBox::CGUICheckBox;
    using CGUICheckBox::ProcessEvent;
    bool ProcessEvent(const CComponentEvent& event) override {
        changes += event.type == CE_STYLE_CHANGED ? 1 : 0;
        return CGUICheckBox::ProcessEvent(event);
    }
    inline static int changes = 0;
};

// The text, the box's fill, its sections and the cross, leaving out the
// one-pixel lines of the sunken edge.
CallLog BoxCalls(const CallLog& calls) {
    CallLog found;
    for (const std::string& line : calls) {
        int w = 0;
        int h = 0;
        // The position is skipped, so 2 means that both width and height were read. For other
        // calls they stay 0.
        const bool fill = std::sscanf(line.c_str(), "FillRect(%*d, %*d, %d, %d", &w, &h) == 2;
        if ((fill && w > 1 && h > 1) || line.rfind("DrawText(", 0) == 0 ||
            line.rfind("DrawSection", 0) == 0 || line.rfind("DrawLine", 0) == 0) {
            found.push_back(line);
        }
    }
    return found;
}

class CheckBoxTest : public GuiTest {};

// Leaving the box while held is reported as a release and ends the press: coming back does not
// press again, and letting go then changes nothing. This differs from a push button, which is
// pressed again. Two clicks report 1, then 0. Space does nothing even with the focus.
TEST_F(CheckBoxTest, InputSequencesToggleOnlyOnAReleaseOverTheBox) {
    const struct {
        const char* name;
        bool enabled;
        std::vector<InputStep> steps;
        bool checked;
    } cases[] = {
        {"two clicks",
         true,
         {{Mouse(105, 110, 0), {}},
          {Mouse(105, 110, 1), {Expect(OE_PRESSED)}},
          {Mouse(105, 110, 0), {Expect(OE_ACTIVATED, 1)}},
          {Mouse(105, 110, 1), {Expect(OE_PRESSED)}},
          {Mouse(105, 110, 0), {Expect(OE_ACTIVATED, 0)}}},
         false},
        {"one click",
         true,
         {{Mouse(105, 110, 1), {Expect(OE_PRESSED)}},
          {Mouse(105, 110, 0), {Expect(OE_ACTIVATED, 1)}}},
         true},
        {"down, leave, up outside",
         true,
         {{Mouse(105, 110, 0), {}},
          {Mouse(105, 110, 1), {Expect(OE_PRESSED)}},
          {Mouse(300, 300, 1), {Expect(OE_RELEASED)}},
          {Mouse(300, 300, 0), {}}},
         false},
        {"down, leave, back, up",
         true,
         {{Mouse(105, 110, 0), {}},
          {Mouse(105, 110, 1), {Expect(OE_PRESSED)}},
          {Mouse(300, 300, 1), {Expect(OE_RELEASED)}},
          {Mouse(105, 110, 1), {}},
          {Mouse(105, 110, 0), {}}},
         false},
        {"no keys", true, {{KeyDown(kSpace), {}}, {KeyUp(kSpace), {}}}, false},
        {"disabled", false, {{Mouse(105, 110, 1), {}}, {Mouse(105, 110, 0), {}}}, false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        auto* box = new CGUICheckBox(100, 100, 120, 20, "Extradata", 0, 9);
        Manager().AddChild(box);
        Manager().SetFocus(box);
        box->Enable(test.enabled);

        Play(m_Output, test.steps);

        EXPECT_EQ(box->IsChecked(), test.checked);
        EXPECT_FALSE(box->IsPushed());
        Manager().DeleteChildren(false);
        Manager().ProcessEvent(Mouse(0, 0, 0));
    }
}

TEST_F(CheckBoxTest, APressOnADisabledBoxIsTakenAndEndsThere) {
    auto* box = new CGUICheckBox(0, 0, 120, 20, "Extradata", 0, 9);
    Manager().AddChild(box);
    box->Enable(false);

    // The event goes straight to the box so that its return value can be seen: true although
    // nothing is pushed or reported.
    EXPECT_TRUE(box->ProcessEvent(At(CE_LBUTTON_DOWN, 5, 5, 1)));

    EXPECT_THAT(m_Output.events, IsEmpty());
    EXPECT_FALSE(box->IsPushed());
}

TEST_F(CheckBoxTest, SettingTheStateChangesTheStyleOnlyOnAChangeAndReportsNothing) {
    auto* box = new StyleProbe(0, 0, 120, 20, "Extradata", 0, 9);
    Manager().AddChild(box);
    // The counter is shared by all probes, so it is set to zero once the box is in place.
    StyleProbe::changes = 0;

    box->SetChecked(true);
    EXPECT_EQ(StyleProbe::changes, 1);
    box->SetChecked(true);
    EXPECT_EQ(StyleProbe::changes, 1);
    EXPECT_EQ(box->GetStyle(), kChecked);
    box->SetChecked(false);
    EXPECT_EQ(StyleProbe::changes, 2);
    EXPECT_FALSE(box->IsChecked());
    EXPECT_THAT(m_Output.events, IsEmpty());
}

// A box 100 x 16 drawn at (10, 20): a square of 12 at m = 2, the caption
// 4 pixels right of it.
TEST_F(CheckBoxTest, TheBoxIsDrawnAfterItsCaptionAndTheCheckAfterTheBox) {
    BTexture* texture = m_Renderer.CreateTexture(16, 16, 7, 0);
    const TextureSection picture(texture, 0, 0, 14, 14);
    const TextureSection mark(texture, 0, 0, 10, 10);
    // The square starts at 10 + 2 = 12, so the text begins at 12 + 12 + 4 = 28. The cross joins
    // the square's first and last pixels, 12 to 23 across and 22 to 33 down.
    const std::string text = "DrawText(font, 28, 23, Box, ";
    const std::string cross1 = "DrawLine([12 22], [23 33], ";
    const std::string cross2 = "DrawLine([23 22], [12 33], ";
    // Section 8 replaces only the cross: 10 x 10 in a square of 12 lands 1 pixel in, at (13, 23).
    // Sections 6 and 7 replace the box, but only when both are set. Their picture of 14 lies at 20
    // + (16 - 14) / 2 = 21, and the text moves to 11 + 14 + 4 = 29.
    const struct {
        const char* name;
        uint32_t style;
        std::vector<std::pair<int32_t, TextureSection>> sections;
        std::vector<std::string> calls;
    } cases[] = {
        {"unchecked", 0, {}, {text, "FillRect(12, 22, 12, 12, window"}},
        {"pushed", 0x1, {}, {text, "FillRect(12, 22, 12, 12, face"}},
        {"checked", kChecked, {}, {text, "FillRect(12, 22, 12, 12, window", cross1, cross2}},
        {"checked on the right",
         kChecked | 0x2,
         {},
         {"DrawText(font, 10, 23, Box, ", "FillRect(100, 22, 12, 12, window",
          "DrawLine([100 22], [111 33], ", "DrawLine([111 22], [100 33], "}},
        {"the theme's mark",
         kChecked,
         {{8, mark}},
         {text, "FillRect(12, 22, 12, 12, window", "DrawSection(13, 23, [tex1 0 0 10 10"}},
        {"the theme's mark on the right",
         kChecked | 0x2,
         {{8, mark}},
         {"DrawText(font, 10, 23, Box, ", "FillRect(100, 22, 12, 12, window",
          "DrawSection(101, 23, [tex1 0 0 10 10"}},
        {"themed box",
         kChecked,
         {{6, picture}, {7, picture}},
         {"DrawText(font, 29, 23, Box, ", "DrawSection(11, 21, [tex1 0 0 14 14"}},
        {"half a theme", 0, {{7, picture}}, {text, "FillRect(12, 22, 12, 12, window"}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        CGUICheckBox box(10, 20, 100, 16, "Box", test.style, 1);
        for (const auto& [key, section] : test.sections) {
            box.SetCustomSection(key, section);
        }
        m_Control.calls.clear();

        box.DisplayOnPage(&m_Renderer, 10, 20);

        const CallLog calls = BoxCalls(m_Control.calls);
        ASSERT_EQ(calls.size(), test.calls.size());
        for (size_t i = 0; i < calls.size(); ++i) {
            // The words window and face stand for colours 5 and 15, which are asked of the box
            // itself, so they are swapped for their logged form here.
            std::string expected = test.calls[i];
            const size_t colour = expected.find("window");
            if (colour != std::string::npos) {
                expected.replace(colour, 6, Hex(box.GetColor(5)));
            }
            const size_t face = expected.find("face");
            if (face != std::string::npos) {
                expected.replace(face, 4, Hex(box.GetColor(15)));
            }
            // Only the beginning has to match; the remaining arguments of the call are left open.
            EXPECT_EQ(calls[i].rfind(expected, 0), 0u) << calls[i] << " for " << expected;
        }
        // For a plain cross the last line is compared whole, which pins its colour to 8.
        if (test.sections.empty() && (test.style & kChecked) != 0) {
            EXPECT_EQ(calls.back(), test.calls.back() + Hex(box.GetColor(8)) + ", 0, 0)");
        }
    }
}

// At a height of 40 the square stops at 20 instead of 40 - 4 = 36. It is centred at (40 - 20) / 2
// = 10 and keeps the same 10 from the left, so the caption follows at 10 + 20 + 4 = 34. The copy's
// name has a small b, unlike the original's, so code comparing names must expect both.
TEST_F(CheckBoxTest, AFullHeightBoxIsTwentyPixelsAndACloneIsCalledCheckbox) {
    CGUICheckBox box(0, 0, 200, 40, "Box", 0, 1);
    box.DisplayOnPage(&m_Renderer, 0, 0);
    EXPECT_THAT(
        BoxCalls(m_Control.calls),
        ElementsAreArray({"DrawText(font, 34, 15, Box, " + Hex(box.GetColor(8)) + ", 0)",
                          "FillRect(10, 10, 20, 20, " + Hex(box.GetColor(5)) + ", 0, 0, 0, 0)"}));
    EXPECT_EQ(box.GetName(), "CheckBox");
    EXPECT_TRUE((box.GetFlags() & CComponent::kTabStop) != 0);
    const std::unique_ptr<CGUICheckBox> copy(dynamic_cast<CGUICheckBox*>(box.Clone()));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetName(), "Checkbox");
    EXPECT_EQ(copy->GetTextAlignment(), 13u);
}

} // namespace
} // namespace quarnel::test
