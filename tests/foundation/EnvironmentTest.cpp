/*
 * Checks a registry of named services: who hears of a registration, a removal or a message, in
 * which order and with what text. Services and a listener append each call they receive to one
 * shared journal, and comparing the whole journal exposes a call that is missing, surplus or out
 * of order. Scripted actions let a service change the registry while it is still telling the
 * others. Refusals show up separately, as lines in the viewer log.
 */
#include "support/ViewerLines.h"

#include "foundation/Environment.h"
#include "platform/test.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace quarnel::test {
namespace {

using VQ::IService;
using Journal = std::vector<std::string>;

// Declared ahead because the class below calls it, while its body needs that class complete for
// the dynamic_cast.
std::string Tag(const IService* service);

// Writes every call it gets into the shared journal and runs the action
// scripted for its Init or ServiceAdded.
class RecordingService : public VQ::Service::Service {
public:
    RecordingService(std::string tag, Journal& journal)
        : m_Tag(std::move(tag)), m_Journal(journal) {}

    // The answer travels back through the environment and becomes the result of Notify or
    // NotifyService.
    bool OnNotify(const std::string& message, IService* sender) override {
        Note("OnNotify(" + message + "," + Tag(sender) + ")");
        return answer;
    }
    void ServiceAdded(const std::string& name, IService* service) override {
        // Noted before the action runs, so calls the action causes follow this entry in the
        // journal.
        Note("ServiceAdded(" + name + "," + Tag(service) + ")");
        Run(onServiceAdded);
    }
    void ServiceRemoved(const std::string& name, IService* service) override {
        Note("ServiceRemoved(" + name + "," + Tag(service) + ")");
    }
    void Init() override {
        Note("Init");
        Run(onInit);
    }
    void Exit() override { Note("Exit"); }
    // The base class must still receive the pointer, since its Notify needs an environment to send
    // through.
    void SetEnvironment(VQ::IEnvironment* environment) override {
        Note(environment ? "SetEnvironment" : "SetEnvironment(null)");
        Service::SetEnvironment(environment);
    }

    const std::string& TagName() const { return m_Tag; }
    bool answer = false;
    std::function<void()> onInit;
    std::function<void()> onServiceAdded;

private:
    void Note(const std::string& call) { m_Journal.push_back(m_Tag + "." + call); }
    static void Run(std::function<void()>& action) {
        // Once only, so a re-entered call does not repeat it.
        if (action) {
            auto once = std::move(action);
            // A moved-from std::function has an unspecified value, so it is cleared explicitly.
            // This happens before the call, because the action can lead back into the same
            // function.
            action = nullptr;
            once();
        }
    }

    std::string m_Tag;
    // Held by reference, so the journal must outlive the service.
    Journal& m_Journal;
};

std::string Tag(const IService* service) {
    if (service == nullptr) {
        return "null";
    }
    const auto* recording = dynamic_cast<const RecordingService*>(service);
    // "?" marks a service that is registered but does not record, which keeps it apart from a null
    // pointer.
    return recording ? recording->TagName() : "?";
}

class RecordingListener {
public:
    RecordingListener(std::string tag, Journal& journal)
        : m_Tag(std::move(tag)), m_Journal(journal) {}
    // The tests see kind 1 for a registration, 2 for a removal and 3 for a notification. Only
    // notifications carry a text.
    void Heard(int kind, const std::string& name, const std::string& text, IService* service) {
        m_Journal.push_back(m_Tag + "(" + std::to_string(kind) + "," + name + "," + text + "," +
                            Tag(service) + ")");
    }
    // Each call builds a new delegate, but two of them compare equal, so a later one can remove
    // what an earlier one added.
    VQ::EnvironmentListener Delegate() { return {this, &RecordingListener::Heard}; }

private:
    std::string m_Tag;
    Journal& m_Journal;
};

class Environment : public testing::Test {
protected:
    ViewerLines m_Log;
    Journal m_Journal;
    VQ::Service::Environment m_Environment;
    RecordingService m_A{"a", m_Journal};
    RecordingService m_B{"b", m_Journal};
    RecordingService m_C{"c", m_Journal};
    RecordingListener m_Listener{"listener", m_Journal};

    void RegisterAC() {
        m_Environment.SetService("A", &m_A);
        m_Environment.SetService("C", &m_C);
        m_Environment.AddListener(m_Listener.Delegate());
        // Drops the entries made by the setup, so a test's journal begins with the call it checks.
        m_Journal.clear();
    }
};

TEST_F(Environment, RegistrationInitsTheNewServiceThenTellsTheOthersThenTheListeners) {
    RegisterAC();
    // Services are walked in name order, not in order of registration. The new one is in the
    // registry by then but is not told of itself.
    m_Environment.SetService("B", &m_B);
    EXPECT_EQ(m_Journal, (Journal{"b.SetEnvironment", "b.Init", "a.ServiceAdded(B,b)",
                                  "c.ServiceAdded(B,b)", "listener(1,B,,b)"}));
    EXPECT_EQ(m_Environment.GetService("B"), &m_B);
    EXPECT_EQ(m_Environment.GetServiceName(&m_B), "B");
    EXPECT_TRUE(m_Log.Lines().empty());
}

TEST_F(Environment, ATakenNameIsRefusedWithOneLine) {
    RegisterAC();
    m_Environment.SetService("B", &m_B);
    m_Journal.clear();
    RecordingService x("x", m_Journal);
    // A refused service is left alone: it gets neither an environment nor Init, and the holder of
    // the name stays.
    m_Environment.SetService("B", &x);
    EXPECT_TRUE(m_Journal.empty());
    EXPECT_EQ(m_Environment.GetService("B"), &m_B);
    EXPECT_EQ(m_Log.Lines(), (Journal{"IEnvironment::SetService Service B already registered!\n"}));
}

TEST_F(Environment, RemovalExitsTheServiceThenTellsTheOthersThenTheListeners) {
    RegisterAC();
    m_Environment.SetService("B", &m_B);
    m_Journal.clear();
    m_Environment.RemoveService("B");
    // Removing a name that is no longer there does nothing and logs nothing, unlike registering
    // one that is taken.
    m_Environment.RemoveService("B");
    // Exit comes before the environment is taken away, so a service can still use it while
    // shutting down.
    EXPECT_EQ(m_Journal, (Journal{"b.Exit", "b.SetEnvironment(null)", "a.ServiceRemoved(B,b)",
                                  "c.ServiceRemoved(B,b)", "listener(2,B,,b)"}));
    EXPECT_EQ(m_Environment.GetService("B"), nullptr);
    EXPECT_EQ(m_Environment.GetServiceName(&m_B), "");
    EXPECT_TRUE(m_Log.Lines().empty());
}

TEST_F(Environment, NotificationsCarryTheSendersNameAndTheTargetsAnswer) {
    RegisterAC();
    m_C.answer = true;
    // The target receives the sender's name, a point and the message, "A.Loaded". Listeners hear
    // afterwards, with the target's name and the bare message "Loaded".
    EXPECT_TRUE(m_A.Notify("C", "Loaded"));
    // b is not registered, so its message begins with the point.
    EXPECT_FALSE(m_Environment.NotifyService("A", "e", &m_B));
    EXPECT_EQ(m_Journal, (Journal{"c.OnNotify(A.Loaded,a)", "listener(3,C,Loaded,c)",
                                  "a.OnNotify(.e,b)", "listener(3,A,e,a)"}));
    // A service that does not override OnNotify answers false.
    VQ::Service::Service plain;
    m_Environment.SetService("P", &plain);
    EXPECT_FALSE(m_Environment.NotifyService("P", "e", &m_A));
    EXPECT_TRUE(m_Log.Lines().empty());
}

TEST_F(Environment, AnUnknownTargetIsLoggedAndHearsNothing) {
    RegisterAC();
    // The listener is not told either, since the lookup of the target fails first.
    EXPECT_FALSE(m_Environment.NotifyService("X", "e", &m_A));
    EXPECT_TRUE(m_Journal.empty());
    EXPECT_EQ(m_Log.Lines(), (Journal{"IEnvironment::NotifyService Service X unknown!\n"}));
}

TEST_F(Environment, AServiceWithoutEnvironmentNotifiesNobody) {
    EXPECT_FALSE(m_B.Notify("A", "e"));
    EXPECT_TRUE(m_Log.Lines().empty());
}

TEST_F(Environment, LongMessagesAreCutTo2047Characters) {
    RegisterAC();
    m_A.Notify("C", std::string(3000, 'e'));
    ASSERT_FALSE(m_Journal.empty());
    // The limit includes the sender's name and the point: "A." takes 2 characters, which leaves
    // 2047 - 2 = 2045 of the 3000.
    const std::string expected = "c.OnNotify(A." + std::string(2045, 'e') + ",a)";
    EXPECT_EQ(m_Journal[0], expected);
}

TEST_F(Environment, EqualDelegatesAreKeptOnceAndEmptyOnesSkipped) {
    RecordingListener other("other", m_Journal);
    m_Environment.AddListener(m_Listener.Delegate());
    m_Environment.AddListener(VQ::EnvironmentListener());
    m_Environment.AddListener(other.Delegate());
    // Adding an equal delegate again neither doubles it nor moves it to the back: it is still
    // called before the other.
    m_Environment.AddListener(m_Listener.Delegate());
    m_Environment.Broadcast(3, "n", "t", nullptr);
    EXPECT_EQ(m_Journal, (Journal{"listener(3,n,t,null)", "other(3,n,t,null)"}));
    m_Journal.clear();
    m_Environment.RemoveListener(m_Listener.Delegate());
    m_Environment.Broadcast(3, "n", "t", nullptr);
    EXPECT_EQ(m_Journal, (Journal{"other(3,n,t,null)"}));
}

TEST_F(Environment, InitAndServiceAddedMayRegisterAndRemoveServices) {
    RegisterAC();
    // b's Init registers d; c, told of d, removes a; the walk that tells
    // the others of b then skips a, which is gone.
    RecordingService d("d", m_Journal);
    m_B.onInit = [&] { m_Environment.SetService("D", &d); };
    m_C.onServiceAdded = [&] { m_Environment.RemoveService("A"); };
    m_Environment.SetService("B", &m_B);
    // Nested calls finish before outer ones go on. All of D's registration lies between b.Init and
    // the first news of B, and b hears of D because it is in the registry before its Init runs. A
    // is removed inside c.ServiceAdded(D,d), so the listener hears of that removal before it hears
    // of D. By the time c is told of B, its action is used up.
    EXPECT_EQ(
        m_Journal,
        (Journal{"b.SetEnvironment", "b.Init", "d.SetEnvironment", "d.Init", "a.ServiceAdded(D,d)",
                 "b.ServiceAdded(D,d)", "c.ServiceAdded(D,d)", "a.Exit", "a.SetEnvironment(null)",
                 "b.ServiceRemoved(A,a)", "c.ServiceRemoved(A,a)", "d.ServiceRemoved(A,a)",
                 "listener(2,A,,a)", "listener(1,D,,d)", "c.ServiceAdded(B,b)",
                 "d.ServiceAdded(B,b)", "listener(1,B,,b)"}));
    EXPECT_EQ(m_Environment.GetService("A"), nullptr);
}

TEST_F(Environment, OneRegistrationTakesOneGlobalBlockForItsMapNode) {
    // Recording starts here, after the fixture has built its services, so only what the
    // registration itself allocates is counted.
    plat::test::MemorySeams memory;
    m_Environment.SetService("B", &m_B);
    ASSERT_EQ(memory.Allocations().size(), 1u);
    EXPECT_EQ(memory.Allocations()[0].flags, 0u);
    m_Environment.RemoveService("B");
    // Removal must give back the very block the registration took.
    EXPECT_EQ(memory.Frees(), (std::vector<void*>{memory.Allocations()[0].block}));
}

TEST(GetEnvironment, IsOneEnvironmentForTheProcess) {
    // Callers may use the result without a null check.
    EXPECT_NE(VQ::GetEnvironment(), nullptr);
    EXPECT_EQ(VQ::GetEnvironment(), VQ::GetEnvironment());
}

} // namespace
} // namespace quarnel::test
