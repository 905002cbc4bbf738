#pragma once

// What stands between libFuzzer (or the corpus replay) and a target.
// quarnel_add_fuzz_target renames a target's LLVMFuzzerTestOneInput to
// QuarnelFuzzTarget; the harness's own LLVMFuzzerTestOneInput reads the
// control footer, arms the allocation failure it asks for and calls the
// chosen entry point with the data before the footer.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <initializer_list>

namespace quarnel::fuzz {

using EntryPoint = int (*)(const uint8_t* data, size_t size);

// An input ending in the five bytes S, N low, N high, 0xD9, 0x51 is the data
// before them, run through entry point S (modulo the target's count) with
// the N-th allocation of the global heap failing (N = 0: none). Any other
// input is all data, for entry point 0, with no failure.
struct Control {
    size_t size;
    unsigned entryPoint;
    unsigned failingAllocation;
};

inline constexpr size_t kFooterSize = 5;
inline constexpr uint8_t kFooterMark[2] = {0xD9, 0x51};

Control ReadControl(const uint8_t* data, size_t size);

// Entry point 0 is the target's LLVMFuzzerTestOneInput; a target with more
// declares them, in order, as a static of this type.
class MoreEntryPoints {
public:
    MoreEntryPoints(std::initializer_list<EntryPoint> entries);
};

// Entry point 0 and those declared above.
size_t EntryPointCount();

// Whether the running input's footer makes an allocation fail, so that a
// target's own checks may accept an empty result.
bool AnAllocationFails();

// Runs once, before the first input, in a libFuzzer binary only: the place
// for seams that lower a reader's own size limit, so the replay keeps
// checking the corpus against the real limit.
class FuzzerOnlySetup {
public:
    explicit FuzzerOnlySetup(void (*setup)());
};

// Where a target writes the files it hands each input to: /dev/shm, in
// memory, where there is one, else the temporary folder. On a disk every
// input would cost the file system's work in the kernel, beside the builds
// and tests that share the machine.
std::filesystem::path ScratchFolder();

} // namespace quarnel::fuzz
