/*
 * Feeds input events to the component manager and checks which component receives them and where
 * the focus goes. Most tests call the manager directly; two register a scripted input as the
 * "Input" service, one to hold a modifier key and one to deliver the events itself. Probes record
 * what components receive, while the fixture's recorder sees the resulting output events. A test
 * that registers its local input must remove the service before that object goes out of scope.
 */
#include "GuiFixture.h"

#include <gmock/gmock.h>

namespace quarnel::test {
namespace {

using ::testing::ElementsAre;

constexpr int32_t kTab = 15;
constexpr int kLeftShift = 42;

// The mask keeps the sign bits of y out of the x half: (100, -1) becomes 0x0064FFFF.
int32_t MouseValue(int32_t x, int32_t y) { return (x << 16) | (y & 0xFFFF); }

Brakko::tInputEvent KeyDown(int32_t code) { return Brakko::tInputEvent(7, code, 0); }

// Arrows travel as type 2 with the code in the second value, whereas KeyDown puts it in the first.
Brakko::tInputEvent Arrow(int32_t code) { return Brakko::tInputEvent(2, 0, code); }

// The buttons and moves a probe received, in order.
std::vector<int32_t> MouseTypes(const ProbeComponent& probe) {
    std::vector<int32_t> types;
    for (const CComponentEvent& event : probe.received) {
        // CE_NC_MOUSE_MOVE is excluded by name, because the range test alone would not keep it
        // out.
        if (event.type == CE_MOUSE_MOVE ||
            (event.type >= CE_LBUTTON_DOWN && event.type <= CE_RBUTTON_UP &&
             event.type != CE_NC_MOUSE_MOVE)) {
            types.push_back(event.type);
        }
    }
    return types;
}

class InputFocusTest : public GuiTest {
protected:
    // Tab stops side by side in one top-level panel.
    std::vector<ProbeComponent*> TabStops(int count) {
        ProbeComponent* panel = Add(0, 0, 640, 100, 100);
        std::vector<ProbeComponent*> stops;
        for (int i = 0; i < count; ++i) {
            // Stops start at x 10, 70, 130 and so on, with gaps of 10 between them. Their ids
            // start at 1, so stops[1] reports id 2.
            auto* stop = new ProbeComponent(10 + 60 * i, 10, 50, 20, i + 1);
            stop->ModifyFlags(CComponent::kTabStop, 0);
            panel->AddChild(stop);
            stops.push_back(stop);
        }
        return stops;
    }
};

TEST_F(InputFocusTest, ButtonChangesComeBeforeTheMoveLeftBeforeRight) {
    ProbeComponent* probe = Add(0, 0, 640, 480, 1);
    // Gives the manager a known pointer position and no held buttons; later button events come
    // from comparing against this state.
    Manager().ProcessEvent(Brakko::tInputEvent(1, MouseValue(5, 5), 0));
    probe->received.clear();

    Manager().ProcessEvent(Brakko::tInputEvent(1, MouseValue(6, 6), 1));
    EXPECT_THAT(MouseTypes(*probe), ElementsAre(CE_LBUTTON_DOWN, CE_MOUSE_MOVE));
    Manager().ProcessEvent(Brakko::tInputEvent(1, MouseValue(6, 6), 3));
    probe->received.clear();

    Manager().ProcessEvent(Brakko::tInputEvent(1, MouseValue(7, 7), 0));
    EXPECT_THAT(MouseTypes(*probe), ElementsAre(CE_LBUTTON_UP, CE_RBUTTON_UP, CE_MOUSE_MOVE));
    // Even the first release carries the final button state, 0, and not 2 for the right button
    // still to be reported.
    EXPECT_EQ(probe->received.front().buttons, 0);
}

TEST_F(InputFocusTest, MousePositionsAreTwoSignedHalves) {
    ProbeComponent* probe = Add(0, 0, 640, 480, 1);
    // The point lies above the probe at y -1, so without the capture the move would not be
    // expected to reach it.
    probe->CaptureMouse();
    Manager().ProcessEvent(Brakko::tInputEvent(1, 0x0064FFFF, 0));
    ASSERT_FALSE(probe->received.empty());
    EXPECT_EQ(probe->received.back().type, CE_MOUSE_MOVE);
    EXPECT_EQ(probe->received.back().position.x, 100);
    EXPECT_EQ(probe->received.back().position.y, -1);
}

TEST_F(InputFocusTest, TabWrapsAroundAndTheModifierTurnsItBack) {
    VQ::IEnvironment* environment = VQ::GetEnvironment();
    InputControl control;
    ScriptedInput input(control);
    ASSERT_TRUE(input.Init(environment, nullptr));
    environment->SetService("Input", &input);
    ASSERT_EQ(Manager().GetInput(), &input);
    const std::vector<ProbeComponent*> stops = TabStops(3);

    // Starting at the last stop forces the wrap to the first.
    Manager().SetFocus(stops[2]);
    Manager().ProcessEvent(KeyDown(kTab));
    EXPECT_EQ(Manager().GetFocus(), stops[0]);

    // The same key event now moves the other way, from the first stop back to the last. The
    // modifier is read from the input's held keys, which change only with the update.
    control.script[1].held = {kLeftShift};
    input.Update(0.05f);
    Manager().ProcessEvent(KeyDown(kTab));
    EXPECT_EQ(Manager().GetFocus(), stops[2]);

    // The environment outlives this local input and would otherwise keep a dangling pointer.
    environment->RemoveService("Input");
    EXPECT_EQ(Manager().GetInput(), nullptr);
}

TEST_F(InputFocusTest, TwoInputEventsOfOneUpdateBothArrive) {
    VQ::IEnvironment* environment = VQ::GetEnvironment();
    InputControl control;
    ScriptedInput input(control);
    ASSERT_TRUE(input.Init(environment, nullptr));
    environment->SetService("Input", &input);
    ProbeComponent* probe = Add(0, 0, 640, 480, 7);
    control.script[1].mouse = Point(50, 60);
    control.script[1].buttons = 1;

    // One update carries both a move to (50, 60) and a left press. Nothing calls the manager
    // directly here, so both must arrive by way of the registered input.
    input.Update(0.05f);

    EXPECT_THAT(MouseTypes(*probe), ::testing::Contains(CE_LBUTTON_DOWN));
    ASSERT_EQ(m_Output.OfType(OE_LBUTTON_DOWN).size(), 1u);
    EXPECT_EQ(m_Output.OfType(OE_LBUTTON_DOWN)[0].componentId, 7);
    environment->RemoveService("Input");
}

TEST_F(InputFocusTest, TabOnTheOnlyTabStopGoesToTheHolder) {
    const std::vector<ProbeComponent*> stops = TabStops(1);
    Manager().SetFocus(stops[0]);
    stops[0]->received.clear();

    Manager().ProcessEvent(KeyDown(kTab));

    EXPECT_EQ(Manager().GetFocus(), stops[0]);
    // With no other stop to go to, the Tab is delivered as an ordinary key. The exact match also
    // rules out a focus loss and gain on the same component.
    EXPECT_THAT(stops[0]->Types(), ElementsAre(CE_KEY_DOWN));
    ASSERT_EQ(m_Output.OfType(OE_KEY_DOWN).size(), 1u);
    EXPECT_EQ(m_Output.OfType(OE_KEY_DOWN)[0].param1, kTab);
}

TEST_F(InputFocusTest, TabAndArrowsPassDisabledComponents) {
    const std::vector<ProbeComponent*> stops = TabStops(3);
    stops[1]->Enable(false);

    Manager().SetFocus(stops[0]);
    Manager().ProcessEvent(KeyDown(kTab));
    EXPECT_EQ(Manager().GetFocus(), stops[2]);

    // Restores the starting point for the arrow. The nearest stop to the right is 60 away but
    // disabled, so the one at 120 is taken.
    Manager().SetFocus(stops[0]);
    Manager().ProcessEvent(Arrow(CAbstractComponentDisplayer::kArrowRight));
    EXPECT_EQ(Manager().GetFocus(), stops[2]);
}

TEST_F(InputFocusTest, ADisabledFocusHolderSwallowsKeys) {
    const std::vector<ProbeComponent*> stops = TabStops(2);
    Manager().SetFocus(stops[0]);
    stops[0]->ModifyFlags(CComponent::kDisabled, 0);
    // Removes the events of the focus change, so that the emptiness check sees only what the key
    // caused.
    m_Output.events.clear();

    Manager().ProcessEvent(KeyDown(kTab));

    EXPECT_EQ(Manager().GetFocus(), stops[0]);
    EXPECT_TRUE(m_Output.events.empty());
}

// The focus starts at centre (100, 200). The candidate at (200, 100) is 100 across and 100 up,
// exactly 45 degrees; at (200, 104) it is 100 across and 96 up, just over 46. Direction alone is
// not enough: 320 straight up is too far, while the diagonal of about 141 is still taken.
TEST_F(InputFocusTest, AnArrowTakesTheNearestWithinFortyFiveDegrees) {
    const struct {
        const char* name;
        Point centre;
        bool taken;
    } cases[] = {
        {"exactly 45 degrees", Point(200, 100), true},
        {"46 degrees", Point(200, 104), false},
        {"straight up 320 away", Point(100, -120), false},
        {"straight up", Point(100, 150), true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        ProbeComponent* from = Add(90, 190, 20, 20, 1);
        // Subtracting half of the 20 x 20 size turns the centre into the top left corner.
        ProbeComponent* candidate = Add(test.centre.x - 10, test.centre.y - 10, 20, 20, 2);
        candidate->ModifyFlags(CComponent::kTabStop, 0);
        Manager().SetFocus(from);

        Manager().ProcessEvent(Arrow(CAbstractComponentDisplayer::kArrowUp));

        EXPECT_EQ(Manager().GetFocus(), test.taken ? candidate : from);
        // Removes both components, so a candidate from one case cannot be found in the next.
        Manager().DeleteChildren(false);
    }
}

TEST_F(InputFocusTest, FocusChangesAreReportedWithTheOtherComponent) {
    const std::vector<ProbeComponent*> stops = TabStops(2);
    OutputRecorder own;
    stops[0]->AddListener(&own);
    // Three calls yield two losses and two gains: the first has no previous holder, and the last
    // has no new one.
    Manager().SetFocus(stops[0]);
    Manager().SetFocus(stops[1]);
    Manager().SetFocus(nullptr);

    EXPECT_EQ(Manager().GetFocus(), nullptr);
    const std::vector<COutputEvent> lost = m_Output.OfType(OE_FOCUS_LOST);
    ASSERT_EQ(lost.size(), 2u);
    // The event carries the address as a CComponent. Casting to that base first matters because a
    // base pointer can differ from the derived one, and the integers would then not match.
    EXPECT_EQ(lost[0].param1, reinterpret_cast<intptr_t>(static_cast<CComponent*>(stops[1])));
    EXPECT_EQ(lost[1].componentId, 2);
    EXPECT_EQ(lost[1].param1, 0);
    const std::vector<COutputEvent> gained = m_Output.OfType(OE_FOCUS_GAINED);
    ASSERT_EQ(gained.size(), 2u);
    EXPECT_EQ(gained[1].param1, reinterpret_cast<intptr_t>(static_cast<CComponent*>(stops[0])));
    // The holder's own listeners hear its loss twice: its own and the raised.
    EXPECT_EQ(own.OfType(OE_FOCUS_LOST).size(), 2u);
    // The recorder is local, while the component lives until the manager is reset, so it must be
    // detached here.
    stops[0]->RemoveListener(&own);
}

} // namespace
} // namespace quarnel::test
