/*
 * Exercises two edge cases of component lifetime: a destructor that deletes another component
 * while the manager is already carrying out deletions, and output raised by a component that has
 * no parent. The deletion test runs the same scene four ways, starting the deletion either
 * directly or from a handler in the middle of event delivery. The listener test shares one
 * recorder between a detached and an attached component and compares it with the fixture's root
 * recorder.
 */
#include "GuiFixture.h"

#include <gmock/gmock.h>

namespace quarnel::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Gives back a component of the tree when it goes, as a combo box gives
// back its open list.
class Releasing : public ProbeComponent {
public:
    Releasing(int32_t x, int32_t y, int32_t w, int32_t h, int32_t id, CComponent* other,
              int* deaths)
        : ProbeComponent(x, y, w, h, id), m_pOther(other), m_Deaths(deaths) {}
    // The other component must still have a parent here, since GetParent() is dereferenced without
    // a check.
    ~Releasing() override {
        ++*m_Deaths;
        m_pOther->GetParent()->DeleteChild(m_pOther);
    }

private:
    CComponent* m_pOther;
    int* m_Deaths;
};

// Deletes a component and flushes when its handler is called.
struct Deleter {
    CComponent* target = nullptr;
    int Run(const COutputEvent& /*event*/) {
        CGUIComponentDisplayer& manager = CGUIComponentDisplayer::Instance();
        manager.DeleteComponent(target);
        manager.FlushDeleted();
        return 0;
    }
};

class DetachedAndFlushTest : public GuiTest {};

// Outside a delivery and from a click handler inside one, with the releasing
// component at the top level and one level down.
TEST_F(DetachedAndFlushTest, ADeletionAskedForByADestructorEndsInTheSameFlush) {
    struct Case {
        bool insideDelivery;
        bool nested;
    };
    for (const Case& c :
         {Case{false, false}, Case{false, true}, Case{true, false}, Case{true, true}}) {
        SCOPED_TRACE(testing::Message()
                     << "delivery " << c.insideDelivery << " nested " << c.nested);
        int deaths = 0;
        Deleter deleter;
        auto* other = Add<ProbeComponent>(300, 300, 10, 10, 2);
        auto* releasing = new Releasing(0, 0, 50, 50, 1, other, &deaths);
        deleter.target = releasing;
        // When nested, the container is what gets deleted, so the releasing component's destructor
        // runs as part of its parent's.
        if (c.nested) {
            deleter.target = Add(0, 0, 100, 100, 3);
        }
        CComponentContainer* parent =
            c.nested ? deleter.target : static_cast<CComponentContainer*>(&Manager());
        parent->AddChild(releasing);
        if (c.insideDelivery) {
            releasing->AddHandler(OE_LBUTTON_DOWN, CComponent::Handler(&deleter, &Deleter::Run));
            // The first move has no button down, so the second, at the same point with mask 1,
            // reads as a press and calls the handler.
            Manager().ProcessEvent(At(CE_MOUSE_MOVE, 10, 10, 0));
            Manager().ProcessEvent(At(CE_MOUSE_MOVE, 10, 10, 1));
        } else {
            Manager().DeleteComponent(deleter.target);
            Manager().FlushDeleted();
        }
        EXPECT_EQ(deaths, 1);
        EXPECT_THAT(Manager().GetChildren(), IsEmpty());
        // This point lies inside the area the other component covered (300 to 310), so a pointer
        // to it left in the manager would be used here.
        Manager().ProcessEvent(At(CE_MOUSE_MOVE, 305, 305, 0));
    }
}

TEST_F(DetachedAndFlushTest, ADetachedComponentsListenersHearItsRaiseOnce) {
    // Declared before the detached component, so it is destroyed after it and needs no removal
    // there.
    OutputRecorder own;
    ProbeComponent detached(0, 0, 10, 10, 5);
    detached.AddListener(&own);
    detached.RaiseOutput(OE_ACTIVATED, 1, 0, 0, 0);
    EXPECT_THAT(own.Types(), ElementsAre(OE_ACTIVATED));
    EXPECT_THAT(m_Output.events, IsEmpty());

    ProbeComponent* attached = Add(0, 0, 10, 10, 6);
    attached->AddListener(&own);
    attached->RaiseOutput(OE_ACTIVATED, 2, 0, 0, 0);
    EXPECT_THAT(own.Types(), ElementsAre(OE_ACTIVATED, OE_ACTIVATED));
    EXPECT_THAT(m_Output.Types(), ElementsAre(OE_ACTIVATED));
    // The attached component stays in the manager's tree beyond this local recorder, so the link
    // has to be cut first.
    attached->RemoveListener(&own);
}

} // namespace
} // namespace quarnel::test
