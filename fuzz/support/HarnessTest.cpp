// The harness's own cases: which entry point an input reaches, with which
// bytes, and which allocation of the global heap fails on the way.

#include "Harness.h"

#include "platform/memory.h"

#include <cstdio>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// What one run of an entry point saw; Record fills it and Passes compares it with the case.
struct Call {
    int entryPoint = -1;
    std::vector<uint8_t> data;
    int failedAllocation = 0; // 1-based; 0: all ten succeeded
    bool toldFailing = false; // what AnAllocationFails said
};

Call g_call;

// Makes ten blocks and notes the first that failed.
int Record(int entryPoint, const uint8_t* data, size_t size) {
    // The flag is read here, inside the run, because the harness clears it as soon as the entry
    // point returns.
    g_call = {entryPoint, std::vector<uint8_t>(data, data + size), 0,
              quarnel::fuzz::AnAllocationFails()};
    // Block i is the N-th allocation only while nothing between the arming and this loop takes
    // from the global heap; a new GlobalAlloc before it would shift every expected number.
    for (int i = 1; i <= 10; ++i) {
        void* block = plat::GlobalAlloc(plat::GMEM_FIXED, 16);
        if (block == nullptr && g_call.failedAllocation == 0) {
            g_call.failedAllocation = i;
        }
        plat::GlobalFree(block);
    }
    return 0;
}

int EntryOne(const uint8_t* data, size_t size) { return Record(1, data, size); }
int EntryTwo(const uint8_t* data, size_t size) { return Record(2, data, size); }

// Built before main runs and appended behind QuarnelFuzzTarget, so EntryOne has index 1, EntryTwo
// index 2 and the count is 3.
const quarnel::fuzz::MoreEntryPoints g_more{&EntryOne, &EntryTwo};

struct Case {
    const char* name;
    std::vector<uint8_t> input;
    int entryPoint;
    std::vector<uint8_t> data;
    int failedAllocation;
};

bool Passes(const Case& c) {
    // Back to entry point -1, which no case expects, so a run that reaches no entry point cannot
    // pass on the previous case's record.
    g_call = {};
    LLVMFuzzerTestOneInput(c.input.data(), c.input.size());
    // Taken from the footer, not from failedAllocation: an N above ten is announced although all
    // ten blocks succeed.
    const bool asked =
        quarnel::fuzz::ReadControl(c.input.data(), c.input.size()).failingAllocation != 0;
    const bool passes = g_call.entryPoint == c.entryPoint && g_call.data == c.data &&
                        g_call.failedAllocation == c.failedAllocation &&
                        g_call.toldFailing == asked && !quarnel::fuzz::AnAllocationFails();
    if (!passes) {
        std::fprintf(stderr, "%s: entry point %d with %zu bytes, allocation %d failed\n", c.name,
                     g_call.entryPoint, g_call.data.size(), g_call.failedAllocation);
    }
    return passes;
}

} // namespace

extern "C" int QuarnelFuzzTarget(const uint8_t* data, size_t size) { return Record(0, data, size); }

int main() {
    // With three entry points, S = 5 gives 5 % 3 = 2. The bytes 1, 1 give N = 1 + 256 = 257, past
    // the ten blocks, so 0 is expected; a reader dropping the high byte would fail block 1.
    const std::vector<Case> cases = {
        {"footer", {'a', 'b', 2, 7, 0, 0xD9, 0x51}, 2, {'a', 'b'}, 7},
        {"footer only", {1, 0, 0, 0xD9, 0x51}, 1, {}, 0},
        {"entry point modulo the count", {'x', 5, 3, 0, 0xD9, 0x51}, 2, {'x'}, 3},
        {"high byte of N", {'x', 0, 1, 1, 0xD9, 0x51}, 0, {'x'}, 0},
        {"shorter than the footer", {7, 0, 0xD9, 0x51}, 0, {7, 0, 0xD9, 0x51}, 0},
        {"no mark", {'a', 2, 7, 0, 0xD9, 0x52}, 0, {'a', 2, 7, 0, 0xD9, 0x52}, 0},
        {"empty", {}, 0, {}, 0},
    };
    int failures = 0;
    for (const Case& c : cases) {
        failures += Passes(c) ? 0 : 1;
    }
    // A failure the input did not reach is not left for the next input.
    void* block = plat::GlobalAlloc(plat::GMEM_FIXED, 16);
    if (block == nullptr) {
        std::fprintf(stderr, "an unused failure outlived its input\n");
        ++failures;
    }
    plat::GlobalFree(block);
    std::printf("%zu harness cases, %d failed\n", cases.size(), failures);
    return failures == 0 ? 0 : 1;
}
