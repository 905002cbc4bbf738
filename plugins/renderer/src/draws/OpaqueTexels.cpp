/*
 * Answers whether a rectangle of texture coordinates can sample only opaque texels. Count,
 * Transparent and Update set one flag a texel, 1 where alpha is below 255, and each ends by having
 * Sum rebuild a table of running totals over the flags. Opaque turns the coordinates into a texel
 * range and reads four entries of that table, so its cost doesn't grow with the rectangle.
 */
#include "OpaqueTexels.h"

#include <cmath>

namespace Brakko {
namespace {

// The texel range coordinates from `low` to `high` may sample in a texture
// `size` texels wide. Either filter reaches a texel further; the nearest
// one, well inside the range, stays within the texels the range covers.
std::pair<int, int> TexelSpan(float low, float high, int size, bool inside) {
    const double inset = inside ? OpaqueTexels::kNearestInset : 0.0;
    const int reach = inside ? 0 : 1;
    const auto texel = [size](double coordinate) {
        // The clamp keeps far-off coordinates within what an int holds, yet still outside the
        // texture, so that the range can come out empty.
        return std::clamp(std::floor(coordinate * size), -2.0, static_cast<double>(size) + 1);
    };
    // Both ends are included. For size 64 and coordinates 0.25 to 0.5, `inside` gives texels 16 to
    // 31, and otherwise 15 to 33.
    return {static_cast<int>(std::max(texel(low + inset / size) - reach, 0.0)),
            static_cast<int>(std::min(texel(high - inset / size) + reach, size - 1.0))};
}

} // namespace

void OpaqueTexels::Count(const uint32_t* pixels, int width, int height, int stride) {
    m_Width = std::max(width, 0);
    m_Height = std::max(height, 0);
    m_Clear.assign(static_cast<size_t>(m_Width) * m_Height, 0);
    for (int y = 0; y < m_Height; ++y) {
        for (int x = 0; x < m_Width; ++x) {
            m_Clear[static_cast<size_t>(y) * m_Width + x] =
                (pixels[static_cast<size_t>(y) * stride + x] >> 24) != 0xFF ? 1 : 0;
        }
    }
    Sum();
}

void OpaqueTexels::Transparent(int width, int height) {
    m_Width = std::max(width, 0);
    m_Height = std::max(height, 0);
    m_Clear.assign(static_cast<size_t>(m_Width) * m_Height, 1);
    Sum();
}

void OpaqueTexels::Update(const uint32_t* pixels, int stride, int x, int y, int width, int height) {
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            // Texels outside the texture are skipped one by one, so a rectangle may hang over any
            // edge.
            if (x + column >= 0 && x + column < m_Width && y + row >= 0 && y + row < m_Height) {
                m_Clear[static_cast<size_t>(y + row) * m_Width + (x + column)] =
                    (pixels[static_cast<size_t>(row) * stride + column] >> 24) != 0xFF ? 1 : 0;
            }
        }
    }
    Sum();
}

void OpaqueTexels::Sum() {
    // One extra row and column of zeros stand for the empty rectangles at the top and left edges,
    // so Before needs no special case for 0.
    m_Sums.assign(static_cast<size_t>(m_Width + 1) * (m_Height + 1), 0);
    for (int y = 0; y < m_Height; ++y) {
        uint32_t row = 0;
        for (int x = 0; x < m_Width; ++x) {
            row += m_Clear[static_cast<size_t>(y) * m_Width + x];
            // The total above this row plus the flags so far in this row.
            m_Sums[static_cast<size_t>(y + 1) * (m_Width + 1) + (x + 1)] = Before(x + 1, y) + row;
        }
    }
}

bool OpaqueTexels::Opaque(float u0, float v0, float u1, float v1, bool inside) const {
    if (m_Width == 0 || m_Height == 0 || !std::isfinite(u0 + v0 + u1 + v1)) {
        return false;
    }
    const auto [left, right] = TexelSpan(std::min(u0, u1), std::max(u0, u1), m_Width, inside);
    const auto [top, bottom] = TexelSpan(std::min(v0, v1), std::max(v0, v1), m_Height, inside);
    if (left > right || top > bottom) {
        return false;
    }
    // Take the total up to the far corner, remove the parts left and above, and add back the
    // corner removed twice. Unsigned wrapping on the way cancels out, so 0 means no flagged texel
    // in the range.
    return Before(right + 1, bottom + 1) - Before(left, bottom + 1) - Before(right + 1, top) +
               Before(left, top) ==
           0;
}

} // namespace Brakko
