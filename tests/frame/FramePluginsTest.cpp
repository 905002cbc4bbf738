/*
 * Checks how the application registers its services, swaps its renderer and input plug-ins, and
 * reacts to global events that change its state stack. The plug-in tests go through tables of
 * library names and compare the returned value, the service lookup and the logged frame events.
 * The event tests put an event into the global queue, let ProcessQueue deliver it and then look at
 * the top state. States log to a separate m_StateLog there, which the state factory reaches
 * through a global pointer.
 */
#include "FrameTestSupport.h"
#include "GlobalEventRecorder.h"
#include "foundation/CCloneFactory.h"
#include "foundation/Environment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace quarnel::test {
namespace {

// These names must resolve while an app exists and must be gone once it is destroyed.
const char* const kFrameServices[] = {"GlobalRegistry", "GlobalQueue", "ImageLoader",
                                      "SubclassManager", "Logger"};

bool Contains(const CallLog& log, const std::string& line) {
    return std::find(log.begin(), log.end(), line) != log.end();
}

TEST_F(FrameTest, ConstructionRegistersTheFrameServicesAndDestructionRemovesThem) {
    {
        TestApp app(m_Log);
        for (const char* name : kFrameServices) {
            SCOPED_TRACE(name);
            EXPECT_NE(VQ::GetEnvironment()->GetService(name), nullptr);
        }
        // The app is its own registry. The cast goes by way of LocalRegistry to name the IService
        // part that is meant, because the address of a base part can differ from that of the whole
        // object.
        EXPECT_EQ(VQ::GetEnvironment()->GetService("GlobalRegistry"),
                  static_cast<VQ::IService*>(static_cast<VQ::LocalRegistry*>(&app)));
    }
    for (const char* name : kFrameServices) {
        SCOPED_TRACE(name);
        EXPECT_EQ(VQ::GetEnvironment()->GetService(name), nullptr);
    }
}

TEST_F(FrameTest, SetRendererKeepsOnlyALibraryWithAnInterface) {
    struct Case {
        const char* library;
        bool result;
        bool renderer;
    };
    // This is the library of the last row with a path in front; with the path it gives no
    // renderer. The string must outlive `cases`, which keeps only its c_str pointer.
    const std::string outside = std::string("../") + kRecordingRendererFile;
    // The result is false for null alone: a library that cannot be used still returns true and
    // merely leaves no renderer. The working library comes last, so each row starts without a
    // renderer and one is loaded for the release check after the loop.
    const Case cases[] = {
        {"missing.dll", true, false},         {kNoExportFile, true, false},
        {kNullInterfaceFile, true, false},    {kNotALibraryFile, true, false},
        {outside.c_str(), true, false},       {nullptr, false, false},
        {kRecordingRendererFile, true, true},
    };
    TestApp app(m_Log);
    FrameEventRecorder events(m_Log);
    app.FrameEvents().AddListener(&events);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.library != nullptr ? c.library : "(null)");
        m_Log.clear();
        EXPECT_EQ(app.SetRenderer(c.library), c.result);
        EXPECT_EQ(app.GetRenderer() != nullptr, c.renderer);
        EXPECT_EQ(VQ::GetEnvironment()->GetService("Renderer") != nullptr, c.renderer);
        // The event is sent on failure too, so listeners cannot take it as a sign that a renderer
        // exists.
        EXPECT_TRUE(Contains(m_Log, "FrameEvent(1)"));
    }
    m_Log.clear();
    app.SetRenderer(nullptr);
    // The old renderer is released before the listeners hear of the change.
    EXPECT_EQ(m_Log, (CallLog{"Release", "FrameEvent(1)"}));
    // The recorder is declared after the app and is therefore destroyed first, so it is detached
    // while both still exist.
    app.FrameEvents().RemoveListener(&events);
}

TEST_F(FrameTest, LoadInputRegistersOnlyAnInitialisedInterface) {
    struct Case {
        const char* library;
        bool failInit;
        bool input;
    };
    // The first and last rows name the same library; only the result of its initialisation
    // differs.
    const Case cases[] = {
        {kScriptedInputFile, true, false}, {kNullInterfaceFile, false, false},
        {kNoExportFile, false, false},     {nullptr, false, false},
        {kScriptedInputFile, false, true},
    };
    TestApp app(m_Log);
    FrameEventRecorder events(m_Log);
    app.FrameEvents().AddListener(&events);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.library != nullptr ? c.library : "(null)");
        // Drops the input of the row before, and the log is cleared afterwards so that this
        // release is not counted.
        app.LoadInput(nullptr);
        m_Log.clear();
        m_Input->failInit = c.failInit;
        Brakko::BInput* const input = app.LoadInput(c.library);
        EXPECT_EQ(input != nullptr, c.input);
        EXPECT_EQ(app.GetInput(), input);
        // Casting a null pointer gives null, so this one line also checks that a failed load
        // leaves no service behind.
        EXPECT_EQ(VQ::GetEnvironment()->GetService("Input"), static_cast<VQ::IService*>(input));
        EXPECT_EQ(Contains(m_Log, "FrameEvent(3)"), c.input);
    }
    app.FrameEvents().RemoveListener(&events);
}

// The fonts and textures a released plug-in made stay readable: the GUI
// and the game data keep them until the program ends.
TEST_F(FrameTest, AReleasedRendererStaysMappedUntilTheFrameEnds) {
    TestApp app(m_Log);
    app.SetRenderer(kRecordingRendererFile);
    ASSERT_NE(app.GetRenderer(), nullptr);
    Brakko::BFont* const font = app.GetRenderer()->CreateFont();
    app.SetRenderer(nullptr);
    // The font came from the released plug-in, and this call would fail if its library had been
    // unmapped. The width is 24 for three characters.
    EXPECT_EQ(font->TextWidth("abc"), 24);
}

// The factory takes a plain function without arguments, so the log has to reach it through a
// global. It is set only while a FrameGlobalEvents fixture exists.
CallLog* g_StateLog = nullptr;

// "made" is only the label in the log. The tests see "GSGame" from GetName, so the name does not
// come from here.
VQ::ICloneAble* MakeRecordedState() { return new RecordingState(*g_StateLog, "made"); }

class FrameGlobalEvents : public FrameTest {
protected:
    FrameGlobalEvents() {
        g_StateLog = &m_StateLog;
        VQ::GetGameStateFactory()->Register("GSGame", &MakeRecordedState, true);
    }
    ~FrameGlobalEvents() override { g_StateLog = nullptr; }

    // The brackets make blanks in keys and values visible, as in "[mode ]=[ x]".
    static std::string Parameters(const GameState* state) {
        std::string text;
        for (const auto& [key, value] : state->GetParameters()) {
            text += "[" + key + "]=[" + value + "]";
        }
        return text;
    }

    CallLog m_StateLog;
};

TEST_F(FrameGlobalEvents, StateTextsNameStatesAndTheirParameters) {
    struct Case {
        const char* event;
        const char* text;
        std::map<std::string, std::string> values;
        const char* topName; // null: the stack stays empty
        const char* parameters;
        const char* warning;
    };
    // A blank after a comma is dropped, but blanks around '=' stay part of key and value. Without
    // the closing bracket the text's parameters are ignored and the event's values remain. In
    // "k=1,,flag" the text's k beats the event's, while the empty piece and the piece without '='
    // vanish. A text that starts with the bracket counts as a name as a whole, hence the warning
    // with "(a=1)"; an empty text does nothing and warns of nothing.
    const Case cases[] = {
        {"App.ChangeState",
         "GSGame(level=3, mode=x)",
         {},
         "GSGame",
         "[level]=[3][mode]=[x]",
         nullptr},
        {"App.ChangeState", "GSGame(mode = x)", {}, "GSGame", "[mode ]=[ x]", nullptr},
        {"App.ChangeState", "GSGame(level=3", {{"k", "v"}}, "GSGame", "[k]=[v]", nullptr},
        {"App.ChangeState", "GSGame(k=1,,flag)", {{"k", "v"}}, "GSGame", "[k]=[1]", nullptr},
        {"App.PushState", "GSGame", {{"k", "v"}}, "GSGame", "[k]=[v]", nullptr},
        {"App.ChangeState",
         "(a=1)",
         {},
         nullptr,
         "",
         "[Warning]BFrameApp: Trying to change to unregistered state (a=1)\n"},
        {"App.PushState",
         "GSNone(a=1)",
         {},
         nullptr,
         "",
         "[Warning]BFrameApp: Trying to push unregistered state GSNone\n"},
        {"App.ChangeState", "", {}, nullptr, "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.event) + " " + c.text);
        // A new app per row starts with an empty stack, and the viewer is cleared after its
        // construction so that only lines from the event remain.
        TestApp app(m_Log);
        m_Viewer.Clear();
        VQ::CGlobalEvent event(0, c.text, 0, 0, 0, 0);
        event.values = c.values;
        VQ::GetEventQueue()->SendEvent(c.event, event);
        VQ::GetEventQueue()->ProcessQueue();
        const GameState* const top = app.GetTopState();
        EXPECT_EQ(top != nullptr, c.topName != nullptr);
        if (top != nullptr) {
            EXPECT_EQ(top->GetName(), c.topName);
            EXPECT_EQ(Parameters(top), c.parameters);
        }
        const std::vector<std::string> lines = m_Viewer.Lines();
        EXPECT_EQ(lines.empty() ? std::string() : lines.back(),
                  c.warning != nullptr ? c.warning : "");
    }
}

TEST_F(FrameGlobalEvents, StateObjectsTakeTheEventsValues) {
    TestApp app(m_Log);
    auto* pushed = new RecordingState(m_StateLog, "P");
    pushed->SetParameters({{"k", "own"}, {"mine", "1"}});
    // The third argument carries the state itself as an integer, and the text stays empty.
    VQ::CGlobalEvent push(0, "", reinterpret_cast<intptr_t>(pushed), 0, 0, 0);
    push.values = {{"k", "event"}, {"new", "2"}};
    VQ::GetEventQueue()->SendEvent("App.PushState", push);
    VQ::GetEventQueue()->ProcessQueue();
    ASSERT_EQ(app.GetTopState(), pushed);
    // A push merges: the state's own k wins over the event's, and only the missing key is added.
    EXPECT_EQ(Parameters(pushed), "[k]=[own][mine]=[1][new]=[2]");

    auto* changed = new RecordingState(m_StateLog, "C");
    changed->SetParameters({{"mine", "1"}});
    VQ::CGlobalEvent change(0, "", reinterpret_cast<intptr_t>(changed), 0, 0, 0);
    change.values = {{"k", "event"}};
    VQ::GetEventQueue()->SendEvent("App.ChangeState", change);
    VQ::GetEventQueue()->ProcessQueue();
    ASSERT_EQ(app.GetTopState(), changed);
    // A change replaces: the event's values are all that is left, and the state's own "mine" is
    // gone.
    EXPECT_EQ(Parameters(changed), "[k]=[event]");
}

TEST_F(FrameGlobalEvents, PopAndShutDown) {
    TestApp app(m_Log);
    app.PushState(new RecordingState(m_StateLog, "A"));
    app.PushState(new RecordingState(m_StateLog, "B"));
    m_StateLog.clear();
    // The text has no effect on a pop; the top state B leaves whatever the text says.
    VQ::GetEventQueue()->SendEvent("App.PopState", "Any(level=2)", 0, 0, 0, 0);
    VQ::GetEventQueue()->SendEvent("App.ShutDown", 3, 0, 0, 0);
    VQ::GetEventQueue()->ProcessQueue();
    EXPECT_EQ(m_StateLog, (CallLog{"B.Exit", "B.deleted", "A.Resume"}));
    // The shutdown event only stores its code, so A is still on the stack afterwards.
    EXPECT_EQ(app.GetStates().size(), 1u);
    // The stored code comes back from a Run that finds no window.
    EXPECT_EQ(app.Run(), 3);
}

} // namespace
} // namespace quarnel::test
