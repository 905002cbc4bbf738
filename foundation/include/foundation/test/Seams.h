#pragma once

// Test seams of the foundation's process-wide state. Not for the program:
// tests use them to start a case as if the program had just started.

namespace VQ::test {

// Back to the state at program start: the next QueryTimer runs the set-up
// again and every stored time is 0.
void ResetTimer();

// Resets the timer when made and again when it goes.
class TimerReset {
public:
    TimerReset() { ResetTimer(); }
    ~TimerReset() { ResetTimer(); }
    TimerReset(const TimerReset&) = delete;
    TimerReset& operator=(const TimerReset&) = delete;
};

} // namespace VQ::test
