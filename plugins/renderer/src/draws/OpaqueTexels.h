#pragma once

// Which texels of a texture are opaque, so that a draw whose every texel
// passes the alpha test may count as covering what lies behind it.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace Brakko {

// Where a texture's texels are not fully opaque, counted so that any
// rectangle of texels is asked at once.
class OpaqueTexels {
public:
    // With the nearest filter, coordinates this many texels inside a
    // rectangle's edges sample no texel beyond them.
    static constexpr double kNearestInset = 5e-4;

    // Rows top first, 0xAARRGGBB; `stride` pixels a row.
    void Count(const uint32_t* pixels, int width, int height, int stride);
    // Every texel transparent, as a made texture starts.
    void Transparent(int width, int height);
    // The rectangle of texels (x, y, width, height) changed to `pixels`.
    void Update(const uint32_t* pixels, int stride, int x, int y, int width, int height);
    // Every texel the coordinates between the corners may sample, clamped
    // to the edge, is opaque: with either filter, or with the nearest one
    // `inside` the rectangle, where no texel beyond its edges is reached.
    bool Opaque(float u0, float v0, float u1, float v1, bool inside) const;
    // The fewer texels the coordinate ranges span, across or down.
    double Extent(float uRange, float vRange) const {
        return std::min(uRange * static_cast<double>(m_Width),
                        vRange * static_cast<double>(m_Height));
    }

private:
    void Sum();
    // Texels not fully opaque in [0, x) x [0, y).
    uint32_t Before(int x, int y) const {
        return m_Sums[static_cast<size_t>(y) * (m_Width + 1) + static_cast<size_t>(x)];
    }

    int m_Width = 0;
    int m_Height = 0;
    std::vector<uint8_t> m_Clear;
    std::vector<uint32_t> m_Sums;
};

// The texels known of a GL texture (null: none known).
using TexelLookup = std::function<const OpaqueTexels*(uint32_t texture)>;

} // namespace Brakko
