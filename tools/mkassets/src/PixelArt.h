#pragma once

// Small colour helpers for the generated pictures. Everything is a pure
// function of its arguments, so two runs draw the same bytes.

#include <algorithm>
#include <array>
#include <cstdint>

namespace assetgen {

// The game's diamond: a cut gem of four cyan facets (upper left, upper
// right, lower left, lower right) inside a dark outline.
inline constexpr std::array<uint32_t, 4> kGemFacets{0xA0F0FF, 0x60E0FF, 0x30B0E0, 0x2090C0};
inline constexpr uint32_t kGemOutline = 0x105070;

// Each channel times `factor`, clamped to 0..255.
inline uint32_t Shade(uint32_t rgb, double factor) {
    uint32_t result = 0;
    for (const int shift : {0, 8, 16}) {
        const double channel = static_cast<double>((rgb >> shift) & 0xFF) * factor;
        result |= static_cast<uint32_t>(std::clamp(channel, 0.0, 255.0)) << shift;
    }
    return result;
}

// A fixed pseudo-random value of a pixel.
inline uint32_t Hash(int x, int y, uint32_t seed) {
    uint32_t h = seed * 0x9E3779B9u ^ static_cast<uint32_t>(x) * 0x85EBCA6Bu ^
                 static_cast<uint32_t>(y) * 0xC2B2AE35u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    return h ^ (h >> 15);
}

// `rgb` lighter or darker by up to `amount`, by pixel.
inline uint32_t Grain(uint32_t rgb, int x, int y, uint32_t seed, double amount) {
    const double unit = static_cast<double>(Hash(x, y, seed) % 1001) / 1000.0;
    return Shade(rgb, 1.0 + amount * (2.0 * unit - 1.0));
}

} // namespace assetgen
