#pragma once

// Pixels of less than a byte, shared by pages and raster contexts: 1-bit rows
// hold the leftmost pixel in the top bit, 4-bit rows the even pixel in the
// high nibble.

#include "foundation/AppPath.h"

#include <cstddef>
#include <cstdint>

namespace VQ::Graphic {

inline uint32_t GetBit(const uint8_t* row, int32_t x) { return row[x >> 3] >> (7 - (x & 7)) & 1; }
inline void SetBit(uint8_t* row, int32_t x, bool on) {
    const auto mask = static_cast<uint8_t>(0x80 >> (x & 7));
    row[x >> 3] = static_cast<uint8_t>(on ? row[x >> 3] | mask : row[x >> 3] & ~mask);
}

inline uint32_t GetNibble(const uint8_t* row, int32_t x) {
    const uint8_t byte = row[x >> 1];
    return (x & 1) != 0 ? byte & 0x0F : byte >> 4;
}
inline void SetNibble(uint8_t* row, int32_t x, uint32_t value) {
    uint8_t& byte = row[x >> 1];
    const auto nibble = static_cast<uint8_t>(value & 0x0F);
    byte = (x & 1) != 0 ? static_cast<uint8_t>((byte & 0xF0) | nibble)
                        : static_cast<uint8_t>((byte & 0x0F) | nibble << 4);
}

// Pixels x1..x2 (x1 <= x2) of a row of 1- or 4-bit pixels: those that share
// a byte with pixels outside the span one by one, the whole bytes between at
// once. The value is the pixel itself (a 1-bit pixel is set when it is not 0).
template <int Bits> void FillSubBytes(uint8_t* row, int32_t x1, int32_t x2, uint32_t value) {
    static_assert(Bits == 1 || Bits == 4);
    constexpr int32_t perByte = 8 / Bits;
    const auto put = [&](int32_t x) {
        if constexpr (Bits == 1) {
            SetBit(row, x, value != 0);
        } else {
            SetNibble(row, x, value);
        }
    };
    if (x1 / perByte == x2 / perByte) {
        for (int32_t x = x1; x <= x2; ++x) {
            put(x);
        }
        return;
    }
    int32_t first = x1;
    for (; first % perByte != 0; ++first) {
        put(first);
    }
    int32_t last = x2;
    for (; last % perByte != perByte - 1; --last) {
        put(last);
    }
    if (first < last) {
        const uint32_t byte = Bits == 1 ? (value != 0 ? 0xFF : 0x00) : (value & 0x0F) * 17;
        Fill8(row + first / perByte, static_cast<uint32_t>((last - first + 1) / perByte), byte);
    }
}

} // namespace VQ::Graphic
