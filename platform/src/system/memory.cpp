/*
 * Implements global memory handles on top of the C heap, with hooks that let a test record calls
 * and make allocations fail. A table maps each handle to its block: a fixed block's handle is its
 * address, a moveable one's is a made-up number that GlobalLock turns into an address. Allocation
 * and reallocation share one path that first asks the failure counters, then the heap, then notes
 * the call. The table, the counters and the record live in one process-wide object.
 */
#include "platform/memory.h"
#include "outcome.h"
#include "platform/test.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

namespace plat {
namespace {

struct Block {
    void* data = nullptr;
    // The size asked for, so 0 for an empty block although one byte is really allocated.
    // GlobalSize reports it and GlobalReAlloc copies by it.
    SIZE_T bytes = 0;
    unsigned locks = 0;
    bool moveable = false;
};

// Moveable handles have bit 3 set, which no C heap address has.
constexpr uintptr_t kHandleTag = 0x8;

struct Record {
    std::atomic<bool> on{false};
    std::atomic<unsigned> failuresToCome{0};
    std::atomic<unsigned> untilNthFailure{0}; // 1: the next call fails
    // Guards allocations and frees, while blocksMutex guards blocks and nextHandle. No function
    // here holds both at once, so there is no lock order to keep.
    std::mutex mutex;
    std::vector<test::AllocationCall> allocations;
    std::vector<void*> frees;
    std::mutex blocksMutex;
    std::map<uintptr_t, Block> blocks; // by handle (a fixed block's address)
    uintptr_t nextHandle = 1;
};

Record& TheRecord() {
    static auto* record = new Record;
    return *record;
}

// Takes one of the failures a test asked for, if any are left.
bool TakeFailure(Record& record) {
    unsigned left = record.failuresToCome.load();
    // A failed exchange reloads left, so the loop ends either with one failure taken or at 0, and
    // the count cannot wrap below zero.
    while (left != 0 && !record.failuresToCome.compare_exchange_weak(left, left - 1)) {
    }
    return left != 0;
}

// Counts one call towards the n-th failure; true for the n-th itself.
bool ReachesNthFailure(Record& record) {
    unsigned left = record.untilNthFailure.load();
    while (left != 0 && !record.untilNthFailure.compare_exchange_weak(left, left - 1)) {
    }
    // left is the value before the decrement: with n = 3 the calls see 3, 2 and 1, the third
    // returns true, and later ones see 0, which means off.
    return left == 1;
}

bool TakeAnyFailure(Record& record) {
    // Counted ahead of the || so that a call failed by the other counter still counts towards the
    // n-th.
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

// Every allocation of the heap comes through here, so a test's failures and
// record see each one.
void RecordCall(Record& record, UINT flags, SIZE_T bytes, void* block) {
    if (record.on.load()) {
        const std::lock_guard lock(record.mutex);
        record.allocations.push_back({flags, bytes, block});
    }
}

void* AllocateCounted(Record& record, UINT flags, SIZE_T bytes) {
    void* block = TakeAnyFailure(record) ? nullptr : Allocate(flags, bytes);
    RecordCall(record, flags, bytes, block);
    return block;
}

Block* FindBlock(Record& record, HGLOBAL handle) {
    const auto found = record.blocks.find(reinterpret_cast<uintptr_t>(handle));
    return found != record.blocks.end() ? &found->second : nullptr;
}

} // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
    Record& record = TheRecord();
    if ((flags & ~(GMEM_ZEROINIT | GMEM_MOVEABLE)) != 0) {
        // A call with unsupported flags is recorded but uses up none of the failures a test asked
        // for.
        RecordCall(record, flags, bytes, nullptr);
        return detail::FailWith(ERROR_INVALID_PARAMETER, HGLOBAL{nullptr});
    }
    void* data = AllocateCounted(record, flags, bytes);
    if (data == nullptr) {
        return detail::FailWith(ERROR_NOT_ENOUGH_MEMORY, HGLOBAL{nullptr});
    }
    const bool moveable = (flags & GMEM_MOVEABLE) != 0;
    const std::lock_guard lock(record.blocksMutex);
    // The shift keeps the low four bits free for the tag: counter 1 gives 0x18, 2 gives 0x28. The
    // counter only grows, so a freed moveable handle is not given out again.
    const uintptr_t handle =
        moveable ? (record.nextHandle++ << 4) | kHandleTag : reinterpret_cast<uintptr_t>(data);
    record.blocks[handle] = Block{data, bytes, 0, moveable};
    return detail::Succeed(reinterpret_cast<HGLOBAL>(handle));
}

HGLOBAL GlobalFree(HGLOBAL block) {
    Record& record = TheRecord();
    void* data = block;
    {
        const std::lock_guard lock(record.blocksMutex);
        if (const Block* found = FindBlock(record, block)) {
            data = found->data;
            // The entry must go before the memory does: once freed, the same address may be given
            // to another GlobalAlloc, and the erase would then hit the new block's entry.
            record.blocks.erase(reinterpret_cast<uintptr_t>(block));
        } else if ((reinterpret_cast<uintptr_t>(block) & kHandleTag) != 0) {
            // A tagged value that is not in the table is no heap address and must not reach free.
            // An untagged one, null included, is passed on as it is.
            return detail::FailWith(ERROR_INVALID_HANDLE, block);
        }
    }
    if (record.on.load()) {
        const std::lock_guard lock(record.mutex);
        record.frees.push_back(block);
    }
    std::free(data);
    return detail::Succeed(HGLOBAL{nullptr});
}

void* GlobalLock(HGLOBAL block) {
    Record& record = TheRecord();
    const std::lock_guard lock(record.blocksMutex);
    Block* found = FindBlock(record, block);
    if (found == nullptr) {
        return detail::FailWith(ERROR_INVALID_HANDLE, static_cast<void*>(nullptr));
    }
    ++found->locks;
    return detail::Succeed(found->data);
}

BOOL GlobalUnlock(HGLOBAL block) {
    Record& record = TheRecord();
    const std::lock_guard lock(record.blocksMutex);
    Block* found = FindBlock(record, block);
    if (found == nullptr) {
        return detail::FailWith(ERROR_INVALID_HANDLE, FALSE);
    }
    if (found->locks > 0) {
        --found->locks;
    }
    // FALSE with code 0 means that no lock is left; only the code tells this from an unknown
    // handle. A surplus unlock leaves the count at 0 and succeeds.
    return detail::Succeed(found->locks > 0 ? TRUE : FALSE);
}

SIZE_T GlobalSize(HGLOBAL block) {
    Record& record = TheRecord();
    const std::lock_guard lock(record.blocksMutex);
    const Block* found = FindBlock(record, block);
    return found != nullptr ? detail::Succeed(found->bytes)
                            : detail::FailWith(ERROR_INVALID_HANDLE, SIZE_T{0});
}

// Moves the contents to a new allocation instead of resizing in place, so on failure the old block
// is untouched. A moveable block keeps its handle, a fixed one gets a new handle that the caller
// must use from then on. Pointers from earlier GlobalLock calls become invalid, though the lock
// count is carried over. Growing from 10 to 16 bytes copies 10; the last 6 are zero only with
// GMEM_ZEROINIT. The release of the old memory does not appear in the record of frees.
HGLOBAL GlobalReAlloc(HGLOBAL block, SIZE_T bytes, UINT flags) {
    Record& record = TheRecord();
    Block old;
    {
        const std::lock_guard lock(record.blocksMutex);
        const Block* found = FindBlock(record, block);
        if (found == nullptr) {
            return detail::FailWith(ERROR_INVALID_HANDLE, HGLOBAL{nullptr});
        }
        old = *found;
    }
    void* data = AllocateCounted(record, flags & GMEM_ZEROINIT, bytes);
    if (data == nullptr) {
        return detail::FailWith(ERROR_NOT_ENOUGH_MEMORY, HGLOBAL{nullptr});
    }
    std::memcpy(data, old.data, std::min(old.bytes, bytes));
    std::free(old.data);
    const std::lock_guard lock(record.blocksMutex);
    uintptr_t handle = reinterpret_cast<uintptr_t>(block);
    if (!old.moveable) {
        record.blocks.erase(handle);
        handle = reinterpret_cast<uintptr_t>(data);
    }
    record.blocks[handle] = Block{data, bytes, old.locks, old.moveable};
    return detail::Succeed(reinterpret_cast<HGLOBAL>(handle));
}

namespace test {

// The record is global, not per object: a second MemorySeams alive at the same time clears what
// the first gathered, and whichever is destroyed first stops recording for both.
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

// Works without a MemorySeams, and neither its constructor nor its destructor resets this count;
// passing 0 turns it off.
void FailNthAllocation(unsigned n) { TheRecord().untilNthFailure = n; }

} // namespace test
} // namespace plat
