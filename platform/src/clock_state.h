#pragma once

// What the message queue asks of the clock when it has to wait for a timer.

namespace plat::detail {

// True while the test clock is on and Sleep moves it: waiting for a timer
// is then a Sleep that jumps to it, not time spent.
bool SleepSkipsAhead();

} // namespace plat::detail
