/*
 * Reads the process's own figures from procfs and the kernel's clocks and usage counters, and runs
 * a function in a child under a memory limit. The probes give 0 when a figure can't be read, so a
 * test comparing two readings should expect that value too. The limit stays in the forked child,
 * while the heap setting lasts for the whole process.
 */
#include "support/ProcessProbes.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace quarnel::test {

int OpenDescriptorCount() {
    int count = 0;
    std::error_code error;
    // The iterator's own open descriptor is listed too, so compare two counts rather than rely on
    // one.
    for (std::filesystem::directory_iterator it("/proc/self/fd", error), end; !error && it != end;
         it.increment(error)) {
        ++count;
    }
    return count;
}

namespace {

// A field of procfs self/status in bytes; 0 when it is not there.
uint64_t StatusBytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) {
            // strtoull skips the blanks before the number and stops at the unit; the kernel gives
            // kB, so "2048 kB" becomes 2097152.
            return std::strtoull(line.c_str() + std::strlen(field), nullptr, 10) * 1024;
        }
    }
    return 0;
}

} // namespace

uint64_t ResidentBytes() { return StatusBytes("VmRSS:"); }

uint64_t PeakResidentBytes() { return StatusBytes("VmHWM:"); }

// Writing 5 sets the peak back to the current resident size, not to zero.
void ForgetResidentPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

long ThreadPageFaults() {
    rusage usage{};
    if (::getrusage(RUSAGE_THREAD, &usage) != 0) {
        return 0;
    }
    return usage.ru_minflt + usage.ru_majflt;
}

namespace {

double CpuSeconds(clockid_t clock) {
    timespec now{};
    if (::clock_gettime(clock, &now) != 0) {
        return 0.0;
    }
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

} // namespace

double ProcessCpuSeconds() { return CpuSeconds(CLOCK_PROCESS_CPUTIME_ID); }

double ThreadCpuSeconds() { return CpuSeconds(CLOCK_THREAD_CPUTIME_ID); }

int RunWithDataLimit(size_t bytes, const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child < 0) {
        return -1;
    }
    if (child == 0) {
        const rlimit limit{bytes, bytes};
        // An exit status carries eight bits: -1 leaves as 255 and is turned back below, so body
        // can return 0 to 254, and 256 would arrive as 0.
        const int status = ::setrlimit(RLIMIT_DATA, &limit) == 0 ? body() : -1;
        ::_exit(status & 0xFF);
    }
    int status = 0;
    // A child killed by a signal has no exit code, so it counts as failed.
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        return -1;
    }
    const int code = WEXITSTATUS(status);
    return code == 0xFF ? -1 : code;
}

void KeepFreedMemoryInTheHeap() {
#if defined(__GLIBC__)
    ::mallopt(M_MMAP_THRESHOLD, 32 << 20);
    // -1 never trims.
    ::mallopt(M_TRIM_THRESHOLD, -1);
#endif
}

} // namespace quarnel::test
