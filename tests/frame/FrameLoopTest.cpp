/*
 * Runs a whole application on a test-controlled clock, window and plug-ins, then checks the exit
 * code, the order of calls and the steps and frame times of each pass. A test hangs callbacks on a
 * TestApp before Run; they load plug-ins, push states, move the clock or ask to quit. App, states,
 * plug-ins and recorders write to the fixture's one m_Log, so a test clears it or cuts it with
 * From before comparing. Tests that loop over cases let each app go out of scope before they reset
 * the platform for the next case.
 */
#include "FrameTestSupport.h"
#include "foundation/Environment.h"
#include "platform/file.h"
#include "platform/queue.h"
#include "support/FileBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace quarnel::test {
namespace {

// Lines of `log` from the first `from` on.
CallLog From(const CallLog& log, const std::string& from) {
    // If `from` does not occur, find returns end() and the result is an empty log, so a missing
    // entry shows up as a plain mismatch.
    const auto start = std::find(log.begin(), log.end(), from);
    return CallLog(start, log.end());
}

// Each vector holds one entry per pass, and the length of `advances` decides how many passes run.
// The clock moves during a pass, so the next pass measures it: the first frame time is 0, the
// second comes from advances[0], and so on.
struct TimingCase {
    const char* name;
    std::vector<double> advances; // seconds the clock moves during pass n
    bool console;
    std::vector<int> steps; // fixed steps run in pass n
    std::vector<float> frameTimes;
};

// The numbers fit a fixed step of 0.05 s. 0.12 s gives 2 steps and leaves 0.02 s; with the next
// 0.04 s that makes 0.06 s, so 1 more. 3 s would be 60 steps: 20 run and the rest is dropped, as
// the next pass runs none. 10.5 s still runs 20 steps though the frame time handed out is 0. With
// the console open pass 2 runs its 2 steps, but pass 3 runs none where the first case runs 1.
const TimingCase kTimingCases[] = {
    {"a pass of 0.12 s keeps 0.02 s", {0.12, 0.04, 0.0}, false, {0, 2, 1}, {0.0f, 0.12f, 0.04f}},
    {"a stall of 3 s runs exactly 20", {3.0, 0.04, 0.0}, false, {0, 20, 0}, {0.0f, 3.0f, 0.04f}},
    {"a frame time above 10 s counts as 0", {10.5, 0.0}, false, {0, 20}, {0.0f, 0.0f}},
    {"with the console open every update gets 0",
     {0.12, 0.04, 0.0},
     true,
     {0, 2, 0},
     {0.0f, 0.0f, 0.0f}},
};

TEST_F(FrameTest, FixedStepsAndFrameTimes) {
    for (const TimingCase& c : kTimingCases) {
        SCOPED_TRACE(c.name);
        {
            TestApp app(m_Log);
            ASSERT_TRUE(CreateWindow(app));
            // The app deletes the states pushed onto it, as the "deleted" entries in the quit test
            // show, so the test must not.
            auto* state = new RecordingState(m_Log, "S");
            app.PushState(state);
            if (c.console) {
                app.ToggleConsole();
            }
            // Passes count from 1, hence the index pass - 1. The quit is asked for in the last
            // listed pass, which still completes, so the recorded vectors end up as long as the
            // expected ones.
            app.m_OnUpdate = [this, &c](TestApp& self, int pass) {
                AdvanceClock(c.advances[pass - 1]);
                if (pass == static_cast<int>(c.advances.size())) {
                    self.ShutDown(0);
                }
            };
            m_Log.clear();
            EXPECT_EQ(app.Run(), 0);
            EXPECT_EQ(app.m_StepsPerPass, c.steps);
            ASSERT_EQ(app.m_FrameTimes.size(), c.frameTimes.size());
            CallLog stateUpdates;
            for (const std::string& line : m_Log) {
                if (line.rfind("S.Update", 0) == 0) {
                    stateUpdates.push_back(line);
                }
            }
            // The sizes must match before the loop below indexes both lists by pass.
            ASSERT_EQ(stateUpdates.size(), c.frameTimes.size());
            for (size_t i = 0; i < c.frameTimes.size(); ++i) {
                EXPECT_NEAR(app.m_FrameTimes[i], c.frameTimes[i], 1e-5) << "pass " << i + 1;
                // The state logs its time with two decimals: to_string(0.12f) is "0.120000", and
                // its first four characters give "0.12".
                EXPECT_EQ(stateUpdates[i],
                          "S.Update(" + std::to_string(c.frameTimes[i]).substr(0, 4) + ")");
            }
        }
        // The inner scope has already destroyed the app, so nothing of it still uses the platform
        // state that is reset here.
        plat::test::Reset();
    }
}

// The pass that quits still updates and draws; the tear-down follows.
TEST_F(FrameTest, QuitFromAFixedStepFinishesThePassThenTearsDown) {
    CallLog events;
    TestApp app(m_Log);
    FrameEventRecorder recorder(m_Log);
    ASSERT_TRUE(CreateWindow(app));
    app.m_OnInit = [&](TestApp& self) {
        app.FrameEvents().AddListener(&recorder);
        if (!LoadPlugins(self)) {
            return false;
        }
        self.PushState(new RecordingState(m_Log, "A", false));
        auto* quitting = new RecordingState(m_Log, "Q", false);
        // The quit comes from inside a fixed step, the earliest point of a pass, so all the rest
        // of that pass is still to come.
        quitting->m_OnFixedUpdate = [&self](RecordingState&) { self.ShutDown(7); };
        self.PushState(quitting);
        return true;
    };
    // Pass 1 measures no time and runs no step. The 0.06 s added there are enough for one step of
    // 0.05 s in pass 2, where Q asks to quit.
    app.m_OnUpdate = [this](TestApp&, int) { AdvanceClock(0.06); };

    EXPECT_EQ(app.Run(), 7);

    // Updates go from the top state down and drawing from the bottom up, so Q is drawn over A. In
    // the tear-down Q leaves first, and A is resumed before it has to exit itself. The renderer is
    // shut down and released only after both states are deleted.
    EXPECT_EQ(From(m_Log, "Q.FixedUpdate"),
              (CallLog{"Q.FixedUpdate",  "App.FixedUpdate", "Input.Update", "Q.Update(0.06)",
                       "A.Update(0.06)", "App.Update",      "BeginScene",   "App.Render",
                       "A.Render",       "Q.Render",        "EndScene",     "Present(null, null)",
                       "Q.Exit",         "Q.deleted",       "A.Resume",     "A.Exit",
                       "A.deleted",      "FrameEvent(8)",   "Shutdown",     "Release",
                       "Input.Release",  "App.ExitInstance"}));
    EXPECT_EQ(VQ::GetEnvironment()->GetService("Renderer"), nullptr);
    EXPECT_EQ(VQ::GetEnvironment()->GetService("Input"), nullptr);
    EXPECT_FALSE(plat::IsWindow(app.GetWindow()));
}

// A start that fails says so to the shell: 1, or the code stored so far.
TEST_F(FrameTest, AFailedStartReleasesThePluginsAndRunsNoStep) {
    // 0 means that no code was stored, so Run has to return 1; a stored 5 comes back unchanged.
    for (const int stored : {0, 5}) {
        SCOPED_TRACE(stored);
        {
            TestApp app(m_Log);
            ASSERT_TRUE(CreateWindow(app));
            app.m_OnInit = [this, stored](TestApp& self) {
                LoadPlugins(self);
                if (stored != 0) {
                    self.ShutDown(stored);
                }
                // Clearing after the plug-ins are loaded leaves only what the failed start itself
                // does: the two releases.
                m_Log.clear();
                return false;
            };

            EXPECT_EQ(app.Run(), stored != 0 ? stored : 1);

            EXPECT_EQ(m_Log, (CallLog{"Release", "Input.Release"}));
            EXPECT_TRUE(app.m_StepsPerPass.empty());
            ASSERT_FALSE(app.Lines().empty());
            EXPECT_EQ(app.Lines().front(), "BFrameApp Brakko 1.0 InitInstance done");
            EXPECT_EQ(VQ::GetEnvironment()->GetService("Renderer"), nullptr);
        }
        plat::test::Reset();
    }
}

// Without the window Create should have made, the start does not begin.
TEST_F(FrameTest, WithoutAWindowTheStartFails) {
    TestApp app(m_Log);
    bool started = false;
    // The assignment yields true, so the callback would report success if it ran; the exit code 1
    // cannot come from it.
    app.m_OnInit = [&started](TestApp&) { return started = true; };
    EXPECT_EQ(app.Run(), 1);
    EXPECT_FALSE(started);
    EXPECT_TRUE(app.m_StepsPerPass.empty());
}

TEST_F(FrameTest, F3SavesNumberedScreenshotsWithoutOverwriting) {
    struct Case {
        const char* name;
        std::vector<std::string> existing;
        std::vector<std::string> saved;
    };
    const Case cases[] = {
        {"numbered from 1", {}, {"shot1.tga", "shot2.tga"}},
        {"an earlier run's screenshot is kept", {"shot1.tga"}, {"shot2.tga", "shot3.tga"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string& name : c.existing) {
            // The first case must have deleted its shot1.tga, or this stops the test.
            ASSERT_FALSE(FileExists(ProgramFile(name)));
            ASSERT_TRUE(WriteFileBytes(ProgramFile(name), "earlier"));
        }
        {
            TestApp app(m_Log);
            ASSERT_TRUE(CreateWindow(app));
            app.m_OnInit = [](TestApp& self) { return LoadPlugins(self); };
            // The fixture's input record outlives each app, so its count goes back to 0 for the
            // scripted entries to apply again in the second case.
            m_Input->updates = 0;
            m_Input->script[1].pressed = {61};
            m_Input->script[3].pressed = {61};
            // Pass 4 lies behind both scripted key presses, so both screenshots are taken before
            // the quit.
            app.m_OnUpdate = [](TestApp& self, int pass) {
                if (pass == 4) {
                    self.ShutDown(0);
                }
            };
            m_Log.clear();
            app.Run();
        }
        CallLog saved;
        for (const std::string& line : m_Log) {
            if (line.rfind("SaveScreenshot", 0) == 0) {
                saved.push_back(line);
            }
        }
        CallLog expected;
        for (const std::string& name : c.saved) {
            expected.push_back("SaveScreenshot(" + ProgramFile(name) + ")");
            EXPECT_TRUE(FileExists(ProgramFile(name)));
            // The files are removed after the check because the next case expects to choose its
            // numbers afresh.
            plat::DeleteFileA(ProgramFile(name).c_str());
        }
        EXPECT_EQ(saved, expected);
        // The old content proves that the existing file was skipped and not written again.
        for (const std::string& name : c.existing) {
            EXPECT_EQ(ReadFileBytes(ProgramFile(name)), "earlier");
        }
        plat::test::Reset();
    }
}

// A message fetched after the tear-down (here a thread message a state
// posts on its way out) must not start a second one.
TEST_F(FrameTest, TheTearDownRunsOnce) {
    TestApp app(m_Log);
    FrameEventRecorder recorder(m_Log);
    ASSERT_TRUE(CreateWindow(app));
    app.m_OnInit = [&](TestApp& self) {
        app.FrameEvents().AddListener(&recorder);
        return LoadPlugins(self);
    };
    app.m_OnUpdate = [](TestApp& self, int) {
        // A null window makes this a thread message. It is posted just before the quit, so it is
        // waiting in the queue when the pass ends.
        plat::PostMessageA(nullptr, plat::WM_USER, 0, 0);
        self.ShutDown(0);
    };
    app.Run();
    EXPECT_EQ(std::count(m_Log.begin(), m_Log.end(), "FrameEvent(8)"), 1);
    EXPECT_EQ(std::count(m_Log.begin(), m_Log.end(), "Shutdown"), 1);
}

// A window destroyed from outside ends the loop without the tear-down; the
// renderer still hears of the end before it is released.
TEST_F(FrameTest, ALoopEndedFromOutsideStillShutsTheRendererDown) {
    TestApp app(m_Log);
    FrameEventRecorder recorder(m_Log);
    ASSERT_TRUE(CreateWindow(app));
    app.m_OnInit = [&](TestApp& self) {
        app.FrameEvents().AddListener(&recorder);
        return LoadPlugins(self);
    };
    // The window goes away in the middle of an update, without a call to ShutDown.
    app.m_OnUpdate = [](TestApp& self, int) { plat::DestroyWindow(self.GetWindow()); };
    app.Run();
    // From returns an empty log when the entry is missing, so this only asks that ExitInstance was
    // reached at some point.
    EXPECT_NE(From(m_Log, "App.ExitInstance"), CallLog());
    // The list runs to the end of the log, so ExitInstance came before FrameEvent(8) here, whereas
    // after a normal quit it is the last entry.
    EXPECT_EQ(From(m_Log, "FrameEvent(8)"),
              (CallLog{"FrameEvent(8)", "Shutdown", "Release", "Input.Release"}));
}

} // namespace
} // namespace quarnel::test
