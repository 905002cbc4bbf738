#pragma once

// The process's resident memory as the kernel counts it (/proc/self/status),
// the figure /usr/bin/time -v gives for a whole program: a row measures what
// one step takes at its most by starting the peak afresh before the step.

#include <malloc.h>

#include <cstddef>
#include <fstream>
#include <string>

namespace bench {

// The "<field>:" line of /proc/self/status in bytes; 0 where there is none.
inline size_t StatusBytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string name;
    while (status >> name) {
        if (name == field + ":") {
            size_t kilobytes = 0;
            status >> kilobytes;
            return kilobytes * 1024;
        }
        status.ignore(4096, '\n');
    }
    return 0;
}

inline size_t ResidentBytes() { return StatusBytes("VmRSS"); }
inline size_t ResidentPeakBytes() { return StatusBytes("VmHWM"); }

// Gives the heap's free memory back, so that the step's own allocations
// count, and lowers the peak to what is resident now; false where the
// kernel cannot.
inline bool ResetResidentPeak() {
    malloc_trim(0);
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear) && ResidentPeakBytes() != 0;
}

} // namespace bench
