#pragma once

// Integer helpers for coordinates that may leave the 32-bit range on the way.

#include <algorithm>
#include <cstdint>
#include <limits>

namespace VQ::Graphic {

// a x b / c truncated toward zero; the product may exceed 64 bits.
inline int64_t MulDiv(int64_t a, int64_t b, int64_t c) {
    __extension__ typedef __int128 Wide;
    return static_cast<int64_t>(static_cast<Wide>(a) * b / c);
}

// Held to the 32-bit range: a coordinate beyond it lies beyond every clip
// rectangle either way.
inline int32_t Clamp32(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

} // namespace VQ::Graphic
