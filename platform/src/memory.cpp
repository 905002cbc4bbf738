/*
 * Serves GlobalAlloc and GlobalFree from the C heap, and lets tests make allocations fail and read
 * back the calls made. One shared Record holds the failure counters and the call lists.
 * GlobalAlloc asks the counters first, then the heap, and logs the outcome while a MemorySeams
 * object has recording on. The counters work whether or not recording is on.
 */
#include "platform/memory.h"
#include "outcome.h"
#include "platform/test.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>

namespace plat {
namespace {

// The flag and the counters are atomic, so allocations read them without the mutex; the two
// vectors are touched only under it.
struct Record {
    std::atomic<bool> on{false};
    std::atomic<unsigned> failuresToCome{0};
    std::atomic<unsigned> untilNthFailure{0}; // 1: the next call fails
    std::mutex mutex;
    std::vector<test::AllocationCall> allocations;
    std::vector<void*> frees;
};

// Never destroyed, so destructors that run at exit can still allocate and free.
Record& TheRecord() {
    static auto* record = new Record;
    return *record;
}

// Takes one of the failures a test asked for, if any are left.
bool TakeFailure(Record& record) {
    // A failed exchange reloads `left`, so a retry works on the current value; stopping at 0 keeps
    // the counter from wrapping.
    unsigned left = record.failuresToCome.load();
    while (left != 0 && !record.failuresToCome.compare_exchange_weak(left, left - 1)) {
    }
    return left != 0;
}

// Counts one call towards the n-th failure; true for the n-th itself.
bool ReachesNthFailure(Record& record) {
    // `left` keeps the value from before the decrement: with n = 3, three calls see 3, 2 and 1,
    // and the third returns true. After that the counter rests at 0.
    unsigned left = record.untilNthFailure.load();
    while (left != 0 && !record.untilNthFailure.compare_exchange_weak(left, left - 1)) {
    }
    return left == 1;
}

bool TakeAnyFailure(Record& record) {
    // Counted before TakeFailure and outside the ||, so a call that fails for the other reason
    // still moves this countdown on.
    const bool nth = ReachesNthFailure(record);
    return TakeFailure(record) || nth;
}

void* Allocate(UINT flags, SIZE_T bytes) {
    if (bytes > PTRDIFF_MAX) {
        return nullptr; // no heap serves it; the sanitizers would abort instead
    }
    const SIZE_T size = bytes == 0 ? 1 : bytes; // a block of its own even when empty
    return (flags & GMEM_ZEROINIT) != 0 ? std::calloc(1, size) : std::malloc(size);
}

} // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
    Record& record = TheRecord();
    DWORD code = ERROR_SUCCESS;
    void* block = nullptr;
    // Rejected flags bypass the counters, so such a call uses up no planned failure.
    if ((flags & ~GMEM_ZEROINIT) != 0) {
        code = ERROR_INVALID_PARAMETER;
    } else if (TakeAnyFailure(record) || (block = Allocate(flags, bytes)) == nullptr) {
        code = ERROR_NOT_ENOUGH_MEMORY;
    }
    if (record.on.load()) {
        const std::lock_guard lock(record.mutex);
        // Failed calls are logged too, with a null block.
        record.allocations.push_back({flags, bytes, block});
    }
    SetLastError(code);
    return block;
}

HGLOBAL GlobalFree(HGLOBAL block) {
    Record& record = TheRecord();
    if (record.on.load()) {
        const std::lock_guard lock(record.mutex);
        record.frees.push_back(block);
    }
    std::free(block);
    return detail::Succeed(HGLOBAL{nullptr});
}

namespace test {

MemorySeams::MemorySeams() {
    Record& record = TheRecord();
    const std::lock_guard lock(record.mutex);
    record.allocations.clear();
    record.frees.clear();
    record.failuresToCome = 0;
    record.on = true;
}

MemorySeams::~MemorySeams() {
    Record& record = TheRecord();
    const std::lock_guard lock(record.mutex);
    record.on = false;
    record.failuresToCome = 0;
    record.allocations.clear();
    record.frees.clear();
}

std::vector<AllocationCall> MemorySeams::Allocations() const {
    Record& record = TheRecord();
    const std::lock_guard lock(record.mutex);
    return record.allocations;
}

std::vector<void*> MemorySeams::Frees() const {
    Record& record = TheRecord();
    const std::lock_guard lock(record.mutex);
    return record.frees;
}

void MemorySeams::FailNextAllocations(unsigned count) { TheRecord().failuresToCome = count; }

void FailNthAllocation(unsigned n) { TheRecord().untilNthFailure = n; }

} // namespace test
} // namespace plat
