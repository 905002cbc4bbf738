#pragma once

// Little-endian pixel loads and stores and the channel packings every
// conversion shares; all of them inline so each conversion loop keeps its
// formulas in place.

#include <cstdint>

namespace VQ::Graphic {

inline uint16_t Load16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
// Three bytes, the first one lowest: 0x00RRGGBB for B, G, R.
inline uint32_t Load24(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16;
}
inline uint32_t Load32(const uint8_t* p) { return Load24(p) | uint32_t{p[3]} << 24; }

// A pixel of 1 to 4 bytes.
inline uint32_t LoadPixelBytes(const uint8_t* p, uint32_t bytes) {
    switch (bytes) {
    case 1:
        return p[0];
    case 2:
        return Load16(p);
    case 3:
        return Load24(p);
    default:
        return Load32(p);
    }
}

inline void Store16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void Store24(uint8_t* p, uint32_t v) {
    Store16(p, v);
    p[2] = static_cast<uint8_t>(v >> 16);
}
inline void Store32(uint8_t* p, uint32_t v) {
    Store24(p, v);
    p[3] = static_cast<uint8_t>(v >> 24);
}

inline uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return r << 16 | g << 8 | b; }

inline uint32_t Expand4(uint32_t v) { return (v & 0x0F) * 255 / 15; }
// v * 255 / 31 for every 5-bit v, in a form vector units multiply.
inline uint32_t Expand5(uint32_t v) { return (v & 0x1F) * 1053 >> 7; }
inline uint32_t Expand6(uint32_t v) { return (v & 0x3F) * 255 / 63; }

// 8-bit channels keep their top bits.
inline uint32_t To555(uint32_t r, uint32_t g, uint32_t b) {
    return (r >> 3) << 10 | (g >> 3) << 5 | b >> 3;
}
inline uint32_t To565(uint32_t r, uint32_t g, uint32_t b) {
    return (r >> 3) << 11 | (g >> 2) << 5 | b >> 3;
}
inline uint32_t Key555(uint32_t key) {
    return To555(key >> 16 & 0xFF, key >> 8 & 0xFF, key & 0xFF);
}
inline uint32_t Key565(uint32_t key) {
    return To565(key >> 16 & 0xFF, key >> 8 & 0xFF, key & 0xFF);
}

inline uint32_t Rgb555To888(uint32_t v) {
    return Rgb(Expand5(v >> 10), Expand5(v >> 5), Expand5(v));
}
// Rgb555To888 with `top` in the highest byte, worked in 16-bit lanes: every
// product stays below 2^15, so SSE2 multiplies eight pixels at a time, which
// it cannot do for the 32-bit form.
inline uint32_t Rgb555To8888(uint16_t v, uint16_t top) {
    const auto expand = [](uint16_t c) {
        return static_cast<uint16_t>(static_cast<uint16_t>((c & 0x1F) * 1053) >> 7);
    };
    const auto high = static_cast<uint16_t>(top << 8 | expand(static_cast<uint16_t>(v >> 10)));
    const auto low = static_cast<uint16_t>(expand(static_cast<uint16_t>(v >> 5)) << 8 | expand(v));
    return uint32_t{high} << 16 | low;
}
inline uint32_t Rgb565To888(uint32_t v) {
    return Rgb(Expand5(v >> 11), Expand6(v >> 5), Expand5(v));
}
inline uint32_t Rgb555To565(uint32_t v) {
    const uint32_t green = ((v >> 5 & 0x1F) * 63 + 15) / 31;
    return (v >> 10 & 0x1F) << 11 | green << 5 | (v & 0x1F);
}
inline uint32_t Rgb565To555(uint32_t v) {
    return (v >> 11 & 0x1F) << 10 | (v >> 6 & 0x1F) << 5 | (v & 0x1F);
}

} // namespace VQ::Graphic
