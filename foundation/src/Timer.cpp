#include "foundation/Timer.h"

#include "foundation/test/Seams.h"
#include "platform/clock.h"

namespace VQ {

namespace {

struct CounterTimes {
    int64_t base;
    int64_t lastElapsed;
    int64_t stop; // 0 while running
};

struct ClockTimes {
    double base;
    double lastElapsed;
    double stop; // 0.0 while running
};

// Plain data, zero before any constructor runs, so the timer works from
// static constructors and destructors alike.
struct TimerState {
    bool setUp;
    bool counterAvailable;
    int64_t frequency;
    CounterTimes counter;
    ClockTimes clock;
};

TimerState g_Timer;

// Sums that cannot overflow into undefined behaviour, however often Start
// runs while the stopwatch runs.
int64_t Plus(int64_t a, int64_t b) {
    return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}
int64_t Minus(int64_t a, int64_t b) {
    return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
}

// The lowest processor the process may use. A mask of 0 (or a failed
// query) pins nothing: the bit leaves the word before it meets one.
void PinToFirstProcessor() {
    plat::DWORD_PTR processMask = 0;
    plat::DWORD_PTR systemMask = 0;
    if (!plat::GetProcessAffinityMask(plat::GetCurrentProcess(), &processMask, &systemMask)) {
        processMask = 0;
    }
    plat::DWORD_PTR bit = 1;
    while (bit != 0 && (bit & processMask) == 0) {
        bit <<= 1;
    }
    if (bit != 0) {
        plat::SetThreadAffinityMask(plat::GetCurrentThread(), bit);
    }
}

void SetUp() {
    g_Timer.setUp = true;
    PinToFirstProcessor();
    plat::Sleep(1);
    plat::LARGE_INTEGER frequency{};
    // A counter that reports no ticks per second could not be divided by.
    g_Timer.counterAvailable =
        plat::QueryPerformanceFrequency(&frequency) != 0 && frequency.QuadPart > 0;
    g_Timer.frequency = g_Timer.counterAvailable ? frequency.QuadPart : 0;
}

bool ReadsLive(TimerCommand command) {
    return command == TimerCommand::Start || command == TimerCommand::AbsoluteTime;
}

double CounterTimer(TimerCommand command) {
    CounterTimes& t = g_Timer.counter;
    const double frequency = static_cast<double>(g_Timer.frequency);
    int64_t now = t.stop;
    if (t.stop == 0 || ReadsLive(command)) {
        plat::LARGE_INTEGER count{};
        plat::QueryPerformanceCounter(&count);
        now = count.QuadPart;
        if (t.lastElapsed == 0) {
            t.lastElapsed = now;
        }
    }
    switch (command) {
    case TimerCommand::ElapsedTime: {
        const double elapsed = static_cast<double>(Minus(now, t.lastElapsed)) / frequency;
        t.lastElapsed = now;
        return elapsed;
    }
    case TimerCommand::AppTime:
        return static_cast<double>(Minus(now, t.base)) / frequency;
    case TimerCommand::Reset:
        t.base = now;
        t.lastElapsed = now;
        return 0.0;
    case TimerCommand::Start:
        t.base = Plus(t.base, Minus(now, t.stop));
        t.stop = 0;
        t.lastElapsed = now;
        return 0.0;
    case TimerCommand::Stop:
        t.stop = now;
        t.lastElapsed = now;
        return 0.0;
    case TimerCommand::Advance:
        t.stop = Plus(t.stop, g_Timer.frequency / 10);
        return 0.0;
    case TimerCommand::AbsoluteTime:
        return static_cast<double>(now) / frequency;
    default:
        return -1.0;
    }
}

double ClockTimer(TimerCommand command) {
    ClockTimes& t = g_Timer.clock;
    const double now =
        (t.stop != 0.0 && !ReadsLive(command)) ? t.stop : plat::timeGetTime() * 0.001;
    switch (command) {
    case TimerCommand::ElapsedTime: {
        const double elapsed = now - t.lastElapsed;
        t.lastElapsed = now;
        return elapsed;
    }
    case TimerCommand::AppTime:
        return now - t.base;
    case TimerCommand::Reset:
        t.base = now;
        t.lastElapsed = now;
        return 0.0;
    case TimerCommand::Start:
        t.base = t.base + (now - t.stop);
        t.stop = 0.0;
        t.lastElapsed = now;
        return 0.0;
    case TimerCommand::Stop:
        t.stop = now;
        return 0.0;
    // The single-precision tenth, widened, as the stored readings expect.
    case TimerCommand::Advance:
        t.stop += static_cast<double>(0.1f);
        return 0.0;
    case TimerCommand::AbsoluteTime:
        return now;
    default:
        return -1.0;
    }
}

} // namespace

double QueryTimer(TimerCommand command) {
    if (!g_Timer.setUp || command == TimerCommand::Redetect) {
        SetUp();
    }
    return g_Timer.counterAvailable ? CounterTimer(command) : ClockTimer(command);
}

namespace test {

void ResetTimer() { g_Timer = TimerState{}; }

} // namespace test

} // namespace VQ
