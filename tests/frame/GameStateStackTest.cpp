/*
 * Checks how the state manager runs a stack of game states: which states it calls and in what
 * order, what it announces on the global event queue and what remains on the stack. Recording
 * states write their calls and their deletion into a shared log, and the event recorder drains the
 * queue when asked, so setup noise is cleared from both before the measured step. A table covers
 * the single operations. The tests after it cover removal, destruction and states that replace
 * themselves from inside their own calls, where deletion has to wait.
 */
#include "GlobalEventRecorder.h"
#include "RecordingState.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using quarnel::test::CallLog;
using quarnel::test::GameState;
using quarnel::test::GlobalEventRecorder;
using quarnel::test::RecordingState;
using quarnel::test::StateManager;

// The names handed to the recorder. An event whose id matches none of them is dropped from the
// result, so other traffic on the queue does not disturb the comparison.
const std::vector<std::string> kStackEvents = {"App.StateInitialized", "App.StateExited",
                                               "App.StatePushedOnStack",
                                               "App.StateRemovedFromStack"};

// Records the parameters it is resumed with instead of resuming.
class ParamState : public RecordingState {
public:
    using RecordingState::RecordingState;
    // Does not call the base method, which is what leads to a plain Resume, as the case without an
    // override shows. Pairs are joined without a separator, so one pair k, v reads "k=v".
    void ResumeWithParams(const Parameters& parameters) override {
        std::string text;
        for (const auto& [key, value] : parameters) {
            text += key + "=" + value;
        }
        Record("ResumeWithParams(" + text + ")");
    }
};

// Lists the stack from the bottom up, so the last entry is the top. The names are those given with
// SetName. A state that was not given one appears as an empty string.
std::vector<std::string> StackTags(const StateManager& manager) {
    std::vector<std::string> names;
    for (const GameState* state : manager.GetStates()) {
        names.push_back(state->GetName());
    }
    return names;
}

// One operation and its full outcome. Calls and events are compared whole and in order, so an
// extra call fails the case as surely as a missing one.
struct StackCase {
    const char* name;
    bool upperBlocks; // B's flag; the stack is [A, B]
    bool startEmpty;  // no A and B at all
    std::function<void(StateManager&, CallLog&)> action;
    std::vector<std::string> calls;
    std::vector<std::string> events;
    std::vector<std::string> stack;
};

// A state has two labels: the constructor's goes into the call log, and this one appears in events
// and stack listings. Returning the state lets it be named inside the call that pushes it.
RecordingState* Named(RecordingState* state, const char* name) {
    state->SetName(name);
    return state;
}

// Update walks from the top down, render from the bottom up. A blocking top does not skip the
// states below: they are updated with 0 seconds, so A gets 0.00 instead of 0.02. Pop resumes the
// state underneath, but change does not: with a successor A is paused again, and with null A hears
// nothing.
const StackCase kStackCases[] = {
    {"update with a blocking top",
     true,
     false,
     [](StateManager& m, CallLog&) { m.Update(0.02f); },
     {"B.Update(0.02)", "A.Update(0.00)"},
     {},
     {"A", "B"}},
    {"update without blocking",
     false,
     false,
     [](StateManager& m, CallLog&) { m.Update(0.02f); },
     {"B.Update(0.02)", "A.Update(0.02)"},
     {},
     {"A", "B"}},
    {"render bottom up",
     true,
     false,
     [](StateManager& m, CallLog&) { m.Render(nullptr); },
     {"A.Render", "B.Render"},
     {},
     {"A", "B"}},
    {"fixed update reaches the top only",
     true,
     false,
     [](StateManager& m, CallLog&) { m.FixedUpdate(); },
     {"B.FixedUpdate"},
     {},
     {"A", "B"}},
    {"push",
     true,
     false,
     [](StateManager& m, CallLog& log) { m.PushState(Named(new RecordingState(log, "C"), "C")); },
     {"B.Pause", "C.Init"},
     {"App.StateInitialized:C"},
     {"A", "B", "C"}},
    {"pop",
     true,
     false,
     [](StateManager& m, CallLog&) { m.PopState(); },
     {"B.Exit", "B.deleted", "A.Resume"},
     {"App.StateExited:B"},
     {"A"}},
    {"change",
     true,
     false,
     [](StateManager& m, CallLog& log) { m.ChangeState(Named(new RecordingState(log, "C"), "C")); },
     {"B.Exit", "B.deleted", "A.Pause", "C.Init"},
     {"App.StateExited:B", "App.StateInitialized:C"},
     {"A", "C"}},
    {"change to null only pops",
     true,
     false,
     [](StateManager& m, CallLog&) { m.ChangeState(nullptr); },
     {"B.Exit", "B.deleted"},
     {"App.StateExited:B"},
     {"A"}},
    {"change on an empty stack pushes",
     true,
     true,
     [](StateManager& m, CallLog& log) { m.ChangeState(Named(new RecordingState(log, "C"), "C")); },
     {"C.Init"},
     {"App.StateInitialized:C"},
     {"C"}},
    {"a state made with new announces an empty name",
     true,
     true,
     [](StateManager& m, CallLog& log) { m.PushState(new RecordingState(log, "C")); },
     {"C.Init"},
     {"App.StateInitialized:"},
     {""}},
    {"pop on an empty stack does nothing",
     true,
     true,
     [](StateManager& m, CallLog&) { m.PopState(); },
     {},
     {},
     {}},
    {"push on stack skips Init and Pause",
     true,
     false,
     [](StateManager& m, CallLog& log) {
         // B is not paused and C is not initialised. The push is announced by an event of its own
         // instead of StateInitialized.
         m.PushStateOnStack(Named(new RecordingState(log, "C"), "C"));
     },
     {},
     {"App.StatePushedOnStack:C"},
     {"A", "B", "C"}},
    {"pop with parameters, overridden",
     true,
     false,
     [](StateManager& m, CallLog& log) {
         // The log is cleared after the two pushes but the event queue is not, which is why the
         // expected events still include the initialisation of P and C.
         m.PushState(Named(new ParamState(log, "P"), "P"));
         m.PushState(Named(new RecordingState(log, "C"), "C"));
         log.clear();
         m.PopStateWithParams({{"k", "v"}});
     },
     {"C.Exit", "C.deleted", "P.ResumeWithParams(k=v)"},
     {"App.StateInitialized:P", "App.StateInitialized:C", "App.StateExited:C"},
     {"A", "B", "P"}},
    {"pop with parameters, not overridden",
     true,
     false,
     [](StateManager& m, CallLog&) {
         // A does not override ResumeWithParams, so the parameters are dropped and it is resumed
         // in the ordinary way.
         m.PopStateWithParams({{"k", "v"}});
     },
     {"B.Exit", "B.deleted", "A.Resume"},
     {"App.StateExited:B"},
     {"A"}},
    {"a GUI event goes to the top state",
     true,
     false,
     [](StateManager& m, CallLog&) { EXPECT_TRUE(m.ProcessEvent(COutputEvent(5, 0, nullptr))); },
     {"B.OnGUIEvent(5)"},
     {},
     {"A", "B"}},
    {"a GUI event on an empty stack is consumed",
     true,
     true,
     [](StateManager& m, CallLog&) { EXPECT_TRUE(m.ProcessEvent(COutputEvent(5, 0, nullptr))); },
     {},
     {},
     {}},
    {"a state that leaves during the walk is not updated",
     true,
     false,
     [](StateManager& m, CallLog&) {
         // B, the top state, empties the whole stack from inside its own update. A has left by the
         // time the walk would reach it, so it gets no update, and both deletions come after the
         // two pops.
         static_cast<RecordingState*>(m.GetTopState())->m_OnUpdate = [](RecordingState& self) {
             self.Manager()->PopState();
             // Works because the popped state is still alive and still knows its manager. If the
             // first pop deleted it, this line would read freed memory.
             self.Manager()->PopState();
         };
         m.Update(0.02f);
     },
     {"B.Update(0.02)", "B.Exit", "A.Resume", "A.Exit", "B.deleted", "A.deleted"},
     {"App.StateExited:B", "App.StateExited:A"},
     {}},
};

TEST(GameStateStack, Operations) {
    for (const StackCase& c : kStackCases) {
        SCOPED_TRACE(c.name);
        CallLog log;
        // Its constructor drains the queue before it starts to listen, so events left by the
        // previous case are not counted here.
        GlobalEventRecorder events;
        {
            // Declared inside the block so that it goes before the log, which the states still on
            // the stack write to while they are destroyed.
            StateManager manager;
            if (!c.startEmpty) {
                manager.PushState(Named(new RecordingState(log, "A"), "A"));
                manager.PushState(Named(new RecordingState(log, "B", c.upperBlocks), "B"));
                log.clear();
                // The result is thrown away. The call empties the recorder of the events from
                // pushing A and B.
                events.Take(kStackEvents);
            }
            c.action(manager, log);
            EXPECT_EQ(log, c.calls);
            EXPECT_EQ(events.Take(kStackEvents), c.events);
            EXPECT_EQ(StackTags(manager), c.stack);
            log.clear();
        }
    }
}

TEST(GameStateStack, RemoveTakesEveryEntryWithoutExitOrDelete) {
    CallLog log;
    GlobalEventRecorder events;
    StateManager manager;
    // A local object, not made with new: the manager must not delete it. It is also destroyed
    // before the manager at the end of the test, so the stack must have let go of it by then.
    RecordingState kept(log, "K");
    kept.SetName("K");
    manager.PushState(Named(new RecordingState(log, "A"), "A"));
    manager.PushStateOnStack(&kept);
    manager.PushStateOnStack(&kept);
    log.clear();
    events.Take(kStackEvents);

    // One call takes out both entries and announces a single event. A becomes the top again but is
    // not resumed, as the empty log shows.
    manager.RemoveStateFromStack(&kept);

    EXPECT_EQ(StackTags(manager), std::vector<std::string>{"A"});
    EXPECT_EQ(kept.GetManager(), nullptr);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(events.Take(kStackEvents), std::vector<std::string>{"App.StateRemovedFromStack:K"});
}

TEST(GameStateStack, DestructionExitsAndDeletesTopDown) {
    CallLog log;
    {
        StateManager manager;
        manager.PushState(new RecordingState(log, "A"));
        manager.PushState(new RecordingState(log, "B"));
        log.clear();
    }
    // Destruction works like popping each state in turn, so A is resumed for a moment before its
    // own exit.
    EXPECT_EQ(log, (CallLog{"B.Exit", "B.deleted", "A.Resume", "A.Exit", "A.deleted"}));
}

// A state whose operation replaces it keeps working on its own members
// until the operation returns; only then is it deleted.
class SelfReplacingState : public RecordingState {
public:
    using RecordingState::RecordingState;
    int m_Counter = 0;
    bool m_SuccessorReady = false;

    // Reads and writes members after the change has already exited this object. Were it deleted
    // inside ChangeState, all of these steps would touch freed memory.
    void ReplaceSelf(CallLog& log) {
        m_Pending = new RecordingState(log, "X");
        Manager()->ChangeState(m_Pending);
        // The change takes effect at once: the successor is on top before this call returns, and
        // only the deletion is put off.
        m_SuccessorReady = Manager()->GetTopState() == m_Pending;
        ++m_Counter;
        Record("after change, counter " + std::to_string(m_Counter));
    }

private:
    RecordingState* m_Pending = nullptr;
};

TEST(GameStateStack, ChangeFromInsideFixedUpdateDeletesAfterItReturns) {
    CallLog log;
    StateManager manager;
    auto* running = new SelfReplacingState(log, "S");
    running->m_OnFixedUpdate = [&log](RecordingState& self) {
        static_cast<SelfReplacingState&>(self).ReplaceSelf(log);
        // Has to be checked in here, because the state no longer exists once FixedUpdate has
        // returned.
        EXPECT_TRUE(static_cast<SelfReplacingState&>(self).m_SuccessorReady);
    };
    manager.PushState(running);
    log.clear();

    manager.FixedUpdate();

    // The successor is initialised while the old state is still running, and the old one is
    // deleted last. Nothing lies beneath it, so there is no Pause or Resume.
    EXPECT_EQ(log, (CallLog{"S.FixedUpdate", "S.Exit", "X.Init", "S.after change, counter 1",
                            "S.deleted"}));
    EXPECT_EQ(StackTags(manager).size(), 1u);
}

TEST(GameStateStack, ChangeFromInsideInitDeletesAfterThePushReturns) {
    CallLog log;
    GlobalEventRecorder events;
    StateManager manager;
    manager.PushState(Named(new RecordingState(log, "A"), "A"));
    auto* pushed = new SelfReplacingState(log, "S");
    pushed->SetName("S");
    // The hook runs inside the manager's own PushState, so the change is nested in a push that has
    // not finished.
    pushed->m_OnInit = [&log](RecordingState& self) {
        static_cast<SelfReplacingState&>(self).ReplaceSelf(log);
    };
    log.clear();
    events.Take(kStackEvents);

    manager.PushState(pushed);

    // A is paused twice, once by the push and once by the change that replaces S. S finishes its
    // Init before it is deleted.
    EXPECT_EQ(log, (CallLog{"A.Pause", "S.Init", "S.Exit", "A.Pause", "X.Init",
                            "S.after change, counter 1", "S.deleted"}));
    // The outer push announces S only after its Init returns, so that event comes last, behind the
    // exit of S and the start of its unnamed successor.
    EXPECT_EQ(events.Take(kStackEvents),
              (std::vector<std::string>{"App.StateExited:S",
                                        "App.StateInitialized:", "App.StateInitialized:S"}));
    EXPECT_EQ(StackTags(manager), (std::vector<std::string>{"A", ""}));
}

} // namespace
