/*
 * Runs small scripts against an event producer and its listeners and compares a text log of
 * handled records and results. A scenario gives the listeners registered at the start, rules for
 * how they answer and what they do while handling a record, and the actions to run. The world
 * performs those actions; the producer calls a listener, which hands the record to the world,
 * which logs it and may perform further actions before answering. That re-entry brings about list
 * changes, sends and work-offs in the middle of a dispatch.
 */
#include "foundation/EventProducer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Heap-backed, so a record used after it left a queue shows under ASan.
using Record = std::string;

enum class Op { Add, Remove, RemoveAll, Send, Queue, WorkOff, WorkOffQueueOf, CopyProducer };

struct Action {
    Op op;
    int listener = 0;
    const char* record = "";
};

Action Add(int n) { return {Op::Add, n}; }
Action Remove(int n) { return {Op::Remove, n}; }
Action RemoveAll() { return {Op::RemoveAll}; }
Action Send(const char* record) { return {Op::Send, 0, record}; }
Action Queue(const char* record) { return {Op::Queue, 0, record}; }
// The producer asks every listener to work off its queue.
Action WorkOff() { return {Op::WorkOff}; }
// One listener works off its own queue.
Action WorkOffQueueOf(int n) { return {Op::WorkOffQueueOf, n}; }
Action CopyProducer() { return {Op::CopyProducer}; }

// What listener `listener` answers, and does first, whenever it handles
// `record`; without a rule it answers false and does nothing.
struct Rule {
    int listener;
    const char* record;
    bool answer;
    std::vector<Action> actions;
};

// Declared ahead because the listener refers to the world and the world owns the listeners.
// `ScriptedListener::ProcessEvent` is defined below `World` for the same reason: it calls into the
// complete class.
class World;

class ScriptedListener : public VQ::EventListener<Record> {
public:
    ScriptedListener(World& world, int number) : m_World(world), m_Number(number) {}
    bool ProcessEvent(const Record& record) override;
    int Number() const { return m_Number; }

private:
    World& m_World;
    int m_Number;
};

// Listeners L1..L9 around one producer. Everything that happens goes to
// `log`: "2a" when L2 handles "a", "=T" or "=F" after each SendEvent with
// its result, "|" after each work-off of the producer.
class World {
public:
    World(int registered, std::vector<Rule> rules) : m_Rules(std::move(rules)) {
        // All nine exist from the start, registered or not, so a script can add L5 or remove L7 at
        // any moment. Each sits in its own heap object, so the address given to the producer holds
        // while the vector grows.
        for (int n = 1; n <= 9; ++n) {
            m_Listeners.push_back(std::make_unique<ScriptedListener>(*this, n));
        }
        for (int n = 1; n <= registered; ++n) {
            producer.AddListener(&L(n));
        }
    }

    // Numbers start at 1. `at` throws for a number outside 1 to 9; 0 turns into a huge index and
    // throws as well.
    ScriptedListener& L(int n) { return *m_Listeners.at(n - 1); }

    void Run(const std::vector<Action>& actions) {
        for (const Action& action : actions) {
            Perform(action);
        }
    }

    // Logs first and acts second, so the log shows a handler before anything its actions cause.
    // The rule pointer stays valid through the nested run because `m_Rules` does not change after
    // construction.
    bool Handle(const ScriptedListener& listener, const Record& record) {
        Write(std::to_string(listener.Number()) + record);
        const Rule* rule = RuleFor(listener, record);
        if (!rule) {
            return false;
        }
        // A fault that re-handles a record must show in the log, not
        // recurse without end.
        if (m_Nesting == 8) {
            Write("runaway");
            return false;
        }
        ++m_Nesting;
        Run(rule->actions);
        --m_Nesting;
        return rule->answer;
    }

    VQ::EventProducer<Record> producer;
    std::unique_ptr<VQ::EventProducer<Record>> copy;
    std::string log;

private:
    void Write(const std::string& entry) { log += (log.empty() ? "" : " ") + entry; }

    // The first match wins, so a second rule for the same listener and record would have no
    // effect.
    const Rule* RuleFor(const ScriptedListener& listener, const Record& record) const {
        for (const Rule& rule : m_Rules) {
            if (rule.listener == listener.Number() && rule.record == record) {
                return &rule;
            }
        }
        return nullptr;
    }

    void Perform(const Action& action) {
        switch (action.op) {
        case Op::Add:
            producer.AddListener(&L(action.listener));
            break;
        case Op::Remove:
            producer.RemoveListener(&L(action.listener));
            break;
        case Op::RemoveAll:
            producer.RemoveAllListeners();
            break;
        case Op::Send:
            // Written once the send has returned, so the result of a nested send comes before that
            // of the outer one, as in "1a 1b 2b =F 2a =F".
            Write(producer.SendEvent(action.record) ? "=T" : "=F");
            break;
        case Op::Queue:
            producer.QueueEvent(action.record);
            break;
        case Op::WorkOff:
            // Each listener works through its own queue in turn and stops after a record it
            // consumes, leaving the rest for the next call. With a, b, c queued and b consumed,
            // the first call handles a and b, the second c.
            producer.ProcessQueuedEvents();
            Write("|");
            break;
        case Op::WorkOffQueueOf:
            L(action.listener).ProcessQueuedEvents();
            break;
        case Op::CopyProducer:
            copy = std::make_unique<VQ::EventProducer<Record>>(producer);
            break;
        }
    }

    std::vector<Rule> m_Rules;
    std::vector<std::unique_ptr<ScriptedListener>> m_Listeners;
    int m_Nesting = 0;
};

bool ScriptedListener::ProcessEvent(const Record& record) { return m_World.Handle(*this, record); }

struct Scenario {
    const char* name;
    int registered; // L1..L<registered> added while idle, in order
    std::vector<Rule> rules;
    std::vector<Action> run;
    const char* log;
};

// While a dispatch runs the list stays as it was, and the logs fit requests being judged against
// it: Add(2) for a listener still listed does nothing, so Remove(2), Add(2) ends removed, and
// Remove(5) for one not yet listed does not cancel its Add(5). RemoveAllListeners ends a send
// after the current listener but not a work-off. With Add(5), RemoveAll(), Add(3), Add(6), L3 is
// still listed when added, so only L5 and L6 remain.
const Scenario kScenarios[] = {
    {"an empty list answers false", 0, {}, {Send("a")}, "=F"},
    {"every listener is reached even when all consume",
     3,
     {{1, "a", true, {}}, {2, "a", true, {}}, {3, "a", true, {}}},
     {Send("a")},
     "1a 2a 3a =T"},
    {"one consuming listener makes the result true",
     3,
     {{2, "a", true, {}}},
     {Send("a")},
     "1a 2a 3a =T"},
    {"adding twice while idle leaves one entry, one removal leaves none",
     1,
     {},
     {Add(5), Add(5), Send("p"), Remove(5), Send("p")},
     "1p 5p =F 1p =F"},
    {"removing an unregistered listener changes nothing",
     2,
     {},
     {Remove(7), Send("p")},
     "1p 2p =F"},
    {"added during a dispatch gets only the next event",
     1,
     {{1, "a", false, {Add(2)}}},
     {Send("a"), Send("b")},
     "1a =F 1b 2b =F"},
    {"added twice during a dispatch ends up once",
     1,
     {{1, "a", false, {Add(5), Add(5)}}},
     {Send("a"), Send("p")},
     "1a =F 1p 5p =F"},
    {"removed during a dispatch still gets the event when it stands later",
     3,
     {{1, "a", false, {Remove(3)}}},
     {Send("a"), Send("p")},
     "1a 2a 3a =F 1p 2p =F"},
    {"removed and re-added in one dispatch ends removed",
     2,
     {{1, "a", false, {Remove(2), Add(2)}}},
     {Send("a"), Send("p")},
     "1a 2a =F 1p =F"},
    {"a new one added and removed in one dispatch ends registered",
     1,
     {{1, "a", false, {Add(5), Remove(5)}}},
     {Send("a"), Send("p")},
     "1a =F 1p 5p =F"},
    {"re-registered while idle after an applied removal stays registered",
     2,
     {{1, "a", false, {Remove(2)}}},
     {Send("a"), Add(2), Send("b"), Send("c")},
     "1a 2a =F 1b 2b =F 1c 2c =F"},
    {"RemoveAllListeners by the 2nd of 4 after the 1st consumed",
     4,
     {{1, "a", true, {}},
      {2, "a", false, {Add(5), RemoveAll(), Add(3), Add(6)}},
      {3, "a", true, {}},
      {4, "a", true, {}}},
     {Send("a"), Send("p")},
     "1a 2a =T 5p 6p =F"},
    {"RemoveAllListeners by the 2nd of 4 that consumed",
     4,
     {{2, "a", true, {RemoveAll()}}, {3, "a", true, {}}, {4, "a", true, {}}},
     {Send("a"), Send("p")},
     "1a 2a =T =F"},
    {"RemoveAllListeners by the 2nd of 4, only the 3rd and 4th would consume",
     4,
     {{2, "a", false, {RemoveAll()}}, {3, "a", true, {}}, {4, "a", true, {}}},
     {Send("a"), Send("p")},
     "1a 2a =F =F"},
    {"a nested send keeps the outer walk on the unchanged list",
     2,
     {{1, "a", false, {Send("b")}}, {1, "b", false, {Remove(2), Add(5)}}},
     {Send("a"), Send("p")},
     "1a 1b 2b =F 2a =F 1p 5p =F"},
    {"a nested send ends the abort of RemoveAllListeners at its own end",
     4,
     {{2, "a", false, {RemoveAll(), Send("b")}}},
     {Send("a"), Send("p")},
     "1a 2a 1b =F 3a 4a =F =F"},
    {"a work-off stops after the first consumed record",
     1,
     {{1, "a", true, {}}, {1, "b", true, {}}},
     {Queue("a"), Queue("b"), Queue("c"), WorkOff(), WorkOff(), WorkOff(), WorkOff()},
     "1a | 1b | 1c | |"},
    {"unconsumed records before the consumed one go in the same work-off",
     1,
     {{1, "b", true, {}}},
     {Queue("a"), Queue("b"), Queue("c"), WorkOff(), WorkOff()},
     "1a 1b | 1c |"},
    {"records queued during a work-off are worked off in the same call",
     2,
     {{1, "a", false, {Queue("x")}}},
     {Queue("a"), WorkOff()},
     "1a 1x 2a 2x |"},
    {"a nested work-off never handles the record being handled",
     1,
     {{1, "a", false, {WorkOffQueueOf(1)}}},
     {Queue("a"), Queue("b"), WorkOff()},
     "1a 1b |"},
    {"changes during the producer's work-off wait for its end",
     2,
     {{1, "a", false, {Remove(2), Add(5)}}},
     {Queue("a"), WorkOff(), Send("p")},
     "1a 2a | 1p 5p =F"},
    {"RemoveAllListeners neither stops a work-off nor cuts the next send short",
     3,
     {{1, "a", false, {RemoveAll(), Add(5), Add(6)}}},
     {Queue("a"), WorkOff(), Send("p")},
     "1a 2a 3a | 5p 6p =F"},
};

TEST(TypedEvents, ScenariosDeliverAndDeferListChanges) {
    for (const Scenario& scenario : kScenarios) {
        SCOPED_TRACE(scenario.name);
        World world(scenario.registered, scenario.rules);
        world.Run(scenario.run);
        EXPECT_EQ(world.log, scenario.log);
    }
}

// A copy made inside a handler must not inherit the running dispatch, or it
// would keep every later change pending for ever.
TEST(TypedEvents, ProducerCopiedInAHandlerStartsIdleWithTheListAfterTheDispatch) {
    // When the copy is made L5 is waiting to be added and L2 to be removed, so the copy must start
    // with L1 and L5.
    World world(2, {{1, "a", false, {Add(5), Remove(2), CopyProducer()}}});
    world.Run({Send("a")});
    ASSERT_NE(world.copy, nullptr);

    world.copy->AddListener(&world.L(9));
    // Sent directly and not through `Perform`, so no "=F" follows 1z 5z 9z in the log. That L9,
    // added just before, hears "z" shows the copy was idle.
    EXPECT_FALSE(world.copy->SendEvent("z"));
    // L9 was added to the copy alone, so "p" from the original reaches just L1 and L5.
    world.Run({Send("p")});

    EXPECT_EQ(world.log, "1a 2a =F 1z 5z 9z 1p 5p =F");
}

} // namespace
