/*
 * Checks the Win32 timing and affinity calls of the platform layer, on the real clock and on a
 * fake one. Holding a FakeClock swaps in the fake, started at a given number of nanoseconds, and
 * its end brings the real clock back. Meanwhile the test moves or limits the fake through free
 * functions, reads it through the ordinary Win32 calls, and compares the recorded Sleep and
 * SetThreadAffinityMask calls with a list.
 */
#include "platform/clock.h"

#include "platform/error.h"
#include "platform/test.h"

#include <gtest/gtest.h>

namespace plat {
namespace {

using test::ClockCall;
using test::ClockCallKind;

LONGLONG Counter() {
    LARGE_INTEGER count{};
    EXPECT_TRUE(QueryPerformanceCounter(&count));
    return count.QuadPart;
}

LONGLONG Frequency() {
    LARGE_INTEGER frequency{};
    EXPECT_TRUE(QueryPerformanceFrequency(&frequency));
    return frequency.QuadPart;
}

TEST(Clock, TheRealCounterCountsNanosecondsForward) {
    EXPECT_EQ(Frequency(), 1'000'000'000);
    const LONGLONG first = Counter();
    Sleep(0);
    EXPECT_GE(Counter(), first);
    EXPECT_EQ(GetLastError(), 0u);
}

TEST(Clock, TheFakeMovesOnlyWhenTold) {
    const test::FakeClock clock(5'000'000'000);
    EXPECT_EQ(timeGetTime(), 5000u);
    EXPECT_EQ(GetTickCount(), 5000u);
    EXPECT_EQ(Frequency(), 1'000'000'000);
    EXPECT_EQ(Counter(), 5'000'000'000);

    Sleep(20);
    EXPECT_EQ(Counter(), 5'020'000'000);
    test::AdvanceFakeClock(1'500'000);
    // 5000 ms plus the 20 ms slept plus 1.5 ms makes 5021.5 ms, and the fraction is cut.
    EXPECT_EQ(timeGetTime(), 5021u);

    // From here Sleep is still recorded but no longer moves the time, so the counter stays at
    // 5'021'500'000.
    test::SetSleepAdvancesFakeClock(false);
    Sleep(1);
    EXPECT_EQ(Counter(), 5'021'500'000);
    const std::vector<ClockCall> expected = {{ClockCallKind::Sleep, 20}, {ClockCallKind::Sleep, 1}};
    EXPECT_EQ(test::RecordedClockCalls(), expected);
}

TEST(Clock, TheMillisecondTickIsCutTo32Bits) {
    // The start is 2^32 + 7 milliseconds, given in nanoseconds; the low 32 bits of that count
    // leave 7.
    const test::FakeClock clock((uint64_t{1} << 32) * 1'000'000 + 7'000'000);
    EXPECT_EQ(timeGetTime(), 7u);
}

TEST(Clock, TheFakeCounterRunsAtItsFrequencyOrIsMissing) {
    const test::FakeClock clock(7'000'000'000);
    test::SetFakeFrequency(1000);
    EXPECT_EQ(Frequency(), 1000);
    EXPECT_EQ(Counter(), 7000);
    test::AdvanceFakeClock(1'500'000);
    // 7.0015 seconds at 1000 ticks a second is 7001.5 ticks, cut to 7001.
    EXPECT_EQ(Counter(), 7001);

    test::SetFakeCounterAvailable(false);
    LARGE_INTEGER value{};
    // A start value other than 0 proves that the failing call writes the 0 itself.
    value.QuadPart = 5;
    EXPECT_FALSE(QueryPerformanceFrequency(&value));
    EXPECT_EQ(value.QuadPart, 0);
    EXPECT_FALSE(QueryPerformanceCounter(&value));
    EXPECT_EQ(timeGetTime(), 7001u);
}

TEST(Clock, UsingTheRealClockAgainDropsTheFakeAndItsRecord) {
    {
        const test::FakeClock clock(1);
        test::SetFakeFrequency(10);
        Sleep(3);
    }
    EXPECT_TRUE(test::RecordedClockCalls().empty());
    EXPECT_EQ(Frequency(), 1'000'000'000);
    EXPECT_GT(Counter(), 1);
}

TEST(Affinity, PinningIsRecordedAgainstTheProcessMask) {
    const test::FakeClock clock(1);
    test::SetFakeProcessAffinityMask(0b1100);
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    EXPECT_TRUE(GetProcessAffinityMask(GetCurrentProcess(), &process, &system));
    EXPECT_EQ(process, 0b1100u);

    // Success returns the thread's previous mask, which at first is the process mask.
    EXPECT_EQ(SetThreadAffinityMask(GetCurrentThread(), 0b0100), 0b1100u);
    EXPECT_EQ(SetThreadAffinityMask(GetCurrentThread(), 0b1000), 0b0100u);
    // Bit 0 lies outside 0b1100, so the call is refused with 0.
    EXPECT_EQ(SetThreadAffinityMask(GetCurrentThread(), 0b0001), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(SetThreadAffinityMask(GetCurrentThread(), 0), 0u);
    EXPECT_EQ(SetThreadAffinityMask(GetCurrentProcess(), 0b0100), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(GetProcessAffinityMask(GetCurrentThread(), &process, &system));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);

    // Refused calls are recorded too, in call order, even the one given a process handle.
    const std::vector<ClockCall> expected = {{ClockCallKind::SetThreadAffinityMask, 0b0100},
                                             {ClockCallKind::SetThreadAffinityMask, 0b1000},
                                             {ClockCallKind::SetThreadAffinityMask, 0b0001},
                                             {ClockCallKind::SetThreadAffinityMask, 0},
                                             {ClockCallKind::SetThreadAffinityMask, 0b0100}};
    EXPECT_EQ(test::RecordedClockCalls(), expected);
}

TEST(Affinity, TheRealProcessMaskHoldsAProcessor) {
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    EXPECT_TRUE(GetProcessAffinityMask(GetCurrentProcess(), &process, &system));
    EXPECT_NE(process, 0u);
    // Keeps only the lowest set bit, as 0b1100 would give 0b0100, so the thread asks for one
    // processor the process surely has.
    const DWORD_PTR lowest = process & (~process + 1);
    EXPECT_NE(SetThreadAffinityMask(GetCurrentThread(), lowest), 0u);
}

} // namespace
} // namespace plat
