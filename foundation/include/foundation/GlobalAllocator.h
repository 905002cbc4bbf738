#pragma once

// A standard allocator over the global heap (GlobalAlloc, fixed blocks).
// Every allocation is one call: each node of a list, set or map is its own
// block.

#include "platform/memory.h"

#include <cstddef>
#include <limits>
#include <new>
#include <utility>

namespace VQ {

template <typename T> class GlobalAllocator {
public:
    using value_type = T;
    using pointer = T*;
    using const_pointer = const T*;
    using reference = T&;
    using const_reference = const T&;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    template <typename U> struct rebind { using other = GlobalAllocator<U>; };

    GlobalAllocator() noexcept = default;
    template <typename U> GlobalAllocator(const GlobalAllocator<U>& /*other*/) noexcept {}

    // A container must never be handed a null block, so failures are the
    // standard allocation exceptions.
    T* allocate(size_type count, const void* /*hint*/ = nullptr) {
        if (count > max_size()) {
            throw std::bad_array_new_length();
        }
        void* block = plat::GlobalAlloc(plat::GMEM_FIXED, count * sizeof(T));
        if (block == nullptr) {
            throw std::bad_alloc();
        }
        return static_cast<T*>(block);
    }

    void deallocate(T* block, size_type /*count*/) noexcept {
        if (block != nullptr) {
            plat::GlobalFree(block);
        }
    }

    size_type max_size() const noexcept {
        return std::numeric_limits<size_type>::max() / sizeof(T);
    }
    T* address(T& value) const noexcept { return &value; }
    const T* address(const T& value) const noexcept { return &value; }
    template <typename U, typename... Args> void construct(U* place, Args&&... args) {
        ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
    }
    template <typename U> void destroy(U* place) { place->~U(); }
};

template <typename T, typename U>
bool operator==(const GlobalAllocator<T>& /*a*/, const GlobalAllocator<U>& /*b*/) noexcept {
    return true;
}

template <typename T, typename U>
bool operator!=(const GlobalAllocator<T>& /*a*/, const GlobalAllocator<U>& /*b*/) noexcept {
    return false;
}

} // namespace VQ
