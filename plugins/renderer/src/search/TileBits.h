#pragma once

// The pixels of a tile of 8 x 8 as the bits of a 64-bit word, row by row
// from the top, each row's pixels from the left: the coverage masks of the
// depth picture and of the coarser depth tiles.

#include <cstdint>
#include <cstring>

namespace Brakko {

// Pixels across a tile, and down.
inline constexpr int kTileSide = 8;
inline constexpr int kTilePixels = kTileSide * kTileSide;
inline constexpr uint64_t kWholeTile = ~uint64_t{0};
// Nearer than any depth a draw can have: what a tile holds where a pixel
// draw at the frame's end painted over everything, and beyond the target's
// edge.
inline constexpr float kNoDepth = -1.0f;

// Row `y` of a tile from pixel `first` to `last` (first <= last, both in
// the row).
inline uint64_t RowBits(int y, int first, int last) {
    return ((uint64_t{2} << (last - first)) - 1) << (y * kTileSide + first);
}

// A lane per pixel row of a tile.
using RowLanes = int16_t __attribute__((vector_size(16)));

// The pixels of a tile whose rows hold the pixels `first` to `last` of
// their lanes, counted from its left; those beyond it on either side are
// cut away: all eight rows of RowBits at once, with the same bits. A row's
// bits are 2 to the power of the end less that of the first, each made as
// a float's exponent.
inline uint64_t TileBits(RowLanes first, RowLanes last) {
    using RowBytes = uint8_t __attribute__((vector_size(8)));
    using RowInts = int32_t __attribute__((vector_size(32)));
    using RowFloats = float __attribute__((vector_size(32)));
    constexpr RowLanes kNone{};
    constexpr RowLanes kOne = {1, 1, 1, 1, 1, 1, 1, 1};
    constexpr RowLanes kLast = {7, 7, 7, 7, 7, 7, 7, 7};
    constexpr RowLanes kEnd = kLast + kOne;
    // A float's exponent of 0.
    constexpr RowInts kBias = {127, 127, 127, 127, 127, 127, 127, 127};
    const RowLanes from = first < kNone ? kNone : first > kEnd ? kEnd : first;
    const RowLanes cut = last > kLast ? kLast : last;
    const RowLanes end = cut < kNone ? kNone : cut + kOne;
    const RowInts high = (__builtin_convertvector(end, RowInts) + kBias) << 23;
    const RowInts low = (__builtin_convertvector(from, RowInts) + kBias) << 23;
    RowFloats highPower;
    RowFloats lowPower;
    std::memcpy(&highPower, &high, sizeof highPower);
    std::memcpy(&lowPower, &low, sizeof lowPower);
    const RowLanes bits =
        __builtin_convertvector(__builtin_convertvector(highPower - lowPower, RowInts), RowLanes);
    const RowBytes bytes = __builtin_convertvector(bits < kNone ? kNone : bits, RowBytes);
    uint64_t tile = 0;
    std::memcpy(&tile, &bytes, sizeof tile);
    return tile;
}

} // namespace Brakko
