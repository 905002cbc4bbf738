/*
 * Plays input into a ScriptedInput and checks what a game would see of it: the events sent to a
 * listener, the key and mouse state, and the clock. Input comes either from a script file named by
 * an environment variable or, with that variable unset, from frames in the shared InputControl.
 * Both are keyed by the update that plays them, counted from 1, so a test sets up its input, calls
 * Init and then steps Update. The clock is faked for the whole process, and TearDown has to put
 * the real one back.
 */
#include "doubles/ScriptedInput.h"

#include "foundation/EventListener.h"
#include "platform/clock.h"
#include "platform/test.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"
#include "support/ViewerLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quarnel::test {
namespace {

constexpr int kF3 = 61;
constexpr int kUp = 200;
constexpr int kLeft = 203;
constexpr int kShift = 42;
constexpr float kStep = 1.0f / 60;

// Keeps the three compared values of each event in order of arrival; the defaulted comparison lets
// a whole vector be checked at once.
class EventLog : public VQ::EventListener<Brakko::tInputEvent> {
public:
    bool ProcessEvent(const Brakko::tInputEvent& event) override {
        events.push_back({event.type, event.p1, event.p2});
        return true;
    }
    struct Values {
        int type, p1, p2;
        bool operator==(const Values&) const = default;
    };
    std::vector<Values> events;
};

// Counts in nanoseconds under the fake clock: half a second reads as 500000000.
int64_t Now() {
    plat::LARGE_INTEGER now{};
    plat::QueryPerformanceCounter(&now);
    return now.QuadPart;
}

class ScriptedInputTest : public ::testing::Test {
protected:
    void SetUp() override { m_Input.Events()->AddListener(&m_Log); }
    void TearDown() override {
        // The log unhooks before it is destroyed. Release leaves the fake clock running, so the
        // real one is restored separately, or later tests in this process would inherit it.
        m_Input.Events()->RemoveListener(&m_Log);
        m_Input.Release();
        plat::test::UseRealClock();
    }
    // Inits the input on a script file with these lines.
    void Play(const std::string& lines) {
        ASSERT_TRUE(WriteFileBytes(m_Script, lines));
        ASSERT_TRUE(m_Input.Init(nullptr, nullptr));
    }

    // The order of these members matters: the path needs the directory, the variable needs the
    // path, and the input needs its control block.
    TempDir m_Dir;
    const std::string m_Script = m_Dir.File("input.txt");
    ScopedEnv m_ScriptVariable{kInputScriptVariable, m_Script.c_str()};
    InputControl m_Control;
    ScriptedInput m_Input{m_Control};
    EventLog m_Log;
};

TEST_F(ScriptedInputTest, AScriptFilePlaysAroundItsMalformedLines) {
    ViewerLines viewer;
    Play("1 key 61 down\n"
         "1 key 61 up\n"
         "2 bogus\n"
         "3 mouse 10 -5\n"
         "3 button left down\n"
         "3 text 300\n"
         "4 clock 0.5\n"
         "4 text 223\n"
         "4 key 203 down\n"
         "5 wheel -1\n");
    std::vector<int64_t> steps;
    for (int update = 1; update <= 5; ++update) {
        const int64_t before = Now();
        m_Input.Update(kStep);
        steps.push_back(Now() - before);
        if (update == 3) {
            EXPECT_EQ(m_Input.MouseX(), 10);
            EXPECT_EQ(m_Input.MouseY(), -5);
            // A held left button also answers as a key, under kSelectCode.
            EXPECT_TRUE(m_Input.KeyDown(Brakko::kSelectCode));
        }
    }
    // One update moves the clock by 1000000000 / 60, cut to 16666666. The clock line of update 4
    // replaces that step and is not added to it, or the fourth value would be 516666666.
    EXPECT_EQ(steps, (std::vector<int64_t>{16666666, 16666666, 16666666, 500000000, 16666666}));
    // x is in the high 16 bits and y in the low ones, where -5 is 0xFFFB.
    const int mouse = static_cast<int>(10u << 16 | 0xFFFBu);
    EXPECT_EQ(m_Log.events, (std::vector<EventLog::Values>{
                                {7, kF3, 0},
                                {8, kF3, 0},
                                {1, mouse, 0},
                                {1, mouse, 1},
                                {2, 0, 0xDF},
                                {7, kLeft, 0},
                                {3, mouse, 0},
                            }));
    EXPECT_TRUE(m_Input.KeyDown(kLeft));
    EXPECT_EQ(viewer.Lines(), (std::vector<std::string>{
                                  "ScriptedInput: line 3 skipped: 2 bogus\n",
                                  "ScriptedInput: line 6 skipped: 3 text 300\n",
                              }));
}

// The script's taps go through the real latch: asked for in a later update
// a tap still counts once; asked for too late, or held too long, not.
TEST_F(ScriptedInputTest, ScriptedTapsLatchAsRealOnes) {
    Play("1 key 200 down\n"
         "1 key 200 up\n"
         "10 key 200 down\n"
         "10 key 200 up\n"
         "20 key 61 down\n"
         "20 key 42 down\n");
    struct Ask {
        int update;
        int code;
        bool pressed;
    };
    // Rows must be in rising order of update, because the loop below only steps forward. A second
    // row for the same update and key checks that the first ask used the press up.
    const Ask asks[] = {
        {4, kUp, true},     {4, kUp, false},     // 3 steps after the tap
        {17, kUp, false},                        // 7 steps after it: expired
        {50, kShift, true}, {50, kShift, false}, // held, 30 steps
        {90, kF3, false},                        // held past a second
    };
    int update = 0;
    for (const Ask& ask : asks) {
        SCOPED_TRACE(testing::Message() << "update " << ask.update << " code " << ask.code);
        while (update < ask.update) {
            m_Input.Update(kStep);
            ++update;
        }
        EXPECT_EQ(m_Input.KeyPressed(ask.code), ask.pressed);
    }
    // Only the press has expired; the key itself was not let go and still reads as down.
    EXPECT_TRUE(m_Input.KeyDown(kF3));
}

TEST_F(ScriptedInputTest, TheFakeClockRunsFromWhereTheClockStoodAcrossAReInit) {
    Play("");
    const int64_t started = Now();
    m_Input.Update(kStep);
    m_Input.Release();
    ASSERT_TRUE(m_Input.Init(nullptr, nullptr));
    // Exactly one step in all: the clock neither started over nor moved during Release and the
    // second Init.
    EXPECT_EQ(Now(), started + 16666666);
}

TEST_F(ScriptedInputTest, ControlFramesPlayAsKeyChanges) {
    // A null value takes away the variable the fixture set, so that Init uses the control block's
    // frames.
    ScopedEnv noScript(kInputScriptVariable, nullptr);
    m_Control.script[1].pressed = {kF3};
    m_Control.script[2].held = {kShift, kLeft};
    m_Control.script[2].mouse = Point(3, 4);
    m_Control.script[2].buttons = 2;
    // An empty frame lets go of everything. Update 3 has no frame at all, and there the held keys
    // stay down.
    m_Control.script[4] = InputFrame();
    ASSERT_TRUE(m_Input.Init(nullptr, nullptr));
    m_Input.Update(0.0f);
    // A key in "pressed" goes down and up within its update, so it is not down afterwards, yet
    // KeyPressed still reports the tap one update later.
    EXPECT_FALSE(m_Input.KeyDown(kF3));
    m_Input.Update(0.0f);
    EXPECT_TRUE(m_Input.KeyPressed(kF3));
    EXPECT_TRUE(m_Input.KeyDown(kLeft));
    EXPECT_TRUE(m_Input.ModifierDown());
    EXPECT_EQ(m_Input.MouseButtons(), 2u);
    m_Input.Update(0.0f);
    EXPECT_TRUE(m_Input.KeyDown(kLeft));
    m_Input.Update(0.0f);
    EXPECT_FALSE(m_Input.KeyDown(kLeft));
    EXPECT_EQ(m_Input.MouseButtons(), 0u);
    EXPECT_EQ(m_Control.updates, 4);
    // The fourth event, after F3 down, F3 up and shift down. Shift is held by then, and the last
    // value is 2 where the same key without shift gives 0.
    EXPECT_EQ(m_Log.events.at(3), (EventLog::Values{7, kLeft, 2}));
    EXPECT_EQ(m_Control.calls,
              (std::vector<std::string>{"Input.Init(null, null)", "Input.Update", "Input.Update",
                                        "Input.Update", "Input.Update"}));
}

TEST_F(ScriptedInputTest, ControlFramesTypeTheirCharactersAfterTheKeys) {
    ScopedEnv noScript(kInputScriptVariable, nullptr);
    m_Control.script[1].pressed = {kF3};
    // The control character 1 is dropped, and the last byte has to arrive as 0xE4 and not as a
    // negative number.
    m_Control.script[1].text = "a\x01\xE4";
    ASSERT_TRUE(m_Input.Init(nullptr, nullptr));
    m_Input.Update(0.0f);
    EXPECT_EQ(m_Log.events, (std::vector<EventLog::Values>{
                                {7, kF3, 0},
                                {8, kF3, 0},
                                {2, 0, 'a'},
                                {2, 0, 0xE4},
                            }));
}

} // namespace
} // namespace quarnel::test
