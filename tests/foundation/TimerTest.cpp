/*
 * Drives the timer's single query function against a fake clock and checks the returned numbers,
 * in counter mode and in the clock mode used without a usable counter. The timer sets itself up on
 * its first query, so a test changes frequency, counter or processor mask before asking anything.
 * Step lists advance the clock, send a command and compare the result; since the timer keeps state
 * between queries, a step depends on those before it.
 */
#include "foundation/Timer.h"

#include "foundation/test/Seams.h"
#include "platform/test.h"

#include <gtest/gtest.h>

#include <vector>

namespace VQ {
namespace {

using plat::test::ClockCall;
using plat::test::ClockCallKind;

constexpr uint64_t kMs = 1000000; // nanoseconds

// A fake clock at one second with a counter of 1000 ticks per second, a
// set-up sleep that does not move it, and a fresh timer.
class TimerTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so the fake clock already exists here. At 1000
    // ticks per second one tick is one millisecond.
    TimerTest() {
        plat::test::SetFakeFrequency(1000);
        plat::test::SetSleepAdvancesFakeClock(false);
    }

    plat::test::FakeClock m_Clock{1000 * kMs};
    test::TimerReset m_Reset;
};

struct Step {
    uint64_t advanceMs; // before the command
    TimerCommand command;
    double expected;
};

void RunSteps(const std::vector<Step>& steps) {
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        plat::test::AdvanceFakeClock(steps[i].advanceMs * kMs);
        EXPECT_DOUBLE_EQ(QueryTimer(steps[i].command), steps[i].expected);
    }
}

TEST_F(TimerTest, SetUpPinsToTheLowestAllowedProcessorThenSleeps) {
    plat::test::SetFakeProcessAffinityMask(0b1100);
    EXPECT_DOUBLE_EQ(QueryTimer(TimerCommand::AbsoluteTime), 1.0);
    // The mask 0b1100 allows two processors; its lowest set bit is 0b0100.
    const std::vector<ClockCall> expected = {{ClockCallKind::SetThreadAffinityMask, 0b0100},
                                             {ClockCallKind::Sleep, 1}};
    EXPECT_EQ(plat::test::RecordedClockCalls(), expected);
}

TEST_F(TimerTest, AnEmptyProcessMaskPinsNothing) {
    plat::test::SetFakeProcessAffinityMask(0);
    EXPECT_DOUBLE_EQ(QueryTimer(TimerCommand::AbsoluteTime), 1.0);
    const std::vector<ClockCall> expected = {{ClockCallKind::Sleep, 1}};
    EXPECT_EQ(plat::test::RecordedClockCalls(), expected);
}

TEST_F(TimerTest, RedetectRepeatsTheSetUpAndUnknownCommandsChangeNothing) {
    QueryTimer(TimerCommand::Reset);
    plat::test::AdvanceFakeClock(1000 * kMs);
    EXPECT_DOUBLE_EQ(QueryTimer(static_cast<TimerCommand>(8)), -1.0);
    EXPECT_DOUBLE_EQ(QueryTimer(static_cast<TimerCommand>(-3)), -1.0);
    EXPECT_DOUBLE_EQ(QueryTimer(TimerCommand::Redetect), -1.0);
    EXPECT_DOUBLE_EQ(QueryTimer(TimerCommand::AppTime), 1.0);
    // Two set-ups, one from the first query and one from Redetect; the unknown commands add no
    // call. The AppTime of 1.0 above shows that Redetect kept the start set by Reset.
    const std::vector<ClockCall> expected = {{ClockCallKind::SetThreadAffinityMask, 1},
                                             {ClockCallKind::Sleep, 1},
                                             {ClockCallKind::SetThreadAffinityMask, 1},
                                             {ClockCallKind::Sleep, 1}};
    EXPECT_EQ(plat::test::RecordedClockCalls(), expected);
}

TEST_F(TimerTest, CounterModeMeasuresStopsAndAdvances) {
    // Counter mode has nothing to measure from at its first elapsed reading and gives 0.0; 250
    // ticks later it gives 250 / 1000.
    RunSteps({
        {6000, TimerCommand::ElapsedTime, 0.0}, // first reading at 7000 ticks
        {250, TimerCommand::ElapsedTime, 0.25},
        {0, TimerCommand::AbsoluteTime, 7.25},
    });
}

TEST_F(TimerTest, CounterModeLeavesStoppedPeriodsOutOfTheAppTime) {
    // Reset at tick 1000 and Stop at 5000 give 4.0, and three advances of a tenth make 4.3. Start
    // at tick 7000 puts the base at 7000 - 4300 = 2700, so 100 ticks later the reading is (7100 -
    // 2700) / 1000 = 4.4.
    RunSteps({
        {0, TimerCommand::Reset, 0.0}, // at 1000 ticks
        {4000, TimerCommand::Stop, 0.0},
        {0, TimerCommand::ElapsedTime, 0.0},
        {500, TimerCommand::ElapsedTime, 0.0},
        {0, TimerCommand::Advance, 0.0},
        {0, TimerCommand::Advance, 0.0},
        {0, TimerCommand::Advance, 0.0},
        {0, TimerCommand::AppTime, 4.3},
        {1500, TimerCommand::AbsoluteTime, 7.0}, // live even while stopped
        {0, TimerCommand::Start, 0.0},
        {0, TimerCommand::AppTime, 4.3},
        {100, TimerCommand::AppTime, 4.4},
        // Advance while running freezes the readings at the tenth alone.
        {0, TimerCommand::Advance, 0.0},
        {900, TimerCommand::AppTime, (100 - 2700) / 1000.0},
    });
}

TEST_F(TimerTest, ACounterWithoutTicksPerSecondIsTreatedAsAbsent) {
    plat::test::SetFakeFrequency(0);
    // Clock mode: the first elapsed reading is the absolute time.
    EXPECT_DOUBLE_EQ(QueryTimer(TimerCommand::ElapsedTime), 1.0);
}

TEST_F(TimerTest, ClockModeCountsMillisecondsFromTheAbsoluteTime) {
    plat::test::SetFakeCounterAvailable(false);
    // The tenth added in this mode is a float widened to double, about 0.1000000015, too far from
    // 0.1 for EXPECT_DOUBLE_EQ.
    const double tenth = static_cast<double>(0.1f);
    // Reset at 1.5 and Stop at 3.5 leave an app time of 2.0, which holds while the clock runs on
    // to 4.5.
    RunSteps({
        {0, TimerCommand::ElapsedTime, 1.0}, // the first reading is the absolute time
        {500, TimerCommand::ElapsedTime, 0.5},
        {0, TimerCommand::Reset, 0.0}, // at 1.5
        {2000, TimerCommand::Stop, 0.0},
        {0, TimerCommand::ElapsedTime, 2.0}, // Stop leaves the last elapsed time
        {1000, TimerCommand::AppTime, 2.0},
        {0, TimerCommand::Advance, 0.0},
        {0, TimerCommand::AppTime, 2.0 + tenth},
        {0, TimerCommand::AbsoluteTime, 4.5},
        {0, TimerCommand::Start, 0.0},
        {0, TimerCommand::AppTime, 2.0 + tenth},
        {0, TimerCommand::ElapsedTime, 0.0},
        {0, static_cast<TimerCommand>(8), -1.0},
    });
}

} // namespace
} // namespace VQ
