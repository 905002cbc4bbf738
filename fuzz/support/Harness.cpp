#include "Harness.h"

#include "platform/test.h"

#include <vector>

// The target's own entry point, renamed by the build.
extern "C" int QuarnelFuzzTarget(const uint8_t* data, size_t size);

// Joined in front of ASAN_OPTIONS: a nothrow allocation above 64 MiB gives
// null at once, so the readers' out-of-memory paths run in microseconds,
// while a throwing one that large is still reported.
extern "C" const char* __asan_default_options() {
    return "allocator_may_return_null=1:max_allocation_size_mb=64";
}

namespace quarnel::fuzz {
namespace {

std::vector<EntryPoint>& EntryPoints() {
    static std::vector<EntryPoint> entries{&QuarnelFuzzTarget};
    return entries;
}

unsigned g_FailingAllocation = 0;

std::vector<void (*)()>& FuzzerOnlySetups() {
    static std::vector<void (*)()> setups;
    return setups;
}

} // namespace

Control ReadControl(const uint8_t* data, size_t size) {
    if (size < kFooterSize || data[size - 2] != kFooterMark[0] ||
        data[size - 1] != kFooterMark[1]) {
        return {size, 0, 0};
    }
    const uint8_t* footer = data + size - kFooterSize;
    return {size - kFooterSize, footer[0], static_cast<unsigned>(footer[1] | footer[2] << 8)};
}

MoreEntryPoints::MoreEntryPoints(std::initializer_list<EntryPoint> entries) {
    EntryPoints().insert(EntryPoints().end(), entries.begin(), entries.end());
}

size_t EntryPointCount() { return EntryPoints().size(); }

bool AnAllocationFails() { return g_FailingAllocation != 0; }

FuzzerOnlySetup::FuzzerOnlySetup(void (*setup)()) { FuzzerOnlySetups().push_back(setup); }

std::filesystem::path ScratchFolder() {
    std::error_code ignored;
    return std::filesystem::is_directory("/dev/shm", ignored)
               ? std::filesystem::path("/dev/shm")
               : std::filesystem::temp_directory_path();
}

} // namespace quarnel::fuzz

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    for (void (*setup)() : quarnel::fuzz::FuzzerOnlySetups()) {
        setup();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quarnel::fuzz;
    const Control control = ReadControl(data, size);
    const EntryPoint entry = EntryPoints()[control.entryPoint % EntryPoints().size()];
    // A copy of exactly the data, so a read into the footer is still a read
    // past the input's end.
    const std::vector<uint8_t> input(data, data + control.size);
    g_FailingAllocation = control.failingAllocation;
    plat::test::FailNthAllocation(control.failingAllocation);
    const int result = entry(input.empty() ? nullptr : input.data(), input.size());
    plat::test::FailNthAllocation(0);
    g_FailingAllocation = 0;
    return result;
}
