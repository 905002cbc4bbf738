#pragma once

// What a test can see of its own process: open descriptors, and a forked
// child with a memory limit for checks that must not take the machine's
// memory when they fail; and the heap the game's process runs on.

#include <cstddef>
#include <cstdint>
#include <functional>

namespace quarnel::test {

// The descriptors the process holds open (procfs self/fd).
int OpenDescriptorCount();

// The process's resident size now, and its peak since the peak was last
// forgotten (procfs self/status VmRSS and VmHWM), in bytes.
uint64_t ResidentBytes();
uint64_t PeakResidentBytes();
void ForgetResidentPeak();

// The page faults of the calling thread so far, minor and major.
long ThreadPageFaults();

// The CPU time of every thread of the process, and of the calling thread,
// so far, in seconds.
double ProcessCpuSeconds();
double ThreadCpuSeconds();

// Runs `body` in a forked child whose data segment may grow to `bytes` at
// most and returns what body returned, or -1 when the child could not start
// or did not exit normally. The child ends without running any destructor
// or test teardown.
int RunWithDataLimit(size_t bytes, const std::function<int()>& body);

// From now on the heap keeps every block the process frees for its next
// allocations instead of giving memory back to the kernel, and takes blocks
// up to 32 MB from itself: what a row of a benchmark measures then no
// longer depends on the memory the rows before it left behind.
void KeepFreedMemoryInTheHeap();

} // namespace quarnel::test
