/*
 * Provides time, performance counter, sleep and CPU affinity calls that run on the real machine or
 * on a fake clock set up by a test. Each query goes through WithFake, which runs its lambda on the
 * shared Fake or returns false to send the caller to the system. Time is held in nanoseconds and
 * scaled to milliseconds or counter ticks on the way out. UseFakeClock must come before the other
 * test setters, which do nothing while the fake is off.
 */
#include "platform/clock.h"

#include "clock_state.h"
#include "outcome.h"
#include "platform/test.h"

#include <atomic>
#include <cerrno>
#include <ctime>
#include <mutex>
#include <optional>
#include <sched.h>

namespace plat {
namespace {

constexpr uint64_t kNsPerSecond = 1'000'000'000;
constexpr uint64_t kNsPerMs = 1'000'000;

HANDLE PseudoHandle(intptr_t value) { return reinterpret_cast<HANDLE>(value); }

// `on` is atomic so that the real path needs no lock; the other fields are read and written under
// the mutex.
struct Fake {
    std::atomic<bool> on{false};
    std::mutex mutex;
    uint64_t ns = 0;
    LONGLONG frequency = kNsPerSecond;
    bool counterAvailable = true;
    DWORD_PTR processMask = 1;
    bool sleepAdvances = true;
    std::vector<test::ClockCall> calls;
};

// Never destroyed: exit-time destructors above may still read the clock.
Fake& TheFake() {
    static auto* fake = new Fake;
    return *fake;
}

// Runs `use(fake)` under the fake's lock when the fake is on.
template <class Use> bool WithFake(Use use) {
    // The mutex is not recursive, so `use` must not call anything that enters WithFake again.
    Fake& fake = TheFake();
    if (!fake.on.load()) {
        return false;
    }
    const std::lock_guard lock(fake.mutex);
    use(fake);
    return true;
}

uint64_t MonotonicNs() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * kNsPerSecond + static_cast<uint64_t>(now.tv_nsec);
}

uint64_t NowNs() {
    uint64_t ns = 0;
    if (!WithFake([&](Fake& fake) { ns = fake.ns; })) {
        ns = MonotonicNs();
    }
    return ns;
}

// ns * frequency / 10^9 without overflow for any frequency below 9 * 10^9.
LONGLONG ScaledTicks(uint64_t ns, LONGLONG frequency) {
    // Whole seconds and the remainder are scaled apart. With 2,500,000,000 ns at 1000 ticks per
    // second this is 2 * 1000 + 500 = 2500. A plain ns * f at 10^9 ticks per second would overflow
    // 64 bits after about 18 seconds.
    const auto f = static_cast<uint64_t>(frequency);
    return static_cast<LONGLONG>(ns / kNsPerSecond * f + ns % kNsPerSecond * f / kNsPerSecond);
}

struct CounterReading {
    LONGLONG frequency; // ticks per second
    LONGLONG ticks;
};

// The counter as the fake or the machine has it; nothing without a counter.
std::optional<CounterReading> ReadCounter() {
    std::optional<CounterReading> reading;
    // Returning inside this branch matters: a fake without a counter must yield nothing, not fall
    // through to the machine's clock.
    if (WithFake([&](Fake& fake) {
            if (fake.counterAvailable && fake.frequency > 0) {
                reading = {fake.frequency, ScaledTicks(fake.ns, fake.frequency)};
            }
        })) {
        return reading;
    }
    // The real counter ticks once per nanosecond, so the raw time serves as the tick count.
    return CounterReading{kNsPerSecond, static_cast<LONGLONG>(MonotonicNs())};
}

// Both performance calls: one part of the reading, or FALSE and 0 without a
// counter.
BOOL ReportCounter(LARGE_INTEGER* out, LONGLONG CounterReading::*part) {
    if (out == nullptr) {
        return detail::FailWith(ERROR_INVALID_PARAMETER, FALSE);
    }
    const std::optional<CounterReading> reading = ReadCounter();
    out->QuadPart = reading ? *reading.*part : 0;
    return reading ? detail::Succeed(TRUE) : detail::FailWith(ERROR_GEN_FAILURE, FALSE);
}

DWORD_PTR RealProcessMask() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) != 0) {
        return 0;
    }
    DWORD_PTR mask = 0;
    // Bit n stands for CPU n, so CPUs 0 and 2 give 5. The mask has 64 bits, and CPUs numbered
    // above 63 are left out.
    for (int cpu = 0; cpu < 64; ++cpu) {
        if (CPU_ISSET(cpu, &set)) {
            mask |= DWORD_PTR{1} << cpu;
        }
    }
    return mask;
}

DWORD_PTR ProcessMask() {
    DWORD_PTR mask = 0;
    if (!WithFake([&](Fake& fake) { mask = fake.processMask; })) {
        mask = RealProcessMask();
    }
    return mask;
}

// Logs nothing while the fake is off.
void Record(test::ClockCallKind kind, uint64_t value) {
    WithFake([&](Fake& fake) { fake.calls.push_back({kind, value}); });
}

void SleepReally(DWORD milliseconds) {
    // A sleep of 0 gives up the rest of the time slice without waiting.
    if (milliseconds == 0) {
        ::sched_yield();
        return;
    }
    // 1500 ms becomes 1 s and 500,000,000 ns, which keeps the nanosecond field below one second as
    // the call requires.
    timespec rest{static_cast<time_t>(milliseconds / 1000),
                  static_cast<long>(milliseconds % 1000) * static_cast<long>(kNsPerMs)};
    // A signal ends the wait early and leaves the remaining time in `rest`, so the loop sleeps
    // just for what is left. The call returns its error code instead of setting errno.
    while (::clock_nanosleep(CLOCK_MONOTONIC, 0, &rest, &rest) == EINTR) {
    }
}

// 0 means this thread has set no mask, and the process mask then counts as its previous one.
thread_local DWORD_PTR t_ThreadMask = 0;

} // namespace

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
    return ReportCounter(frequency, &CounterReading::frequency);
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
    return ReportCounter(count, &CounterReading::ticks);
}

// The cast keeps the low 32 bits, so the value wraps to 0 after about 49.7 days.
DWORD timeGetTime() { return detail::Succeed(static_cast<DWORD>(NowNs() / kNsPerMs)); }

DWORD GetTickCount() { return timeGetTime(); }

void Sleep(DWORD milliseconds) {
    Record(test::ClockCallKind::Sleep, milliseconds);
    SetLastError(ERROR_SUCCESS);
    // With the fake on, the call returns at once, and the time moves only if sleepAdvances is set.
    if (!WithFake([&](Fake& fake) {
            if (fake.sleepAdvances) {
                fake.ns += milliseconds * kNsPerMs;
            }
        })) {
        SleepReally(milliseconds);
    }
}

HANDLE GetCurrentProcess() { return detail::Succeed(PseudoHandle(-1)); }

HANDLE GetCurrentThread() { return detail::Succeed(PseudoHandle(-2)); }

BOOL GetProcessAffinityMask(HANDLE process, DWORD_PTR* processMask, DWORD_PTR* systemMask) {
    if (process != GetCurrentProcess()) {
        return detail::FailWith(ERROR_INVALID_HANDLE, FALSE);
    }
    if (processMask == nullptr || systemMask == nullptr) {
        return detail::FailWith(ERROR_INVALID_PARAMETER, FALSE);
    }
    *processMask = ProcessMask();
    *systemMask = *processMask;
    // An empty mask is how a failed affinity query shows up here.
    return *processMask != 0 ? detail::Succeed(TRUE) : detail::FailWith(ERROR_GEN_FAILURE, FALSE);
}

DWORD_PTR SetThreadAffinityMask(HANDLE thread, DWORD_PTR mask) {
    // Logged before the checks, so refused calls appear in the record too.
    Record(test::ClockCallKind::SetThreadAffinityMask, mask);
    if (thread != GetCurrentThread()) {
        return detail::FailWith(ERROR_INVALID_HANDLE, DWORD_PTR{0});
    }
    const DWORD_PTR allowed = ProcessMask();
    // A mask must name at least one CPU and none outside the process mask: with 15 allowed, 4
    // passes and 16 is refused.
    if (mask == 0 || (mask & ~allowed) != 0) {
        return detail::FailWith(ERROR_INVALID_PARAMETER, DWORD_PTR{0});
    }
    // With 15 allowed, a first call with 4 returns 15, and a following call with 8 returns 4.
    const DWORD_PTR previous = t_ThreadMask != 0 ? t_ThreadMask : allowed;
    t_ThreadMask = mask;
    return detail::Succeed(previous);
}

namespace detail {

uint64_t ClockNowNs() { return NowNs(); }

bool SleepSkipsAhead() {
    bool skips = false;
    WithFake([&](Fake& fake) { skips = fake.sleepAdvances; });
    return skips;
}

} // namespace detail

namespace test {

void UseFakeClock(uint64_t startNs) {
    Fake& fake = TheFake();
    // Locks directly because WithFake would skip the work while the fake is still off.
    const std::lock_guard lock(fake.mutex);
    fake.ns = startNs;
    fake.frequency = kNsPerSecond;
    fake.counterAvailable = true;
    fake.processMask = 1;
    fake.sleepAdvances = true;
    fake.calls.clear();
    // The mask is per thread, so this resets the calling thread's alone.
    t_ThreadMask = 0;
    // Switched on last, once the fields hold their defaults.
    fake.on = true;
}

void AdvanceFakeClock(uint64_t ns) {
    WithFake([&](Fake& fake) { fake.ns += ns; });
}

void UseRealClock() {
    Fake& fake = TheFake();
    const std::lock_guard lock(fake.mutex);
    fake.on = false;
    fake.calls.clear();
    t_ThreadMask = 0;
}

void SetFakeFrequency(LONGLONG ticksPerSecond) {
    WithFake([&](Fake& fake) { fake.frequency = ticksPerSecond; });
}

void SetFakeCounterAvailable(bool available) {
    WithFake([&](Fake& fake) { fake.counterAvailable = available; });
}

void SetFakeProcessAffinityMask(DWORD_PTR mask) {
    WithFake([&](Fake& fake) { fake.processMask = mask; });
}

void SetSleepAdvancesFakeClock(bool advances) {
    WithFake([&](Fake& fake) { fake.sleepAdvances = advances; });
}

// Returns a copy, empty when the fake is off; UseRealClock also drops the calls, so read them
// first.
std::vector<ClockCall> RecordedClockCalls() {
    std::vector<ClockCall> calls;
    WithFake([&](Fake& fake) { calls = fake.calls; });
    return calls;
}

} // namespace test
} // namespace plat
