/*
 * Checks how an event queue names, queues and delivers events, and what happens when listeners
 * come and go during delivery. Most tests build a Scene, script actions on its listeners, send
 * events by name and run passes, then compare one shared journal with the expected order of
 * deliveries. Listeners write "<tag> <text>" and each pass ends with "--", so the journal shows
 * both who heard what and in which pass. Messages of the queue itself are captured by ViewerLines,
 * which has to exist before the code that logs.
 */
#include "support/ViewerLines.h"

#include "foundation/CEventQueue.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace quarnel::test {
namespace {

using VQ::CEventQueue;
using VQ::CGlobalEvent;
using Journal = std::vector<std::string>;

// Journals "<tag> <event text>" for every event and runs the action scripted
// for that text once.
class RecordingListener : public VQ::IGlobalEventListener {
public:
    // The journal is held by reference and must outlive the listener.
    RecordingListener(std::string tag, Journal& journal)
        : m_Tag(std::move(tag)), m_Journal(journal) {}

    void OnEvent(const CGlobalEvent& event) override {
        m_Journal.push_back(m_Tag + " " + event.text);
        const auto action = actions.find(event.text);
        if (action != actions.end()) {
            // The action is copied and erased before it runs. Erasing destroys the stored
            // function, and an action that causes the same text to be delivered again must not
            // find itself still in the map.
            const std::function<void()> once = action->second;
            actions.erase(action);
            once();
        }
    }

    // Converts to the interface first, so the number holds the address of the IGlobalEventListener
    // part whatever the layout of the class.
    intptr_t AsParameter() {
        return reinterpret_cast<intptr_t>(static_cast<IGlobalEventListener*>(this));
    }

    std::map<std::string, std::function<void()>> actions;

private:
    std::string m_Tag;
    Journal& m_Journal;
};

// A queue with the listeners A and B and the event "E", whose events carry
// their name in the text.
struct Scene {
    // A joins before B, and the expected journals rely on that order. C stays out until a script
    // adds it.
    Scene() {
        event = queue.RegisterEvent("E");
        queue.AddListener(&a);
        queue.AddListener(&b);
    }
    // A queue destroyed with names still registered logs them, so the name is given back first.
    ~Scene() { queue.UnregisterEvent(event); }

    void Send(const std::string& text) { queue.SendEvent("E", text, 0, 0, 0, 0); }
    void Pass() {
        queue.ProcessQueue();
        journal.push_back("--");
    }

    // Stands before the listeners because they bind a reference to it while the Scene is built.
    Journal journal;
    CEventQueue queue;
    RecordingListener a{"A", journal};
    RecordingListener b{"B", journal};
    RecordingListener c{"C", journal};
    int32_t event = 0;
};

class EventQueue : public testing::Test {
protected:
    // Declared before the scene, so it is built first and destroyed last and also covers the setup
    // and teardown of the queue.
    ViewerLines m_Log;
    Scene m_Scene;
};

TEST(EventQueueNames, IdsStartAfterTheBuiltInsAndAreNeverGivenTwice) {
    CEventQueue queue;
    EXPECT_EQ(queue.GetEventId("Queue.AddListener"), 1);
    EXPECT_EQ(queue.GetEventId("Queue.RemoveListener"), 2);
    EXPECT_EQ(queue.RegisterEvent("X"), 3);
    EXPECT_EQ(queue.RegisterEvent("X"), 3);
    // One call drops the name although it was registered twice: registrations are not counted.
    // Registering it again then gives the new id 4 instead of reusing 3.
    queue.UnregisterEvent(3);
    EXPECT_EQ(queue.GetEventId("X"), -1);
    EXPECT_EQ(queue.RegisterEvent("X"), 4);
    // An id that was never given out is ignored.
    queue.UnregisterEvent(99);
    queue.UnregisterEvent(4);
}

// The outer loop runs over listeners, not events: A gets e1 and e2 before B gets e1. The second
// pass adds only its marker, since delivered events are gone.
TEST_F(EventQueue, APassDeliversListenerByListener) {
    m_Scene.Send("e1");
    m_Scene.Send("e2");
    m_Scene.Pass();
    m_Scene.Pass();
    EXPECT_EQ(m_Scene.journal, (Journal{"A e1", "A e2", "B e1", "B e2", "--", "--"}));
}

// Scripted listener changes during a pass, and what the next pass shows.
TEST(EventQueueChanges, MadeDuringAPassWaitForItsEnd) {
    struct Case {
        const char* name;
        std::function<void(Scene&)> script;
        Journal expected;
    };
    // Removals act at once for deliveries still to come, while additions and new events wait for
    // the next pass. In the first case A leaves at e1, so e2 and e3 reach only B. In the queued
    // cases the built-in event has no text and is journaled as "A ". It was queued ahead of e1, so
    // A hears it first, and a removed B then gets no turn at all.
    const Case cases[] = {
        {"a listener removing itself misses the rest",
         [](Scene& s) { s.a.actions["e1"] = [&s] { s.queue.RemoveListener(&s.a); }; },
         {"A e1", "B e1", "B e2", "--", "B e3", "--"}},
        {"a listener removed before its turn gets nothing",
         [](Scene& s) { s.a.actions["e1"] = [&s] { s.queue.RemoveListener(&s.b); }; },
         {"A e1", "A e2", "--", "A e3", "--"}},
        {"an event queued in a pass waits for the next",
         [](Scene& s) { s.b.actions["e1"] = [&s] { s.Send("late"); }; },
         {"A e1", "A e2", "B e1", "B e2", "--", "A late", "A e3", "B late", "B e3", "--"}},
        {"a listener added in a pass joins for the next, once",
         [](Scene& s) {
             // C is added twice but journals e3 once, so a pending addition is not doubled.
             s.a.actions["e1"] = [&s] {
                 s.queue.AddListener(&s.c);
                 s.queue.AddListener(&s.c);
             };
         },
         {"A e1", "A e2", "B e1", "B e2", "--", "A e3", "B e3", "C e3", "--"}},
        {"a listener added and removed in one pass stays out",
         [](Scene& s) {
             s.a.actions["e1"] = [&s] {
                 s.queue.AddListener(&s.c);
                 s.queue.RemoveListener(&s.c);
             };
         },
         {"A e1", "A e2", "B e1", "B e2", "--", "A e3", "B e3", "--"}},
        {"a queued removal acts before the other listeners' turns",
         [](Scene& s) { s.queue.SendEvent("Queue.RemoveListener", s.b.AsParameter(), 0, 0, 0); },
         {"A ", "A e1", "A e2", "--", "A e3", "--"}},
        {"a queued addition joins for the next pass",
         [](Scene& s) { s.queue.SendEvent("Queue.AddListener", s.c.AsParameter(), 0, 0, 0); },
         {"A ", "A e1", "A e2", "B ", "B e1", "B e2", "--", "A e3", "B e3", "C e3", "--"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        // Runs before e1 is sent, so an event queued directly by the script is the first one of
        // the pass.
        c.script(scene);
        scene.Send("e1");
        scene.Send("e2");
        scene.Pass();
        // Shows the lasting effect of the change, after the first pass has ended.
        scene.Send("e3");
        scene.Pass();
        EXPECT_EQ(scene.journal, c.expected);
    }
}

// Joining again puts A at the end of the list, so B hears "now" before A. Immediate delivery needs
// no pass, hence no marker after it.
TEST_F(EventQueue, AListenerRemovedInAPassAndAddedAfterItHearsAgain) {
    m_Scene.a.actions["e1"] = [this] { m_Scene.queue.RemoveListener(&m_Scene.a); };
    m_Scene.Send("e1");
    m_Scene.Pass();
    m_Scene.queue.AddListener(&m_Scene.a);
    m_Scene.queue.SendEventImmediate("E", "now", 0, 0, 0, 0);
    EXPECT_EQ(m_Scene.journal, (Journal{"A e1", "B e1", "--", "B now", "A now"}));
}

// Here no pass is running while the list changes. A leaving must not make the walk skip B, and C,
// added by B in the middle of it, hears only the next event.
TEST_F(EventQueue, ImmediateDeliveryToleratesListenersRemovingThemselves) {
    m_Scene.a.actions["now"] = [this] { m_Scene.queue.RemoveListener(&m_Scene.a); };
    m_Scene.b.actions["now"] = [this] {
        m_Scene.queue.RemoveListener(&m_Scene.b);
        m_Scene.queue.AddListener(&m_Scene.c);
    };
    m_Scene.queue.SendEventImmediate("E", CGlobalEvent(0, "now", 0, 0, 0, 0));
    m_Scene.queue.SendEventImmediate("E", "again", 0, 0, 0, 0);
    EXPECT_EQ(m_Scene.journal, (Journal{"A now", "B now", "C again"}));
}

TEST(EventQueueNames, OnlyTheTextFormOfSendEventLogsAnUnknownName) {
    ViewerLines log;
    CEventQueue queue;
    // These three forms drop an unknown name silently. Only the queued form with a text reports
    // it.
    queue.SendEvent("Nope", 1, 2, 3, 4);
    queue.SendEvent("Nope", CGlobalEvent(1, "x", 0, 0, 0, 0));
    queue.SendEventImmediate("Nope", "t", 0, 0, 0, 0);
    EXPECT_TRUE(log.Lines().empty());
    queue.SendEvent("Nope", "t", 0, 0, 0, 0);
    EXPECT_EQ(log.Lines(), (Journal{"Event Nope not found (2 Events registered)\n"}));
}

// SendEvent overwrites the record's 77 with the id registered for "E", while QueueEvent delivers
// 77 as it stands.
TEST_F(EventQueue, SendEventStampsTheNamesIdWhileQueueEventTrustsTheRecord) {
    int32_t seen = 0;
    struct IdListener : VQ::IGlobalEventListener {
        explicit IdListener(int32_t& seen) : seen(seen) {}
        void OnEvent(const CGlobalEvent& event) override { seen = event.id; }
        int32_t& seen;
    } listener(seen);
    m_Scene.queue.AddListener(&listener);
    m_Scene.queue.SendEvent("E", CGlobalEvent(77, "x", 0, 0, 0, 0));
    m_Scene.queue.ProcessQueue();
    EXPECT_EQ(seen, m_Scene.event);
    m_Scene.queue.QueueEvent(CGlobalEvent(77, "x", 0, 0, 0, 0));
    m_Scene.queue.ProcessQueue();
    EXPECT_EQ(seen, 77);
    // The listener is local to this body but the queue belongs to the fixture, so it must leave
    // before its address goes stale.
    m_Scene.queue.RemoveListener(&listener);
}

// The parameter 0 means a null listener. The event is still delivered to A and B, but the later
// pass shows no new listener.
TEST_F(EventQueue, AQueuedAdditionWithoutAListenerAddsNothing) {
    m_Scene.queue.SendEvent("Queue.AddListener", 0, 0, 0, 0);
    m_Scene.Send("e1");
    m_Scene.Pass();
    m_Scene.Send("e2");
    m_Scene.Pass();
    EXPECT_EQ(m_Scene.journal, (Journal{"A ", "A e1", "B ", "B e1", "--", "A e2", "B e2", "--"}));
}

// The inner call returns with a log line and delivers nothing, and the outer pass carries on to B.
TEST_F(EventQueue, APassInsideAPassIsRefused) {
    m_Scene.a.actions["e1"] = [this] { m_Scene.queue.ProcessQueue(); };
    m_Scene.Send("e1");
    m_Scene.Pass();
    EXPECT_EQ(m_Scene.journal, (Journal{"A e1", "B e1", "--"}));
    EXPECT_EQ(m_Log.Lines(), (Journal{"CEventQueue::ProcessQueue already processing\n"}));
}

TEST(EventQueueLifetime, NamesLeftAtDestructionAreLogged) {
    ViewerLines log;
    {
        CEventQueue queue;
        queue.RegisterEvent("App.ChangeState");
    }
    { CEventQueue tidy; }
    // One summary line, then one line for the name left. The built-in names do not count, so the
    // second queue logs nothing.
    EXPECT_EQ(log.Lines(),
              (Journal{"CEventQueue 1 Events not unregistered!\n", "Event App.ChangeState\n"}));
}

TEST(EventQueueLifetime, GetEventQueueIsOneQueueForTheProcess) {
    EXPECT_EQ(VQ::GetEventQueue(), VQ::GetEventQueue());
    EXPECT_EQ(VQ::GetEventQueue()->GetEventId("Queue.RemoveListener"), 2);
}

} // namespace
} // namespace quarnel::test
