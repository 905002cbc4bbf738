#pragma once

// What the message queue and the flip ask of the clock when they wait.

#include <cstdint>

namespace plat::detail {

// True while the test clock is on and Sleep moves it: waiting for a timer
// is then a Sleep that jumps to it, not time spent.
bool SleepSkipsAhead();
// Nanoseconds of the platform's clock: the test clock while it is on, else
// the monotonic one.
uint64_t ClockNowNs();

} // namespace plat::detail
