#include "DepthKeys.h"

#include <cstddef>

namespace Brakko {

// A radix sort over the keys' upper half, which keeps the order of the
// lower one where equal; digits all keys share are passed over. One pass
// counts every digit: the counts do not depend on the order.
void DepthSort::Sort(std::vector<uint64_t>& keys) {
    if (keys.empty()) {
        return;
    }
    m_Sorted.resize(keys.size());
    constexpr int kDigit = 8;
    constexpr int kDigits = 32 / kDigit;
    constexpr size_t kBuckets = size_t{1} << kDigit;
    constexpr uint64_t kDigitMask = kBuckets - 1;
    std::vector<uint32_t>& counts = m_Counts;
    counts.assign(kDigits * kBuckets, 0);
    for (const uint64_t key : keys) {
        for (int d = 0; d < kDigits; ++d) {
            ++counts[d * kBuckets + ((key >> (32 + d * kDigit)) & kDigitMask)];
        }
    }
    for (int d = 0; d < kDigits; ++d) {
        const int shift = 32 + d * kDigit;
        uint32_t* const starts = counts.data() + d * kBuckets;
        if (starts[(keys.front() >> shift) & kDigitMask] == keys.size()) {
            continue;
        }
        uint32_t start = 0;
        for (size_t bucket = 0; bucket < kBuckets; ++bucket) {
            const uint32_t count = starts[bucket];
            starts[bucket] = start;
            start += count;
        }
        for (const uint64_t key : keys) {
            m_Sorted[starts[(key >> shift) & kDigitMask]++] = key;
        }
        keys.swap(m_Sorted);
    }
}

} // namespace Brakko
