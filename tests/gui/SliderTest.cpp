/*
 * Checks how a CGUISlider turns positions into knob pixels and back, and how mouse, wheel, setters
 * and documents move it within its range. Vertical supplies the usual slider at (10, 10) with an
 * empty event record, and MouseTo and Click feed the manager, which needs the mouse inside before
 * the slider reacts. Changes reads the reported positions from m_Output, while m_Own listens to
 * one slider directly. Screen points are therefore 10 pixels further than points within the
 * slider.
 */
#include "ControlDocuments.h"
#include "GuiFixture.h"
#include "foundation/XMLElement.h"
#include "gui/CAbstractComponentDisplayer.h"
#include "gui/CGUISlider.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

namespace quarnel::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Packs x into the upper 16 bits and y into the lower, so (15, 55) becomes 15 * 65536 + 55 =
// 983095. The mask keeps the sign bits of a negative y out of x.
int32_t MouseValue(int32_t x, int32_t y) { return (x << 16) | (y & 0xFFFF); }

std::array<int32_t, 4> Box(const Rect& rect) {
    return {rect.left, rect.top, rect.Width(), rect.Height()};
}

class SliderTest : public GuiTest {
protected:
    // The components go before the recorder that listens to one of them.
    ~SliderTest() override { Manager().DeleteChildren(false); }

    // A vertical slider of 100 pixels with 100 positions and a 20-pixel
    // knob, so one pixel of the knob's way is 1.25 positions.
    CGUISlider* Vertical() {
        auto* slider = new CGUISlider(10, 10, 20, 100, 0, 7);
        Manager().AddChild(slider);
        slider->SetLength(100, 20);
        m_Output.events.clear();
        return slider;
    }

    // The event carries the state of the buttons, not a press or release. Those arise from the
    // difference to the event before it: 0 then 1 at one point is a press.
    void MouseTo(int32_t x, int32_t y, int32_t buttons = 0) {
        Manager().ProcessEvent(Brakko::tInputEvent(1, MouseValue(x, y), buttons));
    }
    void Click(int32_t x, int32_t y) {
        // Puts the mouse inside with no button down; a slider that has not been entered ignores
        // presses.
        MouseTo(x, y);
        MouseTo(x, y, 1);
        MouseTo(x, y);
    }

    std::vector<intptr_t> Changes() const {
        std::vector<intptr_t> positions;
        for (const COutputEvent& event : m_Output.OfType(OE_SLIDER_CHANGED)) {
            positions.push_back(event.param1);
        }
        return positions;
    }

    OutputRecorder m_Own;
};

// Knob and full length come from the height even when the slider lies flat: 300x20 gives 20 for
// both. The page is a tenth of the track, here 300 / 10 = 30, but at least 1, as for a width of 5.
// A height of 0 still gets a knob of 20.
TEST_F(SliderTest, DefaultsFollowTheHeightAndThePageTheTrack) {
    const struct {
        uint32_t style;
        int32_t width, height;
        int32_t knob, full, page;
    } cases[] = {
        {0, 20, 100, 100, 100, 10},
        {0, 20, 0, 20, 0, 1},
        {CGUISlider::kHorizontal, 300, 20, 20, 20, 30},
        {CGUISlider::kHorizontal, 5, 40, 40, 40, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.style << " " << c.width << "x" << c.height);
        CGUISlider slider(0, 0, c.width, c.height, c.style, 0);
        EXPECT_EQ(slider.GetSliderLength(), c.knob);
        EXPECT_EQ(slider.GetFullLength(), c.full);
        EXPECT_EQ(slider.GetPageStep(), c.page);
        EXPECT_EQ(slider.GetStep(), 3);
        EXPECT_EQ(slider.GetName(), "Slider");
        EXPECT_NE(slider.GetFlags() & CComponent::kTabStop, 0u);
    }
}

TEST_F(SliderTest, PositionsAndKnobPixelsFollowEachOther) {
    CGUISlider* slider = Vertical();
    // The knob has 100 - 20 = 80 pixels to travel, so position 50 of 100 lies at 40 and offset 80
    // is the end. Offsets outside 0 to 80 are held to it before the position is worked out.
    slider->SetPos(50);
    EXPECT_EQ(slider->GetKnobOffset(), 40);
    slider->SetKnobOffset(80);
    EXPECT_EQ(slider->GetPos(), 100);
    slider->SetKnobOffset(200);
    EXPECT_EQ(slider->GetKnobOffset(), 80);
    slider->SetKnobOffset(-5);
    EXPECT_EQ(slider->GetKnobOffset(), 0);
    EXPECT_EQ(slider->GetPos(), 0);
    Rect knob;
    slider->SetPos(50);
    slider->GetKnobRect(knob);
    EXPECT_EQ(Box(knob), Box(Rect(0, 40, 20, 20)));

    // With positions to show, a knob length of 0 is replaced by 20. Without any, the stored length
    // stays 0, the knob is drawn over the whole track, and 0 is the only position left.
    slider->SetLength(100, 0);
    EXPECT_EQ(slider->GetSliderLength(), 20);
    slider->SetLength(0, 0);
    EXPECT_EQ(slider->GetSliderLength(), 0);
    slider->GetKnobRect(knob);
    EXPECT_EQ(Box(knob), Box(Rect(0, 0, 20, 100)));
    slider->SetPos(5);
    EXPECT_EQ(slider->GetPos(), 0);
}

TEST_F(SliderTest, PositionsAreLimitedAndEachChangeIsRaisedOnce) {
    CGUISlider* slider = Vertical();
    slider->SetPos(120);
    EXPECT_EQ(slider->GetPos(), 100);
    slider->SetPos(-3);
    EXPECT_EQ(slider->GetPos(), 0);
    slider->SetPos(30);
    slider->SetPos(30);
    slider->MoveBy(5);
    EXPECT_THAT(Changes(), ElementsAre(100, 0, 30, 35));

    // A negative length turns the range into -50 to 0. The slider stood at 35, outside of it, so
    // the record is emptied after SetLength in case that call reports a move.
    slider->SetLength(-50, 10);
    m_Output.events.clear();
    slider->SetPos(-80);
    EXPECT_EQ(slider->GetPos(), -50);
    slider->SetPos(10);
    EXPECT_EQ(slider->GetPos(), 0);
    EXPECT_THAT(Changes(), ElementsAre(-50, 0));
}

TEST_F(SliderTest, ClicksBesideTheKnobMoveOnePage) {
    CGUISlider* slider = Vertical();
    slider->SetPos(50); // knob at 40 to 60, at 50 to 70 on the screen
    // A page is 10. The first click is above the knob and gives 50 - 10 = 40; the other two are
    // below it each time and give 50 and 60.
    Click(15, 20);
    EXPECT_EQ(slider->GetPos(), 40);
    Click(15, 100);
    Click(15, 100);
    EXPECT_EQ(slider->GetPos(), 60);
    EXPECT_FALSE(slider->IsDragging());
}

TEST_F(SliderTest, APressNeedsTheMouseInside) {
    CGUISlider* slider = Vertical();
    // Handed straight to the slider, with no mouse move before it. The point is below the knob, so
    // a press that was accepted would page to 10.
    CComponentEvent press(CE_LBUTTON_DOWN);
    press.position = Point(5, 90);
    press.buttons = 1;
    slider->ProcessEvent(press);
    EXPECT_EQ(slider->GetPos(), 0);
}

TEST_F(SliderTest, DraggingTheKnobFollowsTheMouseAndTheReleaseStaysWithTheSlider) {
    CGUISlider* slider = Vertical();
    slider->AddListener(&m_Own);

    MouseTo(15, 15);
    MouseTo(15, 15, 1); // 5 pixels into the knob
    EXPECT_TRUE(slider->IsDragging());
    EXPECT_EQ(Manager().GetCapture(), slider);
    // The grip of 5 pixels is kept: 55 - 10 - 5 = 40 pixels of offset, which is position 50.
    MouseTo(15, 55, 1);
    EXPECT_EQ(slider->GetKnobOffset(), 40);
    EXPECT_EQ(slider->GetPos(), 50);
    // Far below the slider the capture still brings it the mouse, and the position stops at 100.
    // The release out there must arrive as well, or the drag would never end.
    MouseTo(15, 400, 1);
    EXPECT_EQ(slider->GetPos(), 100);
    MouseTo(15, 400);

    EXPECT_FALSE(slider->IsDragging());
    EXPECT_EQ(Manager().GetCapture(), nullptr);
    // The release is heard by the slider's own listener but not by m_Output, so code that waits
    // for it has to call AddListener.
    EXPECT_EQ(m_Own.OfType(OE_SLIDER_RELEASED).size(), 1u);
    EXPECT_THAT(m_Output.OfType(OE_SLIDER_RELEASED), IsEmpty());
    EXPECT_THAT(Changes(), ElementsAre(50, 100));
}

TEST_F(SliderTest, TheWheelMovesBySteps) {
    CGUISlider* slider = Vertical();
    Manager().ProcessEvent(Brakko::tInputEvent(4, MouseValue(15, 80), 0));
    EXPECT_EQ(slider->GetPos(), 0) << "not inside yet";
    MouseTo(15, 80);
    Manager().ProcessEvent(Brakko::tInputEvent(4, MouseValue(15, 80), 0));
    slider->SetStep(10);
    Manager().ProcessEvent(Brakko::tInputEvent(4, MouseValue(15, 80), 0));
    Manager().ProcessEvent(Brakko::tInputEvent(3, MouseValue(15, 80), 0));
    // Input 4 scrolls forwards and input 3 backwards: 3 with the default step, 3 + 10 = 13, then
    // back to 3.
    EXPECT_THAT(Changes(), ElementsAre(3, 13, 3));
}

// Hidden or disabled, the slider swallows input but still takes the
// commands of its owner and of its deletion.
TEST_F(SliderTest, AHiddenOrDisabledSliderRefusesInputOnly) {
    CGUISlider* slider = Vertical();
    // The mouse is inside before the slider is hidden. Otherwise the wheel would be ignored for
    // that reason, and the test would prove nothing about hiding.
    MouseTo(15, 80);
    slider->SetVisible(false);
    Manager().ProcessEvent(Brakko::tInputEvent(4, MouseValue(15, 80), 0));
    CComponentEvent wheel(CE_MOUSE_WHEEL);
    wheel.value = 1;
    // The result is true although nothing moves. Either state is enough here, whereas a scroll bar
    // refuses input only when it is hidden and disabled at once.
    EXPECT_TRUE(slider->ProcessEvent(wheel));
    EXPECT_EQ(slider->GetPos(), 0);

    slider->SetVisible(true);
    slider->Enable(false);
    EXPECT_TRUE(slider->ProcessEvent(wheel));
    EXPECT_EQ(slider->GetPos(), 0);
    slider->SetSize(20, 200);
    EXPECT_EQ(slider->GetHeight(), 200);

    Manager().DeleteComponent(slider);
    Manager().FlushDeleted();
    EXPECT_EQ(m_Output.OfType(OE_DESTROYED).size(), 1u);
}

TEST_F(SliderTest, LengthsGoThroughDocumentsAsDecimalText) {
    CGUISlider* slider = Vertical();
    VQ::Strings::XMLElement element = ShapedElement("Slider", *slider);
    element.SetAttribute("FullLength", "50");
    element.SetAttribute("SliderLength", "10");
    slider->ParseXML(&element);
    EXPECT_EQ(slider->GetFullLength(), 50);
    EXPECT_EQ(slider->GetSliderLength(), 10);

    VQ::Strings::XMLElement saved("Slider");
    slider->SetLength(-7, 30);
    slider->SaveXML(&saved);
    EXPECT_EQ(saved.GetAttribute("FullLength"), "-7");
    EXPECT_EQ(saved.GetAttribute("SliderLength"), "30");

    // A document without the attributes sets both lengths to 0; it does not keep the -7 and 30 set
    // before.
    VQ::Strings::XMLElement empty = ShapedElement("Slider", *slider);
    slider->ParseXML(&empty);
    EXPECT_EQ(slider->GetFullLength(), 0);
    EXPECT_EQ(slider->GetSliderLength(), 0);
}

TEST_F(SliderTest, ACloneKeepsTheValuesButNotTheDrag) {
    CGUISlider* slider = Vertical();
    slider->SetPos(50);
    slider->SetStep(7);
    // The knob covers y 50 to 70 on the screen, so this press grabs it and the clone is taken in
    // the middle of a drag.
    MouseTo(15, 55);
    MouseTo(15, 55, 1);
    ASSERT_TRUE(slider->IsDragging());

    // The copy is not added to the manager, so the test owns it.
    std::unique_ptr<CGUISlider> copy(static_cast<CGUISlider*>(slider->Clone()));
    EXPECT_EQ(copy->GetName(), "Slider");
    EXPECT_EQ(copy->GetPos(), 50);
    EXPECT_EQ(copy->GetKnobOffset(), 40);
    EXPECT_EQ(copy->GetStep(), 7);
    EXPECT_FALSE(copy->IsDragging());
    // Lets the button go, which ends the original's drag and its hold on the mouse before the test
    // is torn down.
    MouseTo(15, 55);
}

TEST_F(SliderTest, TheKnobIsFilledInHighlightOrDrawnFromItsSection) {
    CGUISlider* slider = Vertical();
    slider->SetPos(50);
    slider->SetColor(13, 0xFF123456, false);
    // The knob is 40 pixels down the slider, so with a drawing origin of (100, 200) it lands at
    // (100, 240). Without a section it is filled with colour 13.
    slider->DisplayOnPage(&m_Renderer, 100, 200);
    EXPECT_THAT(Calls("SetRenderMode"), ElementsAre("SetRenderMode(2)"));
    EXPECT_THAT(Calls("FillRect"), ElementsAre("FillRect(100, 240, 20, 20, ff123456, 0, 0, 0, 0)"));

    // With a section the knob is drawn from the texture and never filled. Formats 7 and 9 set
    // render mode 6 first, and format 5 sets none.
    const struct {
        uint32_t format;
        std::vector<std::string> modes;
    } cases[] = {{7, {"SetRenderMode(6)"}}, {9, {"SetRenderMode(6)"}}, {5, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        BTexture* texture = m_Renderer.CreateTexture(16, 16, c.format, 0);
        slider->SetCustomSection(CGUISlider::kKnobSection, TextureSection(texture, 0, 0, 12, 8));
        m_Control.calls.clear();
        slider->DisplayOnPage(&m_Renderer, 100, 200);
        EXPECT_EQ(Calls("SetRenderMode"), c.modes);
        EXPECT_THAT(Calls("FillRect"), IsEmpty());
        ASSERT_EQ(Calls("DrawSection").size(), 1u);
        // rfind from index 0 tests for a prefix, so the target point is fixed while the remaining
        // arguments are left open.
        EXPECT_EQ(Calls("DrawSection")[0].rfind("DrawSection(100, 240, ", 0), 0u);
        m_Renderer.ReleaseTexture(texture);
    }
}

// Lengths from documents at the ends of the 32-bit range, missing or
// empty: the slider still draws and takes the wheel, clicks and drags.
TEST_F(SliderTest, ExtremeLengthsFromDocumentsStayInRange) {
    const char* const values[] = {nullptr, "", "2147483647", "2147483648", "4294967295", "20"};
    for (uint32_t style : {0u, CGUISlider::kHorizontal}) {
        for (const char* full : values) {
            for (const char* knob : values) {
                SCOPED_TRACE(testing::Message() << style << " FullLength " << (full ? full : "-")
                                                << " SliderLength " << (knob ? knob : "-"));
                auto* slider = new CGUISlider(-260, 10, 40, 100, style, 7);
                Manager().AddChild(slider);
                VQ::Strings::XMLElement element = ShapedElement("Slider", *slider);
                if (full != nullptr) {
                    element.SetAttribute("FullLength", full);
                }
                if (knob != nullptr) {
                    element.SetAttribute("SliderLength", knob);
                }
                slider->ParseXML(&element);
                // Taken from the length the slider ended up with, not from the text, since the
                // parsed length may be negative.
                const int32_t low = std::min(0, slider->GetFullLength());
                const int32_t high = std::max(0, slider->GetFullLength());
                for (int32_t position : {INT32_MIN, -1, 1, INT32_MAX}) {
                    slider->SetPos(position);
                    // After a start near either limit, these sums leave the 32-bit range unless
                    // they are widened or held back first.
                    slider->MoveBy(INT32_MAX);
                    slider->MoveBy(INT32_MIN);
                    EXPECT_GE(slider->GetPos(), low);
                    EXPECT_LE(slider->GetPos(), high);
                }
                slider->SetStep(INT32_MAX);
                // The slider was created off to the left at x -260. It now covers 10 to 50 by 10
                // to 110, so the mouse can reach it, and the drag from (12, 12) to (45, 105) runs
                // along both axes and suits either style.
                slider->SetPosition(10, 10);
                MouseTo(12, 12);
                Manager().ProcessEvent(Brakko::tInputEvent(4, MouseValue(12, 12), 0));
                Manager().ProcessEvent(Brakko::tInputEvent(3, MouseValue(12, 12), 0));
                MouseTo(12, 12, 1);
                MouseTo(45, 105, 1);
                MouseTo(45, 105);
                slider->SetKnobOffset(INT32_MAX);
                slider->SetKnobOffset(INT32_MIN);
                // Draws with a top edge of INT32_MAX, where adding a knob offset or height no
                // longer fits into 32 bits.
                slider->SetPosition(-260, INT32_MAX);
                slider->DisplayOnPage(&m_Renderer, -260, INT32_MAX);
                EXPECT_GE(slider->GetPos(), low);
                EXPECT_LE(slider->GetPos(), high);
                Manager().DeleteChildren(false);
            }
        }
    }
}

} // namespace
} // namespace quarnel::test
