/*
 * Drives push buttons with mouse and key events through the manager and draws them into a log of
 * renderer calls. Input changes a button's style bits and makes it report to the root's recorder
 * and to its own listeners. Drawing turns the same bits and flags into an edge, a theme picture
 * and a caption position. Buttons added to the manager are deleted through it, while those on the
 * stack are only drawn.
 */
#include "ControlScript.h"
#include "gui/CGUIButton.h"

#include <gmock/gmock.h>

#include <cstdio>
#include <memory>

namespace quarnel::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr int32_t kSpace = 57;
constexpr int32_t kReturn = 28;
constexpr uint32_t kFlat = 0x80000000;

// The textures of the DrawSection calls, in order.
std::vector<std::string> DrawnTextures(const CallLog& calls) {
    std::vector<std::string> textures;
    for (const std::string& line : calls) {
        char texture[16];
        // The coordinates are skipped with %*d and do not count, so 1 means that the texture name
        // was read. 15 characters and the closing zero fill the buffer.
        if (std::sscanf(line.c_str(), "DrawSection(%*d, %*d, [%15[^ ]", texture) == 1) {
            textures.emplace_back(texture);
        }
    }
    return textures;
}

class ButtonTest : public GuiTest {
protected:
    // At (100, 100), 80 x 24: the client area starts 2 pixels inside the
    // raised frame.
    CGUIButton* AddButton(uint32_t style = 0) {
        auto* button = new CGUIButton(100, 100, 80, 24, "OK", 5, style);
        Manager().AddChild(button);
        return button;
    }
};

// Dragging off a held button reports a release, coming back reports a press again, and only
// letting go over the button activates it. Return activates as the key goes down, without a press;
// space presses going down and activates going up. The frame at (100, 100) belongs to the button
// although it lies outside the client area.
TEST_F(ButtonTest, InputSequencesReportPressesReleasesAndClicks) {
    const struct {
        const char* name;
        bool focused;
        bool enabled;
        std::vector<InputStep> steps;
    } cases[] = {
        {"down, out, in, up",
         false,
         true,
         {{Mouse(120, 110, 0), {}},
          {Mouse(120, 110, 1), {Expect(OE_PRESSED)}},
          {Mouse(300, 300, 1), {Expect(OE_RELEASED)}},
          {Mouse(120, 110, 1), {Expect(OE_PRESSED)}},
          {Mouse(120, 110, 0), {Expect(OE_ACTIVATED)}}}},
        {"down, out, up outside",
         false,
         true,
         {{Mouse(120, 110, 0), {}},
          {Mouse(120, 110, 1), {Expect(OE_PRESSED)}},
          {Mouse(300, 300, 1), {Expect(OE_RELEASED)}},
          {Mouse(300, 300, 0), {}},
          {Mouse(120, 110, 0), {}}}},
        {"a click on the frame",
         false,
         true,
         {{Mouse(100, 100, 0), {}},
          {Mouse(100, 100, 1), {Expect(OE_PRESSED)}},
          {Mouse(100, 100, 0), {Expect(OE_ACTIVATED)}}}},
        {"return clicks at once",
         true,
         true,
         {{KeyDown(kReturn), {Expect(OE_ACTIVATED)}}, {KeyUp(kReturn), {}}}},
        {"space presses, its release clicks",
         true,
         true,
         {{KeyDown(kSpace), {Expect(OE_PRESSED)}}, {KeyUp(kSpace), {Expect(OE_ACTIVATED)}}}},
        {"disabled",
         true,
         false,
         {{Mouse(120, 110, 0), {}},
          {Mouse(120, 110, 1), {}},
          {Mouse(120, 110, 0), {}},
          {KeyDown(kReturn), {}},
          {KeyDown(kSpace), {}}}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        CGUIButton* button = AddButton();
        if (test.focused) {
            Manager().SetFocus(button);
        }
        // The focus is given before this, so the disabled case has a focused button that must
        // still ignore the keys.
        button->Enable(test.enabled);

        Play(m_Output, test.steps);

        EXPECT_EQ(Manager().GetCapture(), nullptr);
        EXPECT_FALSE(button->IsPushed());
        Manager().DeleteChildren(false);
        // Leaves the mouse over nothing with no button held, so that the next case does not start
        // from this one's position.
        Manager().ProcessEvent(Mouse(0, 0, 0));
    }
}

// The root gets the button's own report before the mouse report that caused it. The button's
// listener sees the capture end first, so the mouse is already given back when OE_ACTIVATED
// arrives.
TEST_F(ButtonTest, TheRootHearsThePressBeforeTheMouseButtonAndTheCaptureEndsBeforeTheClick) {
    CGUIButton* button = AddButton();
    OutputRecorder own;
    button->AddListener(&own);

    Manager().ProcessEvent(Mouse(120, 110, 0));
    Manager().ProcessEvent(Mouse(120, 110, 1));
    EXPECT_EQ(Manager().GetCapture(), button);
    Manager().ProcessEvent(Mouse(120, 110, 0));

    std::vector<int32_t> root;
    for (const int32_t type : m_Output.Types()) {
        if (type == OE_PRESSED || type == OE_LBUTTON_DOWN || type == OE_ACTIVATED ||
            type == OE_LBUTTON_UP) {
            root.push_back(type);
        }
    }
    EXPECT_THAT(root, ElementsAre(OE_PRESSED, OE_LBUTTON_DOWN, OE_ACTIVATED, OE_LBUTTON_UP));
    std::vector<int32_t> mine;
    for (const int32_t type : own.Types()) {
        if (type == OE_CAPTURE_GAINED || type == OE_CAPTURE_LOST || type == OE_ACTIVATED) {
            mine.push_back(type);
        }
    }
    EXPECT_THAT(mine, ElementsAre(OE_CAPTURE_GAINED, OE_CAPTURE_LOST, OE_ACTIVATED));
    const COutputEvent activated = m_Output.OfType(OE_ACTIVATED).at(0);
    EXPECT_EQ(activated.componentId, 5);
    EXPECT_EQ(activated.param1, 0);
    EXPECT_EQ(Manager().GetFocus(), button);
    // The recorder is a local and dies before the button, so it has to be taken off the listeners
    // first.
    button->RemoveListener(&own);
}

// Bit 0x2 comes with the mouse entering and is still there after it leaves. Leaving while held
// gives 0x6, with 0x4 on and the pushed bit 0x1 off; coming back adds 0x1 again, 0x6 | 0x1 = 0x7.
TEST_F(ButtonTest, ComingBackWhileHeldPushesAgainWithTheEnteredBit) {
    CGUIButton* button = AddButton();
    Manager().ProcessEvent(Mouse(120, 110, 0));
    EXPECT_EQ(button->GetStyle(), 0x2u);
    Manager().ProcessEvent(Mouse(120, 110, 1));
    Manager().ProcessEvent(Mouse(300, 300, 1));
    EXPECT_EQ(button->GetStyle(), 0x6u);

    Manager().ProcessEvent(Mouse(120, 110, 1));

    EXPECT_EQ(button->GetStyle(), 0x7u);
    EXPECT_TRUE(button->IsPushed());
}

// The release ends the capture without a report and leaves the pushed bit set. The second
// component hearing a move shows that the mouse really is free again.
TEST_F(ButtonTest, AButtonDisabledWhileHeldGivesTheMouseBackOnTheRelease) {
    CGUIButton* button = AddButton();
    Manager().ProcessEvent(Mouse(120, 110, 0));
    Manager().ProcessEvent(Mouse(120, 110, 1));
    button->Enable(false);
    m_Output.events.clear();

    Manager().ProcessEvent(Mouse(120, 110, 0));

    EXPECT_EQ(Manager().GetCapture(), nullptr);
    EXPECT_THAT(Described(m_Output.events), IsEmpty());
    EXPECT_TRUE(button->IsPushed());
    ProbeComponent* other = Add(300, 300, 20, 20, 6);
    Manager().ProcessEvent(Mouse(305, 305, 0));
    EXPECT_THAT(other->Types(), ::testing::Contains(CE_MOUSE_MOVE));
}

// The flat bit works at construction and also when added to a button that began raised. An edge
// takes 2 pixels from either side of the client area, 80 - 4 = 76; without one all 80 remain.
TEST_F(ButtonTest, AFlatButtonHasNoEdgeAndKeepsNone) {
    const struct {
        const char* name;
        uint32_t built;
        uint32_t added;
        uint32_t edge;
    } cases[] = {
        {"built flat", kFlat, 0, 0},
        {"made flat", 0, kFlat, 0},
        {"plain, pushed", 0, 0x1, CComponent::kSunken},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        CGUIButton button(0, 0, 80, 24, "OK", 1, test.built);
        button.ModifyStyle(test.added, 0);
        button.DisplayOnPage(&m_Renderer, 0, 0);
        EXPECT_EQ(button.GetEdge(), test.edge);
        Rect client;
        button.GetClientRect(client);
        EXPECT_EQ(client.Width(), test.edge == 0 ? 80 : 76);
    }
    CGUIButton plain(0, 0, 80, 24, "OK", 1, 0);
    EXPECT_EQ(plain.GetEdge(), CComponent::kRaised);
}

TEST_F(ButtonTest, TheThemesPictureFollowsTheState) {
    // The log names textures tex1 to tex4 in the order of creation, so the order of these four
    // lines matters to the table.
    BTexture* normal = m_Renderer.CreateTexture(8, 8, 7, 0);
    BTexture* over = m_Renderer.CreateTexture(8, 8, 7, 0);
    BTexture* pushed = m_Renderer.CreateTexture(8, 8, 7, 0);
    BTexture* disabled = m_Renderer.CreateTexture(8, 8, 7, 0);
    // The sections are 10 normal, 11 over, 12 pushed and 16 disabled. Without the normal picture
    // nothing is drawn; it also stands in when the disabled one is absent or when a pushed button
    // lacks one of the first three. Pushed wins over mouse inside.
    const struct {
        const char* name;
        std::vector<std::pair<int32_t, BTexture*>> sections;
        uint32_t style;
        uint32_t flags;
        std::vector<std::string> drawn;
    } cases[] = {
        {"disabled with its picture",
         {{10, normal}, {11, over}, {12, pushed}, {16, disabled}},
         0,
         CComponent::kDisabled,
         {"tex4"}},
        {"disabled without one", {{10, normal}}, 0, CComponent::kDisabled, {"tex1"}},
        {"normal", {{10, normal}, {11, over}, {12, pushed}, {16, disabled}}, 0, 0, {"tex1"}},
        {"mouse over",
         {{10, normal}, {11, over}, {12, pushed}},
         0,
         CComponent::kMouseInside,
         {"tex2"}},
        {"pushed",
         {{10, normal}, {11, over}, {12, pushed}},
         0x1,
         CComponent::kMouseInside,
         {"tex3"}},
        {"pushed without the three", {{10, normal}, {12, pushed}}, 0x1, 0, {"tex1"}},
        {"no normal picture", {{11, over}, {12, pushed}}, 0, 0, {}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        CGUIButton button(0, 0, 80, 24, "OK", 1, 0);
        for (const auto& [key, texture] : test.sections) {
            button.SetCustomSection(key, TextureSection(texture, 0, 0, 8, 8));
        }
        button.ModifyStyle(test.style, 0);
        button.ModifyFlags(test.flags, 0);
        m_Control.calls.clear();
        button.DisplayOnPage(&m_Renderer, 0, 0);
        EXPECT_EQ(DrawnTextures(m_Control.calls), test.drawn);
    }
}

// Drawing takes the client's origin, here (10, 20), and the client is 76 x 20. The text starts 30
// right and 5 below, which leaves 76 - 60 = 16 by 20 - 10 = 10 for the caption. Pushing moves it
// by 1 in both directions.
TEST_F(ButtonTest, TheCaptionIsCentredAndMovesWhilePushed) {
    CGUIButton button(0, 0, 80, 24, "OK", 1, 0);
    const uint32_t text = button.GetColor(18);
    const uint32_t highlight = button.GetColor(14);
    EXPECT_EQ(highlight, button.GetColor(8));
    EXPECT_FALSE(button.HasCustomColor(14));
    const auto drawText = [](int x, int y, uint32_t colour) {
        return "DrawText(font, " + std::to_string(x) + ", " + std::to_string(y) + ", OK, " +
               Hex(colour) + ", 0)";
    };

    button.DisplayOnPage(&m_Renderer, 10, 20);
    EXPECT_THAT(Calls("DrawText"), ElementsAre(drawText(40, 25, text)));

    m_Control.calls.clear();
    button.ModifyStyle(0x1, 0);
    button.ModifyFlags(CComponent::kMouseInside, 0);
    button.DisplayOnPage(&m_Renderer, 10, 20);
    EXPECT_THAT(Calls("DrawText"), ElementsAre(drawText(41, 26, highlight)));
}

// The rectangle lies one pixel inside the client of 76 x 20: from (11, 21), 74 wide and 18 high.
// Its right line is at 11 + 74 - 1 = 84, its bottom line at 21 + 18 - 1 = 38.
TEST_F(ButtonTest, TheFocusRectangleLiesInsideTheClientInTheFaceColour) {
    CGUIButton button(0, 0, 80, 24, "OK", 1, 0);
    EXPECT_TRUE(button.HasCustomColor(1));
    const uint32_t face = button.GetSystemColor(15);
    EXPECT_EQ(button.GetColor(1), face);
    button.DisplayOnPage(&m_Renderer, 10, 20);
    // Nothing is filled without the focus, so the log needs no clearing before the second drawing.
    EXPECT_THAT(Calls("FillRect"), IsEmpty());

    button.ModifyFlags(CComponent::kFocused, 0);
    button.DisplayOnPage(&m_Renderer, 10, 20);

    const std::string c = ", " + Hex(face) + ", 0, 0, 0, 0)";
    EXPECT_THAT(Calls("FillRect"),
                ElementsAre("FillRect(11, 21, 1, 18" + c, "FillRect(11, 21, 74, 1" + c,
                            "FillRect(84, 21, 1, 18" + c, "FillRect(11, 38, 74, 1" + c));
}

// The original stays with the manager, while the copy has no parent and is the caller's to delete,
// hence the unique_ptr. The pushed bit is copied too.
TEST_F(ButtonTest, ACloneIsAnUnattachedButtonWithTheSameState) {
    CGUIButton* button = AddButton(kFlat);
    button->ModifyStyle(0x1, 0);
    const std::unique_ptr<CGUIButton> copy(dynamic_cast<CGUIButton*>(button->Clone()));

    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetName(), "Button");
    EXPECT_EQ(copy->GetCaption(), "OK");
    EXPECT_EQ(copy->GetStyle(), kFlat | 0x1);
    EXPECT_EQ(copy->GetPushOffset().x, 1);
    EXPECT_EQ(copy->GetParent(), nullptr);
    EXPECT_TRUE((copy->GetFlags() & CComponent::kTabStop) != 0);
}

} // namespace
} // namespace quarnel::test
