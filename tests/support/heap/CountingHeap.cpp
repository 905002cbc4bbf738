/*
 * Replaces the global allocation operators with ones over malloc and aligned_alloc that keep
 * running totals. Each new passes through Allocate and Counted, each delete through Uncounted, and
 * both sides measure a block the same way. The totals are atomics shared by all threads, but each
 * is read on its own, so two figures taken while other threads allocate need not belong to the
 * same moment.
 */
#include "support/heap/CountingHeap.h"

#include <malloc.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

// Constant-initialised, so the counters are ready even for allocations made while other static
// objects are being constructed.
std::atomic<size_t> g_InUse{0};
std::atomic<size_t> g_Peak{0};
std::atomic<size_t> g_Allocated{0};

// The block's usable size is what it holds, so that a delete without a
// size takes off what its new added.
void* Counted(void* block) {
    if (block == nullptr) {
        return nullptr;
    }
    const size_t bytes = malloc_usable_size(block);
    g_Allocated.fetch_add(bytes);
    // fetch_add returns the value before the addition. Adding the block gives the total right
    // after this allocation, which a separate load could miss.
    const size_t now = g_InUse.fetch_add(bytes) + bytes;
    size_t peak = g_Peak.load();
    // A failed exchange loads the current peak into `peak`. With now at 300 and peak at 200,
    // another thread storing 350 ends the loop, so the peak is not lowered.
    while (now > peak && !g_Peak.compare_exchange_weak(peak, now)) {
    }
    return block;
}

void Uncounted(void* block) {
    if (block != nullptr) {
        // The size must be read before the block is freed.
        g_InUse.fetch_sub(malloc_usable_size(block));
        std::free(block);
    }
}

void* Allocate(size_t size, size_t alignment) {
    // operator new must return a non-null pointer even for zero bytes, while malloc(0) may return
    // null, which AllocateOrEnd would take for lack of memory.
    const size_t bytes = size != 0 ? size : 1;
    // Beyond malloc's own alignment the size is rounded up: 100 bytes at alignment 64 become 163 /
    // 64 * 64 = 128. free takes blocks of both kinds, so Uncounted need not tell them apart.
    if (alignment <= alignof(std::max_align_t)) {
        return Counted(std::malloc(bytes));
    }
    // aligned_alloc wants a multiple of the alignment.
    return Counted(std::aligned_alloc(alignment, (bytes + alignment - 1) / alignment * alignment));
}

// A program that runs out of memory has no figure to give.
void* AllocateOrEnd(size_t size, size_t alignment) {
    void* block = Allocate(size, alignment);
    if (block == nullptr) {
        std::fprintf(stderr, "counting heap: no memory for %zu bytes\n", size);
        std::abort();
    }
    return block;
}

constexpr size_t kPlain = alignof(std::max_align_t);

} // namespace

namespace quarnel::test {

size_t HeapBytesInUse() { return g_InUse.load(); }
size_t HeapPeakBytes() { return g_Peak.load(); }
// The load and the store are two steps, so another thread's peak in between can be overwritten;
// reset while no other thread allocates.
void ResetHeapPeak() { g_Peak.store(g_InUse.load()); }
size_t HeapBytesAllocated() { return g_Allocated.load(); }

} // namespace quarnel::test

void* operator new(size_t size) { return AllocateOrEnd(size, kPlain); }
void* operator new[](size_t size) { return AllocateOrEnd(size, kPlain); }
void* operator new(size_t size, std::align_val_t alignment) {
    return AllocateOrEnd(size, static_cast<size_t>(alignment));
}
void* operator new[](size_t size, std::align_val_t alignment) {
    return AllocateOrEnd(size, static_cast<size_t>(alignment));
}
// The nothrow forms skip AllocateOrEnd: the caller gets null, and the totals stay as they were.
void* operator new(size_t size, const std::nothrow_t&) noexcept { return Allocate(size, kPlain); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return Allocate(size, kPlain); }
void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return Allocate(size, static_cast<size_t>(alignment));
}
void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return Allocate(size, static_cast<size_t>(alignment));
}

void operator delete(void* block) noexcept { Uncounted(block); }
void operator delete[](void* block) noexcept { Uncounted(block); }
// The size passed in is ignored, since Uncounted asks the block itself.
void operator delete(void* block, size_t) noexcept { Uncounted(block); }
void operator delete[](void* block, size_t) noexcept { Uncounted(block); }
void operator delete(void* block, std::align_val_t) noexcept { Uncounted(block); }
void operator delete[](void* block, std::align_val_t) noexcept { Uncounted(block); }
void operator delete(void* block, size_t, std::align_val_t) noexcept { Uncounted(block); }
void operator delete[](void* block, size_t, std::align_val_t) noexcept { Uncounted(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { Uncounted(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Uncounted(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept {
    Uncounted(block);
}
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept {
    Uncounted(block);
}
