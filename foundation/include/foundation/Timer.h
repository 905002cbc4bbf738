#pragma once

#include <cstdint>

namespace VQ {

enum class TimerCommand : int32_t {
    Reset = 0,        // application time starts again at 0
    Start = 1,        // resumes after Stop
    Stop = 2,         // freezes the readings
    Advance = 3,      // moves the frozen time a tenth of a second on
    AbsoluteTime = 4, // seconds now
    AppTime = 5,      // seconds since Reset, stopped periods left out
    ElapsedTime = 6,  // seconds since the previous ElapsedTime
    Redetect = 7,     // repeats the set-up, gives -1.0
};

// The process-wide stopwatch of the main loop, in seconds: the performance
// counter when there is one, the millisecond clock otherwise. The first
// call (and every Redetect) pins the calling thread to the lowest processor
// the process may use and sleeps a millisecond before reading. Commands
// other than the ones above give -1.0.
double QueryTimer(TimerCommand command);

} // namespace VQ
