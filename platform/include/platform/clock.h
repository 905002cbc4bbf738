#pragma once

// The clocks of the timer: a nanosecond performance counter on the monotonic
// clock, a millisecond tick, sleeping, and the processor affinity calls.

#include "platform/types.h"

namespace plat {

union LARGE_INTEGER {
    struct {
        DWORD LowPart;
        LONG HighPart;
    } u;
    LONGLONG QuadPart;
};

// Ticks per second (10^9) and the current tick.
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);

// Monotonic milliseconds, cut to 32 bits.
DWORD timeGetTime();
DWORD GetTickCount();

void Sleep(DWORD milliseconds);

// Pseudo-handles with the well-known values -1 and -2.
HANDLE GetCurrentProcess();
HANDLE GetCurrentThread();

// The processors 0 to 63 the process may run on.
BOOL GetProcessAffinityMask(HANDLE process, DWORD_PTR* processMask, DWORD_PTR* systemMask);

// Recorded, never applied: threads started later (SDL's, the GL driver's)
// would inherit the pinning, and the monotonic clock agrees across
// processors anyway. Returns the previously recorded mask of the thread, or
// 0 with ERROR_INVALID_PARAMETER for a mask outside the process mask.
DWORD_PTR SetThreadAffinityMask(HANDLE thread, DWORD_PTR mask);

} // namespace plat
