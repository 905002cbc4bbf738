#pragma once

// Colours packed into one 32-bit word 0xAARRGGBB (blue lowest). Most helpers
// treat the top byte as a fourth channel; all arithmetic is on integers and
// divisions truncate.

#include <algorithm>
#include <cstdint>

namespace VQ::Graphic {

namespace detail {

constexpr uint32_t ByteOf(uint32_t colour, int index) { return colour >> (8 * index) & 0xFF; }

// Applies `mix` to each of the four bytes of a and b and packs the results.
template <typename Mix> constexpr uint32_t PerByte(uint32_t a, uint32_t b, Mix mix) {
    uint32_t result = 0;
    for (int i = 0; i < 4; ++i) {
        result |= (mix(ByteOf(a, i), ByteOf(b, i)) & 0xFF) << (8 * i);
    }
    return result;
}

} // namespace detail

inline void SplitRGB(uint32_t colour, uint8_t& red, uint8_t& green, uint8_t& blue) {
    red = static_cast<uint8_t>(colour >> 16);
    green = static_cast<uint8_t>(colour >> 8);
    blue = static_cast<uint8_t>(colour);
}

// Red, green and blue times percent / 100, each held at 255; the top byte
// stays as it is.
constexpr uint32_t ScaleColor(uint32_t colour, uint32_t percent) {
    uint32_t result = colour & 0xFF000000u;
    for (int i = 0; i < 3; ++i) {
        const uint64_t scaled = uint64_t{detail::ByteOf(colour, i)} * percent / 100;
        result |= static_cast<uint32_t>(std::min<uint64_t>(scaled, 255)) << (8 * i);
    }
    return result;
}

// p percent of b and the rest of a, per byte; p is held to 0..100.
constexpr uint32_t MixColors(uint32_t a, uint32_t b, int32_t p) {
    const uint32_t share = static_cast<uint32_t>(std::clamp(p, 0, 100));
    return detail::PerByte(
        a, b, [share](uint32_t x, uint32_t y) { return ((100 - share) * x + share * y) / 100; });
}

// The three 5-bit channels ten bits apart (red at 20-24, green at 10-14, blue
// at 0-4): a weight of up to 32 times the word, plus a second such product,
// cannot carry from one channel into the next.
constexpr uint32_t Spread555(uint32_t value) {
    return (value & 0x7C00) << 10 | (value & 0x03E0) << 5 | (value & 0x001F);
}
// The lowest green bit is dropped.
constexpr uint32_t Spread565(uint32_t value) {
    return (value & 0xF800) << 9 | (value & 0x07C0) << 4 | (value & 0x001F);
}

// 0x00RRGGBB with each field stretched to 0..255.
constexpr uint32_t Expand555(uint32_t value) {
    return ((value >> 10 & 0x1F) * 255 / 31) << 16 | ((value >> 5 & 0x1F) * 255 / 31) << 8 |
           (value & 0x1F) * 255 / 31;
}
constexpr uint32_t Expand565(uint32_t value) {
    return ((value >> 11 & 0x1F) * 255 / 31) << 16 | ((value >> 5 & 0x3F) * 255 / 63) << 8 |
           (value & 0x1F) * 255 / 31;
}

// alpha / 255 of the source over the destination, per byte; alpha is held to
// 0..255.
constexpr uint32_t BlendColors(uint32_t source, uint32_t destination, int32_t alpha) {
    const uint32_t a = static_cast<uint32_t>(std::clamp(alpha, 0, 255));
    if (source == destination || a == 0) {
        return destination;
    }
    if (a == 255) {
        return source;
    }
    return detail::PerByte(source, destination,
                           [a](uint32_t s, uint32_t d) { return (a * s + (255 - a) * d) / 255; });
}

// Per byte a x b / 255; an all-ones argument returns the other one unchanged.
constexpr uint32_t ModulateColors(uint32_t a, uint32_t b) {
    if (b == 0xFFFFFFFFu) {
        return a;
    }
    if (a == 0xFFFFFFFFu) {
        return b;
    }
    return detail::PerByte(a, b, [](uint32_t x, uint32_t y) { return x * y / 255; });
}

} // namespace VQ::Graphic
