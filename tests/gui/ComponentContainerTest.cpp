/*
 * Drives a small component tree through a shared manager and checks what callers, listeners and
 * the tree itself see afterwards. Most tests add probe components, feed in raw or ready-made mouse
 * events, then compare the events a component received with the output events collected in
 * m_Output and with the manager's focus, capture, modal and drag references. Deletion has two
 * steps: a component is first marked and hidden, and a later flush destroys it, so the order of
 * deletes, adds and checks matters.
 */
#include "GuiFixture.h"

#include <gmock/gmock.h>

#include <functional>

namespace quarnel::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;

// Counts its own destruction.
class Counted : public ProbeComponent {
public:
    // The counter is written by the destructor, so the int behind deaths has to outlive the
    // component. The tests declare it before they create the object.
    Counted(int32_t x, int32_t y, int32_t w, int32_t h, int32_t id, int* deaths)
        : ProbeComponent(x, y, w, h, id), m_Deaths(deaths) {}
    ~Counted() override { ++*m_Deaths; }

private:
    int* m_Deaths;
};

// A handler bound to a test's lambda.
struct Hook {
    // Must be set before the first event arrives, because Run calls it without a check and an
    // empty std::function throws.
    std::function<void(const COutputEvent&)> call;
    int Run(const COutputEvent& event) {
        call(event);
        return 0;
    }
    // The handler carries this object's address, so the Hook must neither move nor die while a
    // component can still call it.
    CComponent::Handler Handler() { return CComponent::Handler(this, &Hook::Run); }
};

class ComponentContainerTest : public GuiTest {};

// AddChild returns its argument on success and null on refusal. A component and the manager both
// have to refuse, and a refusal must leave the link to the first parent intact in both directions.
TEST_F(ComponentContainerTest, ASecondParentIsRefusedAndLogged) {
    ProbeComponent* first = Add(0, 0, 50, 50, 1);
    ProbeComponent* second = Add(60, 0, 50, 50, 2);
    auto* child = new ProbeComponent(0, 0, 10, 10, 3);
    ASSERT_EQ(first->AddChild(child), child);

    EXPECT_EQ(second->AddChild(child), nullptr);
    EXPECT_EQ(Manager().AddChild(child), nullptr);

    EXPECT_THAT(m_Viewer.Lines(), Contains("[Error]Component already has parent!\n"));
    EXPECT_EQ(child->GetParentComponent(), first);
    EXPECT_EQ(child->GetParent(), first);
    EXPECT_THAT(first->GetChildren(), ElementsAre(child));
    EXPECT_TRUE(second->GetChildren().empty());
}

TEST_F(ComponentContainerTest, ADeletedChildIsListedButHiddenUntilOneFlushDestroysIt) {
    int deaths = 0;
    auto* counted = new Counted(10, 10, 20, 20, 7, &deaths);
    Manager().AddChild(counted);

    Manager().DeleteChild(counted);
    // The second call on a component already marked must have no effect: the checks below expect
    // one CE_DELETING and one OE_DESTROYED, not two.
    Manager().DeleteChild(counted);

    EXPECT_THAT(Manager().GetChildren(), ElementsAre(counted));
    // The point (15, 15) lies inside the square from 10 to 30, so null comes from the deletion
    // mark and not from a miss.
    EXPECT_EQ(Manager().ComponentAt(Point(15, 15), false, false), nullptr);
    EXPECT_EQ(Manager().FindComponentByID(7), nullptr);
    EXPECT_FALSE(counted->IsVisible());
    // Copied before the flush, since the probe and its event list are gone afterwards.
    const std::vector<int32_t> types = counted->Types();
    EXPECT_EQ(std::count(types.begin(), types.end(), CE_DELETING), 1);
    // OE_DESTROYED is already out while the object still exists: it reports the marking, and the
    // destructor runs later, in FlushDeleted.
    EXPECT_EQ(m_Output.OfType(OE_DESTROYED).size(), 1u);
    Manager().FlushDeleted(true);
    EXPECT_EQ(deaths, 1);
    EXPECT_TRUE(Manager().GetChildren().empty());
}

// An add flushes only where deletions wait, and a subtree carries its
// waiting deletions along when it moves.
TEST_F(ComponentContainerTest, AnAddFlushesDeletionsWaitingAnywhereBelow) {
    int deaths = 0;
    ProbeComponent* panel = Add(0, 0, 100, 100, 1);
    auto* box = new ProbeComponent(0, 0, 50, 50, 2);
    panel->AddChild(box);
    auto* doomed = new Counted(0, 0, 10, 10, 3, &deaths);
    box->AddChild(doomed);
    // Marks doomed inside box; nothing is destroyed yet, so deaths stays 0.
    box->DeleteChild(doomed);
    // RemoveChild detaches box without destroying it, and doomed stays inside it, still waiting.
    panel->RemoveChild(box);
    ProbeComponent* other = Add(0, 0, 100, 100, 4);
    // When box arrives, other has nothing waiting below it, so this add flushes nothing. The
    // waiting deletion comes in together with box.
    other->AddChild(box);
    EXPECT_EQ(deaths, 0);
    // Now the deletion waits two levels below other, in box, and this unrelated add must find it
    // there. That takes deaths from 0 to 1.
    other->AddChild(new ProbeComponent(0, 0, 5, 5, 5));
    EXPECT_EQ(deaths, 1);
    EXPECT_TRUE(box->GetChildren().empty());
    auto* deep = new Counted(0, 0, 10, 10, 6, &deaths);
    box->AddChild(deep);
    box->DeleteChild(deep);
    // The same from one level higher: deep sits below box, which sits below other, and an add at
    // the manager has to reach it.
    Manager().AddChild(new ProbeComponent(0, 0, 5, 5, 7));
    EXPECT_EQ(deaths, 2);
}

TEST_F(ComponentContainerTest, APressOnTheFrameArrivesInWindowCoordinates) {
    ProbeComponent* child = Add(10, 10, 100, 20, 1);
    // The raised edge makes the frame two pixels thick. On a 100 by 20 component the client area
    // then runs from 2 to 98 across and from 2 to 18 down.
    child->ModifyEdge(CComponent::kRaised, 0);
    Point offset;
    Rect client;
    child->GetClientOffset(offset);
    child->GetClientRect(client);
    EXPECT_EQ(offset.x, 2);
    EXPECT_EQ(offset.y, 2);
    EXPECT_EQ(offset.x + client.Width(), 98);
    EXPECT_EQ(offset.y + client.Height(), 18);

    child->received.clear();
    // The press at (11, 11) is one pixel into a component placed at (10, 10), so it hits the
    // frame. It arrives as the NC event at (1, 1), measured from the window corner; measured from
    // the client corner it would be (-1, -1).
    EXPECT_TRUE(Manager().ProcessEvent(At(CE_LBUTTON_DOWN, 11, 11, 1)));
    ASSERT_FALSE(child->received.empty());
    EXPECT_EQ(child->received.back().type, CE_NC_LBUTTON_DOWN);
    EXPECT_EQ(child->received.back().position.x, 1);
    EXPECT_EQ(child->received.back().position.y, 1);

    child->received.clear();
    // A wheel turn over the frame is not translated as a press is: the child gets nothing and the
    // event counts as unhandled.
    CComponentEvent wheel = At(CE_MOUSE_WHEEL, 11, 11);
    wheel.value = 1;
    EXPECT_FALSE(Manager().ProcessEvent(wheel));
    EXPECT_TRUE(child->received.empty());
}

TEST_F(ComponentContainerTest, OfTwoOverlappingChildrenTheLaterGetsTheClick) {
    ProbeComponent* earlier = Add(0, 0, 100, 100, 1);
    ProbeComponent* later = Add(50, 50, 100, 100, 2);

    // The point (60, 60) is in both rectangles, which overlap from 50 to 100. The check for a
    // single output event makes sure the covered component does not report the click too.
    Manager().ProcessEvent(At(CE_LBUTTON_DOWN, 60, 60, 1));

    EXPECT_THAT(later->Types(), Contains(CE_LBUTTON_DOWN));
    EXPECT_THAT(earlier->Types(), ::testing::Not(Contains(CE_LBUTTON_DOWN)));
    ASSERT_EQ(m_Output.OfType(OE_LBUTTON_DOWN).size(), 1u);
    EXPECT_EQ(m_Output.OfType(OE_LBUTTON_DOWN)[0].componentId, 2);
}

TEST_F(ComponentContainerTest, TheCaptureHolderGetsAFarMoveAfterOneLeave) {
    ProbeComponent* holder = Add(10, 10, 100, 20, 1);
    holder->CaptureMouse();
    // Puts the mouse over the holder first. Without this there would be nothing to leave, and the
    // next move would bring no CE_MOUSE_LEAVE.
    Manager().ProcessEvent(At(CE_MOUSE_MOVE, 20, 20));
    holder->received.clear();

    EXPECT_TRUE(Manager().ProcessEvent(At(CE_MOUSE_MOVE, 600, 400)));

    EXPECT_THAT(holder->Types(), ElementsAre(CE_MOUSE_LEAVE, CE_MOUSE_MOVE));
    // 600 - 10 = 590 and 400 - 10 = 390: the holder's position is taken off, but its one-pixel
    // client offset is not.
    EXPECT_EQ(holder->received.back().position.x, 590);
    EXPECT_EQ(holder->received.back().position.y, 390);
}

TEST_F(ComponentContainerTest, ADragFollowsTheMouseSwallowsButtonsAndEndsOnNoButton) {
    ProbeComponent* dialog = Add(100, 100, 50, 30, 1);
    dialog->ModifyEdge(CComponent::kRaised, 0);
    dialog->ModifyFlags(CComponent::kDraggable, 0);
    // A move with the button held, one pixel into the two-pixel frame, is enough to start the
    // drag; no press event comes before it.
    Manager().ProcessEvent(At(CE_MOUSE_MOVE, 101, 101, 1));
    ASSERT_EQ(Manager().GetDragged(), dialog);

    Manager().ProcessEvent(At(CE_MOUSE_MOVE, 106, 104, 1));
    // The mouse went from (101, 101) to (106, 104), a step of (5, 3), so the dialog goes from
    // (100, 100) to (105, 103).
    EXPECT_EQ(dialog->GetPosition().x, 105);
    EXPECT_EQ(dialog->GetPosition().y, 103);

    dialog->received.clear();
    CComponentEvent wheel = At(CE_MOUSE_WHEEL, 106, 104);
    wheel.value = -1;
    // During a drag the manager reports these events as handled, yet neither the wheel nor the
    // button change reaches the dialog. The last move carries button value 0, and that alone ends
    // the drag, without a release event.
    EXPECT_TRUE(Manager().ProcessEvent(wheel));
    EXPECT_TRUE(Manager().ProcessEvent(At(CE_MOUSE_MOVE, 106, 104, 3)));
    EXPECT_TRUE(Manager().ProcessEvent(At(CE_MOUSE_MOVE, 106, 104, 0)));
    EXPECT_THAT(dialog->Types(), ElementsAre(CE_SET_POSITION));
    EXPECT_EQ(Manager().GetDragged(), nullptr);
    // The drag is recorded twice, as the manager's reference and as a flag on the component, and
    // both must be cleared together.
    EXPECT_EQ(dialog->GetFlags() & CComponent::kDragging, 0u);
}

TEST_F(ComponentContainerTest, TheTabStopAfterTheLastIsTheFirst) {
    ProbeComponent* a = Add(0, 0, 10, 10, 1);
    ProbeComponent* b = Add(20, 0, 10, 10, 2);
    ProbeComponent* c = Add(40, 0, 10, 10, 3);
    for (ProbeComponent* stop : {a, b, c}) {
        stop->ModifyFlags(CComponent::kTabStop, 0);
    }
    // The flag picks the direction: false goes forward and wraps from c to a, true goes backward
    // and wraps from a to c.
    EXPECT_EQ(Manager().NextTabStop(c, false), a);
    EXPECT_EQ(Manager().NextTabStop(a, false), b);
    EXPECT_EQ(Manager().NextTabStop(a, true), c);
}

TEST_F(ComponentContainerTest, DeletingEverythingDuringADragLeavesNoDraggedComponent) {
    ProbeComponent* dialog = Add(100, 100, 50, 30, 1);
    dialog->ModifyEdge(CComponent::kRaised, 0);
    dialog->ModifyFlags(CComponent::kDraggable, 0);
    Manager().ProcessEvent(At(CE_MOUSE_MOVE, 101, 101, 1));
    ASSERT_EQ(Manager().GetDragged(), dialog);

    Manager().DeleteAllComponents();

    EXPECT_EQ(Manager().GetDragged(), nullptr);
    // The button is still held, so a stale drag reference would pick this move up and use a
    // destroyed dialog. With the tree empty, nobody handles it.
    EXPECT_FALSE(Manager().ProcessEvent(At(CE_MOUSE_MOVE, 110, 110, 1)));
}

TEST_F(ComponentContainerTest, LeavingTheTreeClearsEveryRootReferenceIntoTheSubtree) {
    // The ways in which a subtree can leave the tree. Removing a component with RemoveChild hands
    // it back to the caller, which is why those cases delete it themselves.
    const struct {
        const char* name;
        std::function<void(ProbeComponent* panel)> leave;
    } cases[] = {
        {"DeleteComponent", [](ProbeComponent* panel) { Manager().DeleteComponent(panel); }},
        {"manager RemoveChild",
         [](ProbeComponent* panel) {
             Manager().RemoveChild(panel);
             delete panel;
         }},
        {"component RemoveChild",
         [](ProbeComponent* panel) {
             auto* inner = panel->GetChildren().front();
             panel->RemoveChild(inner);
             delete inner;
         }},
        {"component RemoveAllChildren", [](ProbeComponent* panel) { panel->RemoveAllChildren(); }},
        {"manager RemoveAllChildren",
         [](ProbeComponent* panel) {
             Manager().RemoveAllChildren();
             delete panel;
         }},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        ProbeComponent* panel = Add(0, 0, 200, 200, 1);
        auto* inner = new ProbeComponent(10, 10, 50, 50, 2);
        panel->AddChild(inner);
        // Focus, capture and modal state all point at inner, so the cases that take out panel show
        // that references to a descendant are cleared as well.
        Manager().SetFocus(inner);
        inner->CaptureMouse();
        inner->BeginModal();
        test.leave(panel);
        EXPECT_EQ(Manager().GetFocus(), nullptr);
        EXPECT_EQ(Manager().GetCapture(), nullptr);
        EXPECT_EQ(Manager().GetModal(), nullptr);
        // The point (20, 20) is where inner used to be, so a reference left behind would be used
        // here.
        Manager().ProcessEvent(At(CE_MOUSE_MOVE, 20, 20));
        // Empties the manager for the next case, since some cases leave the panel in the tree.
        Manager().DeleteChildren(false);
    }
}

TEST_F(ComponentContainerTest, AHandlerMayDeleteItsComponentAndAddAnother) {
    int deaths = 0;
    auto* button = new Counted(0, 0, 100, 100, 1, &deaths);
    Manager().AddChild(button);
    Hook hook;
    hook.call = [&](const COutputEvent& event) {
        // The component is deleted while its own event is still being raised, and the add follows
        // inside the same call. The old object has to be gone by the time ProcessEvent returns,
        // with the new one left alone in the tree.
        Manager().DeleteComponent(event.component);
        Manager().AddChild(new ProbeComponent(0, 0, 10, 10, 2));
    };
    button->AddHandler(OE_LBUTTON_DOWN, hook.Handler());

    // The coordinates travel in one integer, 16 bits apiece; here both are 50, inside the button.
    Manager().ProcessEvent(Brakko::tInputEvent(1, (50 << 16) | 50, 1));

    EXPECT_EQ(deaths, 1);
    ASSERT_EQ(Manager().GetChildren().size(), 1u);
    EXPECT_EQ(Manager().GetChildren().front()->GetID(), 2);
}

TEST_F(ComponentContainerTest, CoordinatesConvertThroughTheParents) {
    ProbeComponent* panel = Add(100, 50, 200, 200, 1);
    panel->ModifyEdge(CComponent::kRaised, 0);
    auto* inner = new ProbeComponent(10, 20, 50, 50, 2);
    panel->AddChild(inner);

    Point client(115, 75);
    Manager().ScreenToClient(client, inner);
    // Each level takes off its position and its client offset: 2 for the raised panel, 1 for the
    // plain inner component. Both coordinates come out as 2.
    EXPECT_EQ(client.x, 115 - 100 - 2 - 10 - 1);
    EXPECT_EQ(client.y, 75 - 50 - 2 - 20 - 1);
    Point screen(0, 0);
    // The sum is 0 + 10 + 100 = 110 and 0 + 20 + 50 = 70, so this call is not the inverse of
    // ScreenToClient.
    Manager().ClientToScreen(screen, inner);
    // Client offsets are not counted on the way back.
    EXPECT_EQ(screen.x, 110);
    EXPECT_EQ(screen.y, 70);
    // The window rectangle does count the panel's client offset, but not the component's own: 100
    // + 2 + 10 = 112 and 50 + 2 + 20 = 72.
    const Rect inRoot = inner->GetWindowRectInRoot();
    EXPECT_EQ(inRoot.left, 112);
    EXPECT_EQ(inRoot.top, 72);
}

} // namespace
} // namespace quarnel::test
