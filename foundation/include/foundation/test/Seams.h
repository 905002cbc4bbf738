#pragma once

// Test seams of the foundation's process-wide state. Not for the program:
// tests use them to start a case as if the program had just started, and
// to count the work of a step.

#include <cstdint>

namespace VQ::test {

// Back to the state at program start: the next QueryTimer runs the set-up
// again and every stored time is 0.
void ResetTimer();

// Forgets the program folders cached by AppPath, AppPathW and
// AppPathString, so the next calls read the module file name again.
void ResetAppPathCaches();

// Forgets the files taken over through "xs:include" and every type a
// schema defined; the built-in types come back with the next schema.
void ResetXML();

// Runs `Reset` when made and again when it goes.
template <void (*Reset)()> class ScopedReset {
public:
    ScopedReset() { Reset(); }
    ~ScopedReset() { Reset(); }
    ScopedReset(const ScopedReset&) = delete;
    ScopedReset& operator=(const ScopedReset&) = delete;
};

using TimerReset = ScopedReset<ResetTimer>;
using AppPathReset = ScopedReset<ResetAppPathCaches>;
using XMLReset = ScopedReset<ResetXML>;

} // namespace VQ::test
