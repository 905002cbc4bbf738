/*
 * Drives a CGUIScrollBar with scripted input, direct events and setter calls, and compares the
 * positions it reports through OE_SCROLLED, its parts' boxes and its knob with values worked out
 * by hand. The bar is two arrows and a slider between them; the slider counts from 0 and the bar
 * adds its minimum, so several tests look at both sides. Vertical builds the usual bar and empties
 * m_Output, the shared record that Scrolls reads. Tests that set a new range before counting
 * events empty that record again, so that only the input under test is counted.
 */
#include "ControlDocuments.h"
#include "ControlScript.h"
#include "foundation/XMLElement.h"
#include "gui/CGUIScrollBar.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <cstdint>

namespace quarnel::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Each key has two codes in these tests, and the keypad's is 128 lower: 208 and 80 for down, 199
// and 71 for home. Both must act alike on the bar.
constexpr int32_t kDown = 208;
constexpr int32_t kUp = 200;
constexpr int32_t kPageDown = 209;
constexpr int32_t kPageUp = 201;
constexpr int32_t kHome = 199;
constexpr int32_t kEnd = 207;
// The keypad's codes of the same keys.
constexpr int32_t kPadDown = 80;
constexpr int32_t kPadUp = 72;
constexpr int32_t kPadPageDown = 81;
constexpr int32_t kPadPageUp = 73;
constexpr int32_t kPadHome = 71;
constexpr int32_t kPadEnd = 79;

// The order is x, y, width, height, so that a whole part can be compared with one row of a table.
std::array<int32_t, 4> Box(const CComponent* part) {
    return {part->GetPosition().x, part->GetPosition().y, part->GetWidth(), part->GetHeight()};
}

// Pairs one input with the OE_SCROLLED positions it must raise, in order. An empty list is an
// expectation too: it says that the input must not scroll the bar.
InputStep Scrolled(Brakko::tInputEvent input, std::vector<intptr_t> positions) {
    InputStep step{input, {}};
    for (intptr_t position : positions) {
        step.raised.push_back(Expect(OE_SCROLLED, position));
    }
    return step;
}

// A press and release at the point, as two steps of a script.
std::vector<InputStep> ClickSteps(int32_t x, int32_t y, std::vector<intptr_t> positions) {
    // A move without buttons comes first, so that the mouse is over the part before the press. The
    // positions hang on the last step because an arrow scrolls when the button goes up, not when
    // it goes down.
    return {Scrolled(Mouse(x, y, 0), {}), Scrolled(Mouse(x, y, 1), {}),
            Scrolled(Mouse(x, y, 0), std::move(positions))};
}

class ScrollBarTest : public GuiTest {
protected:
    // A vertical bar at (0, 0), 20 wide: arrows of 20 pixels and a slider
    // of height - 40 between them.
    CGUIScrollBar* Vertical(int32_t height = 140) {
        auto* bar = new CGUIScrollBar(0, 0, 20, height, 0, 9);
        Manager().AddChild(bar);
        // Building and adding the bar may leave events of their own in the record. They are
        // dropped here so that a test's first expected position belongs to its own first action.
        m_Output.events.clear();
        return bar;
    }
    // Passes OE_SCROLLED as the one event type of interest, so scripts need not list the focus,
    // button or slider events that the same input may cause.
    void PlayScrolls(const std::vector<InputStep>& steps) { Play(m_Output, steps, {OE_SCROLLED}); }
    // Keeps the order in which the events were raised, so an ElementsAre on the result checks both
    // the positions and their sequence.
    std::vector<intptr_t> Scrolls() const {
        std::vector<intptr_t> positions;
        for (const COutputEvent& event : m_Output.OfType(OE_SCROLLED)) {
            positions.push_back(event.param1);
        }
        return positions;
    }
    // Built for a direct ProcessEvent call, which needs no mouse over the bar. The value is a
    // signed number of notches, each worth one step: with a step of 5, a value of 2 moves the bar
    // by 10.
    static CComponentEvent Wheel(intptr_t value) {
        CComponentEvent wheel(CE_MOUSE_WHEEL);
        wheel.value = value;
        return wheel;
    }
    // Goes to the bar directly, without the manager or the focus, so a test can look at the return
    // value that says whether the key was taken.
    static CComponentEvent Key(int32_t code) {
        CComponentEvent key(CE_KEY_DOWN);
        key.code = code;
        return key;
    }
};

TEST_F(ScrollBarTest, TheBarIsTwoArrowsAndASliderThatIsNoTabStop) {
    CGUIScrollBar* bar = Vertical(100);
    EXPECT_EQ(bar->GetName(), "Scrollbar");
    EXPECT_EQ(bar->GetFlags() & (CGUIScrollBar::kPartFlag | CComponent::kTabStop),
              CGUIScrollBar::kPartFlag);
    // An ASSERT, because the next lines index the list and must not run on a shorter one. The
    // children are ordered arrow, arrow, slider, while the IDs -16, -15, -14 follow the parts
    // along the bar.
    ASSERT_EQ(bar->GetChildren().size(), 3u);
    EXPECT_EQ(bar->GetChildren()[0], bar->GetFirstArrow());
    EXPECT_EQ(bar->GetChildren()[1], bar->GetSecondArrow());
    EXPECT_EQ(bar->GetChildren()[2], bar->GetSlider());
    EXPECT_EQ(bar->GetFirstArrow()->GetID(), -16);
    EXPECT_EQ(bar->GetSecondArrow()->GetID(), -14);
    EXPECT_EQ(bar->GetSlider()->GetID(), -15);
    EXPECT_NE(bar->GetSlider()->GetEdge() & CComponent::kNoBackground, 0u);
    EXPECT_EQ(bar->GetMinimum(), 0);
    EXPECT_EQ(bar->GetMaximum(), 100);
    EXPECT_EQ(bar->GetVisibleArea(), 0);
    EXPECT_EQ(bar->GetStep(), 3);
    // A new bar of 100 has a slider of 100 - 2 * 20 = 60 pixels. Its page is a tenth of that, 6,
    // and does not depend on the 100 positions.
    EXPECT_EQ(bar->GetSlider()->GetFullLength(), 100);
    EXPECT_EQ(bar->GetSlider()->GetSliderLength(), 20);
    EXPECT_EQ(bar->GetSlider()->GetPageStep(), 6);
}

TEST_F(ScrollBarTest, ThePartsAreLaidOutAlongTheBar) {
    // Arrows are squares with the bar's short side, and the slider gets what is left. For 100x15
    // lying flat the second arrow starts at 100 - 15 = 85 and the slider is 100 - 30 = 70 long. At
    // 30x20 the arrows overlap and the slider's width is 30 - 40 = -10: the layout does not clamp
    // it, so code that uses the width must cope with a negative one.
    const struct {
        uint32_t style;
        int32_t width, height;
        std::array<int32_t, 4> first, second, slider;
    } cases[] = {
        {0, 20, 100, {0, 0, 20, 20}, {0, 80, 20, 20}, {0, 20, 20, 60}},
        {0, 12, 100, {0, 0, 12, 12}, {0, 88, 12, 12}, {0, 12, 12, 76}},
        {CGUIScrollBar::kHorizontal, 100, 15, {0, 0, 15, 15}, {85, 0, 15, 15}, {15, 0, 70, 15}},
        {CGUIScrollBar::kHorizontal, 30, 20, {0, 0, 20, 20}, {10, 0, 20, 20}, {20, 0, -10, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.style << " " << c.width << "x" << c.height);
        // The bar is never added to the manager, so the boxes checked below come from the
        // constructor alone.
        CGUIScrollBar bar(0, 0, c.width, c.height, c.style, 0);
        EXPECT_EQ(Box(bar.GetFirstArrow()), c.first);
        EXPECT_EQ(Box(bar.GetSecondArrow()), c.second);
        EXPECT_EQ(Box(bar.GetSlider()), c.slider);
        EXPECT_EQ(bar.GetSlider()->IsHorizontal(), c.style != 0);
    }
}

TEST_F(ScrollBarTest, KeysOfADefaultBarMoveItsPosition) {
    CGUIScrollBar* bar = Vertical();
    // The script's keys go through the manager, which hands them to the focused component.
    bar->TakeFocus();
    // The arrow keys move by 1, not by the step of 3 that the wheel uses, and the page keys by 10,
    // a tenth of the 100-pixel slider. A key that cannot move the bar further, such as down at 100
    // or up at 0, must raise nothing.
    PlayScrolls({
        Scrolled(KeyDown(kDown), {1}),
        Scrolled(KeyDown(kPadDown), {2}),
        Scrolled(KeyDown(kEnd), {100}),
        Scrolled(KeyDown(kPadDown), {}),
        Scrolled(KeyDown(kPageUp), {90}),
        Scrolled(KeyDown(kPadPageUp), {80}),
        Scrolled(KeyDown(kUp), {79}),
        Scrolled(KeyDown(kPadUp), {78}),
        Scrolled(KeyDown(kPageDown), {88}),
        Scrolled(KeyDown(kPadPageDown), {98}),
        Scrolled(KeyDown(kHome), {0}),
        Scrolled(KeyDown(kPadEnd), {100}),
        Scrolled(KeyDown(kPadHome), {0}),
        Scrolled(KeyDown(kUp), {}),
    });
    // The result tells whether the key means something to the bar. Down is taken, while code 30 is
    // left for others.
    EXPECT_TRUE(bar->ProcessEvent(Key(kDown)));
    EXPECT_FALSE(bar->ProcessEvent(Key(30)));
}

TEST_F(ScrollBarTest, AReversedBarRunsTheOtherWay) {
    CGUIScrollBar* bar = Vertical();
    // With the minimum above the maximum the slider's full length is negative and the bar starts
    // at its minimum, 10. Down then gives 9, and Home goes to 0, the numerically lower end,
    // although that is GetMaximum.
    bar->SetRange(10, 0, 0);
    EXPECT_EQ(bar->GetPos(), 10);
    bar->TakeFocus();
    m_Output.events.clear();
    PlayScrolls({Scrolled(KeyDown(kDown), {9}), Scrolled(KeyDown(kHome), {0}),
                 Scrolled(KeyDown(kUp), {1}), Scrolled(KeyDown(kEnd), {10})});
    // From 5 the first arrow adds 1 and the second takes it away again. One notch of the wheel
    // then moves by the default step of 3, also downwards: 5 - 3 = 2.
    bar->SetPos(5);
    PlayScrolls(ClickSteps(10, 5, {6}));   // the first arrow
    PlayScrolls(ClickSteps(10, 135, {5})); // the second arrow
    bar->ProcessEvent(Wheel(1));
    EXPECT_EQ(bar->GetPos(), 2);
}

TEST_F(ScrollBarTest, PositionsAreHeldToTheRange) {
    CGUIScrollBar* bar = Vertical();
    bar->SetPos(150);
    EXPECT_EQ(bar->GetPos(), 100);
    bar->SetPos(-5);
    EXPECT_EQ(bar->GetPos(), 0);
    // With a minimum of -50 the two counts differ. MoveBy(30) takes the bar from -50 to -20, and
    // the slider, which starts at 0, then stands at -20 - (-50) = 30.
    bar->SetRange(-50, 50, 10);
    bar->SetPos(-80);
    EXPECT_EQ(bar->GetPos(), -50);
    bar->MoveBy(30);
    EXPECT_EQ(bar->GetPos(), -20);
    EXPECT_EQ(bar->GetSlider()->GetPos(), 30);
}

// SetRange counts the places of the first visible item, SetVisibleArea and
// SetSize the whole content.
TEST_F(ScrollBarTest, TheKnobFollowsTheRangeAndTheVisibleArea) {
    CGUIScrollBar* bar = Vertical(); // a track of 100 pixels
    CGUISlider* slider = bar->GetSlider();
    // SetRange makes the knob visible / (span + visible) of the track: 20 * 100 / (80 + 20) = 20.
    // SetVisibleArea takes the span as the whole: 20 * 100 / 80 = 25 pixels with 80 - 20 = 60
    // places, and on a 200-pixel track 50. For (5, -15, 20) span and area cancel out to 0, which
    // cannot serve as a divisor, and both results are 0.
    const struct {
        const char* name;
        void (*apply)(CGUIScrollBar&);
        int32_t full, knob;
    } cases[] = {
        {"SetRange (0, 80, 20)", [](CGUIScrollBar& b) { b.SetRange(0, 80, 20); }, 80, 20},
        {"SetRange (0, 0, 0)", [](CGUIScrollBar& b) { b.SetRange(0, 0, 0); }, 0, 100},
        {"SetRange (5, -15, 20)", [](CGUIScrollBar& b) { b.SetRange(5, -15, 20); }, 0, 0},
        {"SetVisibleArea (20) of 0 to 80",
         [](CGUIScrollBar& b) {
             b.SetRange(0, 80, 0);
             b.SetVisibleArea(20);
         },
         60, 25},
        {"SetSize (20, 240) of 0 to 80 with 20 visible",
         [](CGUIScrollBar& b) {
             b.SetRange(0, 80, 0);
             b.SetVisibleArea(20);
             b.SetSize(20, 240);
         },
         60, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All rows share one bar, so its size is put back first. The expected knobs hold only for
        // a 100-pixel track.
        bar->SetSize(20, 140);
        c.apply(*bar);
        EXPECT_EQ(slider->GetFullLength(), c.full);
        EXPECT_EQ(slider->GetSliderLength(), c.knob);
    }
    // An empty range fills the whole track with the knob. It also leaves the visible area alone:
    // the last row set 20, and 20 is still there although 0 is passed here.
    bar->SetRange(0, 0, 0);
    Rect knob;
    slider->GetKnobRect(knob);
    EXPECT_EQ(knob.Height(), slider->GetHeight());
    EXPECT_EQ(bar->GetVisibleArea(), 20);
}

TEST_F(ScrollBarTest, TheWheelMovesByStepsUnlessTheRangeIsEmpty) {
    CGUIScrollBar* bar = Vertical();
    EXPECT_TRUE(bar->ProcessEvent(Wheel(1)));
    bar->SetStep(5);
    bar->ProcessEvent(Wheel(2));
    bar->ProcessEvent(Wheel(-1));
    // Steps of 3, then 5: 0 + 3 = 3, 3 + 2 * 5 = 13, 13 - 5 = 8.
    EXPECT_THAT(Scrolls(), ElementsAre(3, 13, 8));

    // Minimum and maximum are equal, so there is nowhere to go. The bar still takes the wheel, but
    // neither moves nor reports.
    bar->SetRange(4, 4, 0);
    m_Output.events.clear();
    EXPECT_TRUE(bar->ProcessEvent(Wheel(1)));
    EXPECT_TRUE(bar->ProcessEvent(Wheel(-1)));
    EXPECT_THAT(Scrolls(), IsEmpty());
    EXPECT_EQ(bar->GetPos(), 4);

    // Over the bar the wheel reaches it once, not its slider as well.
    bar->SetRange(0, 100, 0);
    bar->SetStep(3);
    m_Output.events.clear();
    // The move brings the mouse over the bar's slider, so the wheel input after it has a target.
    // If both bar and slider acted on that input, more than the single 3 would be reported.
    Manager().ProcessEvent(Mouse(10, 70, 0));
    Manager().ProcessEvent(Brakko::tInputEvent(4, (10 << 16) | 70, 0));
    EXPECT_THAT(Scrolls(), ElementsAre(3));
}

TEST_F(ScrollBarTest, EveryChangeOfTheSliderIsReportedOnce) {
    CGUIScrollBar* bar = Vertical();
    bar->SetRange(5, 105, 0); // a knob of 16 pixels on a track of 100 from y 20
    bar->TakeFocus();
    m_Output.events.clear();
    PlayScrolls({Scrolled(KeyDown(kDown), {6}), Scrolled(KeyDown(kUp), {5})});
    PlayScrolls(ClickSteps(10, 135, {6}));
    PlayScrolls(ClickSteps(10, 5, {5}));
    // Drag and page both start from the minimum of 5. The press at y 25 holds the knob 5 pixels
    // below its top at 20, and the move to 67 takes it 42 pixels down; its way is 100 - 16 = 84
    // pixels, so that is half of 100 positions, 5 + 50 = 55. The knob then covers y 62 to 78, and
    // a press at 110 lies below it and adds a page.
    PlayScrolls({
        Scrolled(Mouse(10, 25, 0), {}),
        Scrolled(Mouse(10, 25, 1), {}),   // 5 pixels into the knob
        Scrolled(Mouse(10, 67, 1), {55}), // 42 of 84 pixels down
        Scrolled(Mouse(10, 67, 0), {}),
        Scrolled(Mouse(10, 110, 0), {}),
        Scrolled(Mouse(10, 110, 1), {65}), // a page of 10 below the knob
        Scrolled(Mouse(10, 110, 0), {}),
    });

    m_Output.events.clear();
    // The second call changes nothing and must stay silent. Moving the slider behind the bar's
    // back must still be reported, in the bar's own count: slider 0 is position 5.
    bar->SetPos(50);
    bar->SetPos(50);
    bar->GetSlider()->SetPos(0);
    EXPECT_THAT(Scrolls(), ElementsAre(50, 5));
    EXPECT_EQ(m_Output.OfType(OE_SLIDER_CHANGED).size(), 2u);
}

// Only input is refused, and only when the bar is both hidden and
// disabled; its owner's commands always arrive.
TEST_F(ScrollBarTest, AHiddenBarStillScrollsAndADisabledHiddenOneStillTakesItsSize) {
    CGUIScrollBar* bar = Vertical();
    bar->SetVisible(false);
    EXPECT_TRUE(bar->ProcessEvent(Key(kDown)));
    EXPECT_TRUE(bar->ProcessEvent(Wheel(1)));
    EXPECT_THAT(Scrolls(), ElementsAre(1, 4));

    // Hidden and disabled together, the bar swallows input: even code 30, which a working bar
    // refuses, now returns true, and the position stays at 4.
    bar->Enable(false);
    EXPECT_TRUE(bar->ProcessEvent(Key(kDown)));
    EXPECT_TRUE(bar->ProcessEvent(Key(30)));
    EXPECT_EQ(bar->GetPos(), 4);
    bar->SetSize(20, 240);
    EXPECT_EQ(bar->GetSlider()->GetHeight(), 200);
    EXPECT_EQ(Box(bar->GetSecondArrow()), (std::array<int32_t, 4>{0, 220, 20, 20}));

    // Deletion is queued and carried out by the flush. The count looks at the bar alone, since its
    // parts may report their own end, and the pointer is from here on compared but not followed.
    Manager().DeleteComponent(bar);
    Manager().FlushDeleted();
    const auto destroyed = m_Output.OfType(OE_DESTROYED);
    EXPECT_EQ(std::count_if(destroyed.begin(), destroyed.end(),
                            [bar](const COutputEvent& e) { return e.component == bar; }),
              1);
}

TEST_F(ScrollBarTest, TheRangeGoesThroughDocumentsAsDecimalText) {
    auto* bar = new CGUIScrollBar(0, 0, 140, 20, CGUIScrollBar::kHorizontal, 9);
    Manager().AddChild(bar);
    // Min and Max alone leave the visible area at 20 here and give 90 - 10 = 80 places. Once
    // VisibleArea is written as 40, it is taken out of the span: 80 - 40 = 40.
    VQ::Strings::XMLElement element = ShapedElement("Scrollbar", *bar);
    element.SetAttribute("Min", "10");
    element.SetAttribute("Max", "90");
    bar->ParseXML(&element);
    EXPECT_EQ(bar->GetMinimum(), 10);
    EXPECT_EQ(bar->GetMaximum(), 90);
    EXPECT_EQ(bar->GetVisibleArea(), 20);
    EXPECT_EQ(bar->GetSlider()->GetFullLength(), 80);
    EXPECT_TRUE(bar->GetSlider()->IsHorizontal());

    element.SetAttribute("VisibleArea", "40");
    bar->ParseXML(&element);
    EXPECT_EQ(bar->GetVisibleArea(), 40);
    EXPECT_EQ(bar->GetSlider()->GetFullLength(), 40);

    VQ::Strings::XMLElement saved("Scrollbar");
    bar->SetRange(-3, 7, 2);
    bar->SaveXML(&saved);
    EXPECT_EQ(saved.GetAttribute("Min"), "-3");
    EXPECT_EQ(saved.GetAttribute("Max"), "7");
    EXPECT_EQ(saved.GetAttribute("VisibleArea"), "2");
}

TEST_F(ScrollBarTest, ACopyHasPartsOfItsOwnInTheSourcesState) {
    CGUIScrollBar* bar = Vertical();
    bar->SetRange(0, 50, 10);
    bar->SetPos(20);
    bar->SetStep(4);
    auto* copy = static_cast<CGUIScrollBar*>(bar->Clone());
    // Added so that the manager knows the copy as it does the source, and the copy's events can
    // show up in m_Output.
    Manager().AddChild(copy);
    EXPECT_EQ(copy->GetName(), "Scrollbar");
    ASSERT_EQ(copy->GetChildren().size(), 3u);
    for (CComponent* part : copy->GetChildren()) {
        EXPECT_EQ(part->GetParentComponent(), copy);
    }
    EXPECT_NE(copy->GetSlider(), bar->GetSlider());
    EXPECT_NE(copy->GetFirstArrow(), bar->GetFirstArrow());
    EXPECT_EQ(copy->GetPos(), 20);
    EXPECT_EQ(copy->GetStep(), 4);
    EXPECT_EQ(copy->GetVisibleArea(), 10);
    EXPECT_EQ(copy->GetSlider()->GetKnobOffset(), bar->GetSlider()->GetKnobOffset());
    EXPECT_EQ(copy->GetSlider()->GetSliderLength(), bar->GetSlider()->GetSliderLength());

    m_Output.events.clear();
    // A part still wired to the source would move the wrong bar or report a second time. Exactly
    // one event, from the copy, rules out both.
    copy->MoveBy(1);
    EXPECT_EQ(bar->GetPos(), 20);
    EXPECT_EQ(copy->GetPos(), 21);
    const auto scrolled = m_Output.OfType(OE_SCROLLED);
    ASSERT_EQ(scrolled.size(), 1u);
    EXPECT_EQ(scrolled[0].component, copy);
}

TEST_F(ScrollBarTest, ArrowsTakeTheirIconsFromTheTheme) {
    BTexture* texture = m_Renderer.CreateTexture(16, 16, 7, 0);
    const std::array<int32_t, 4> keys = {CGUIScrollBar::kArrowUp, CGUIScrollBar::kArrowDown,
                                         CGUIScrollBar::kArrowLeft, CGUIScrollBar::kArrowRight};
    // Each icon gets its own width, 4 to 7 in the order of the keys, so the width alone tells
    // which section an arrow took.
    for (size_t i = 0; i < keys.size(); ++i) {
        Manager().SetCustomSection(keys[i], TextureSection(texture, 0, 0, 4 + int(i), 4));
    }
    CGUIScrollBar vertical(0, 0, 20, 100, 0, 0);
    CGUIScrollBar horizontal(0, 0, 100, 20, CGUIScrollBar::kHorizontal, 0);
    // The theme is emptied before the checks, which shows that the arrows took their icons at
    // construction and keep them. A bar built afterwards has none.
    for (int32_t key : keys) {
        Manager().SetCustomSection(key, TextureSection());
    }
    const auto icon = [](CGUIButton* arrow) {
        return arrow->GetCustomSection(CGUIButton::kSectionIcon).width;
    };
    EXPECT_EQ(icon(vertical.GetFirstArrow()), 4);
    EXPECT_EQ(icon(vertical.GetSecondArrow()), 5);
    EXPECT_EQ(icon(horizontal.GetFirstArrow()), 6);
    EXPECT_EQ(icon(horizontal.GetSecondArrow()), 7);
    CGUIScrollBar plain(0, 0, 20, 100, 0, 0);
    EXPECT_EQ(plain.GetFirstArrow()->GetCustomSection(CGUIButton::kSectionIcon).texture, nullptr);
    m_Renderer.ReleaseTexture(texture);
}

// Ranges from documents at the ends of the 32-bit range, missing or empty:
// the bar still draws and takes keys, the wheel and its arrows.
TEST_F(ScrollBarTest, ExtremeRangesFromDocumentsStayInRange) {
    const char* const maxima[] = {nullptr, "", "4294967295", "2147483647"};
    const char* const minima[] = {nullptr, "", "2147483648", "4294967295"};
    const char* const visible[] = {nullptr, "", "4294967295", "2147483647", "2147483648"};
    // Leaves a null value out of the document altogether, so a missing attribute and an empty one
    // are tested as two cases.
    const auto set = [](VQ::Strings::XMLElement& element, const char* name, const char* value) {
        if (value != nullptr) {
            element.SetAttribute(name, value);
        }
    };
    const auto text = [](const char* value) { return value != nullptr ? value : "-"; };
    const int32_t keys[] = {kDown, kUp, kPageDown, kPageUp, kHome, kEnd, kPadEnd, kPadHome};
    for (uint32_t style : {0u, CGUIScrollBar::kHorizontal}) {
        for (const char* maximum : maxima) {
            for (const char* minimum : minima) {
                for (const char* area : visible) {
                    SCOPED_TRACE(testing::Message()
                                 << style << " Max " << text(maximum) << " Min " << text(minimum)
                                 << " VisibleArea " << text(area));
                    auto* bar = new CGUIScrollBar(0, 0, style != 0 ? 140 : 20,
                                                  style != 0 ? 20 : 140, style, 9);
                    Manager().AddChild(bar);
                    VQ::Strings::XMLElement element = ShapedElement("Scrollbar", *bar);
                    set(element, "Max", maximum);
                    set(element, "Min", minimum);
                    set(element, "VisibleArea", area);
                    bar->ParseXML(&element);
                    // A negative visible area lets the slider run past the
                    // bar's maximum; the slider keeps to its own range.
                    CGUISlider* slider = bar->GetSlider();
                    // The full length can be negative, so 0 may be either end of the range.
                    const auto inRange = [slider] {
                        const int32_t full = slider->GetFullLength();
                        return slider->GetPos() >= std::min(0, full) &&
                               slider->GetPos() <= std::max(0, full);
                    };
                    bar->TakeFocus();
                    // The largest step makes a product of notches and step overflow 32 bits for
                    // any value beyond one notch, and INT64_MIN below does not even fit into them.
                    // The brace initialisation there needs a 64-bit intptr_t, as narrowing would
                    // not compile.
                    bar->SetStep(INT32_MAX);
                    for (int32_t key : keys) {
                        Manager().ProcessEvent(KeyDown(key));
                        EXPECT_TRUE(inRange());
                    }
                    for (intptr_t value : {intptr_t{1}, intptr_t{-1}, intptr_t{INT64_MIN}}) {
                        bar->ProcessEvent(Wheel(value));
                    }
                    bar->MoveBy(INT32_MIN);
                    bar->MoveBy(INT32_MAX);
                    // The point (5, 5) lies on the first arrow in both styles. (135, 15) is on the
                    // second arrow of a horizontal bar and (15, 135) on that of a vertical one, so
                    // one sequence serves both.
                    Manager().ProcessEvent(Mouse(5, 5, 0));
                    Manager().ProcessEvent(Mouse(5, 5, 1));
                    Manager().ProcessEvent(Mouse(5, 5, 0));
                    Manager().ProcessEvent(Mouse(135, 15, 1));
                    Manager().ProcessEvent(Mouse(15, 135, 1));
                    Manager().ProcessEvent(Mouse(15, 135, 0));
                    // At 10x10 the arrows take 20 pixels, more than there are, so the slider's
                    // length turns negative before the old size comes back.
                    bar->SetSize(10, 10);
                    bar->SetSize(style != 0 ? 140 : 20, style != 0 ? 20 : 140);
                    Manager().Display();
                    EXPECT_TRUE(inRange());
                    // Each combination starts with a new bar, and no earlier one is left to catch
                    // its mouse input.
                    Manager().DeleteChildren(false);
                }
            }
        }
    }
}

} // namespace
} // namespace quarnel::test
