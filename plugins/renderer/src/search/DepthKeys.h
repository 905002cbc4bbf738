#pragma once

// Keys that sort what the search looks at by depth: a float's bits made to
// order as an unsigned number as the float does, with the index of what it
// belongs to below them, so that the order made decides between equal
// depths.

#include <bit>
#include <cstdint>
#include <vector>

namespace Brakko {

inline uint64_t DepthKey(float depth, uint32_t index) {
    uint32_t bits = std::bit_cast<uint32_t>(depth);
    bits = (bits & 0x80000000u) != 0 ? ~bits : bits | 0x80000000u;
    return uint64_t{bits} << 32 | index;
}

// A radix sort of such keys by their depths, which keeps the order of the
// indices where equal; its room is kept from one sort to the next.
class DepthSort {
public:
    void Sort(std::vector<uint64_t>& keys);

private:
    std::vector<uint64_t> m_Sorted;
    std::vector<uint32_t> m_Counts;
};

} // namespace Brakko
