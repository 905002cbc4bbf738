#include "surface.h"

#include <algorithm>
#include <cstddef>

namespace plat::detail {

void Surface::Resize(int width, int height) {
    m_Width = std::max(width, 0);
    m_Height = std::max(height, 0);
    m_Pixels.assign(static_cast<size_t>(m_Width) * m_Height, 0xFF000000u);
}

RECT Surface::Clip(const RECT& rect) const {
    RECT clipped{std::max<LONG>(rect.left, 0), std::max<LONG>(rect.top, 0),
                 std::min<LONG>(rect.right, m_Width), std::min<LONG>(rect.bottom, m_Height)};
    if (clipped.right < clipped.left) {
        clipped.right = clipped.left;
    }
    if (clipped.bottom < clipped.top) {
        clipped.bottom = clipped.top;
    }
    return clipped;
}

void Surface::Fill(const RECT& rect, uint32_t pixel) {
    const RECT area = Clip(rect);
    for (LONG y = area.top; y < area.bottom; ++y) {
        const auto row = m_Pixels.begin() + static_cast<ptrdiff_t>(y) * m_Width;
        std::fill(row + area.left, row + area.right, pixel);
    }
}

void Surface::Put(int x, int y, uint32_t pixel) {
    if (x >= 0 && y >= 0 && x < m_Width && y < m_Height) {
        m_Pixels[static_cast<size_t>(y) * m_Width + x] = pixel;
    }
}

void Surface::Stretch(const RECT& dest, const Surface& source, const RECT& from) {
    const LONG width = dest.right - dest.left;
    const LONG height = dest.bottom - dest.top;
    const LONG fromWidth = from.right - from.left;
    const LONG fromHeight = from.bottom - from.top;
    // The source may be this surface: read from a copy.
    const std::vector<uint32_t> pixels = source.m_Pixels;
    const RECT area = Clip(dest);
    for (LONG y = area.top; y < area.bottom; ++y) {
        const int64_t sy = from.top + int64_t{y - dest.top} * fromHeight / height;
        for (LONG x = area.left; x < area.right; ++x) {
            const int64_t sx = from.left + int64_t{x - dest.left} * fromWidth / width;
            if (sx >= 0 && sy >= 0 && sx < source.m_Width && sy < source.m_Height) {
                m_Pixels[static_cast<size_t>(y) * m_Width + x] =
                    pixels[static_cast<size_t>(sy) * source.m_Width + static_cast<size_t>(sx)];
            }
        }
    }
}

void Surface::Blit(POINT at, const Surface& source, const RECT& clip) {
    const RECT area = Clip({std::max<LONG>(clip.left, at.x), std::max<LONG>(clip.top, at.y),
                            std::min<LONG>(clip.right, at.x + source.m_Width),
                            std::min<LONG>(clip.bottom, at.y + source.m_Height)});
    for (LONG y = area.top; y < area.bottom; ++y) {
        const auto from = source.m_Pixels.begin() +
                          static_cast<ptrdiff_t>(y - at.y) * source.m_Width + (area.left - at.x);
        std::copy(from, from + (area.right - area.left),
                  m_Pixels.begin() + static_cast<ptrdiff_t>(y) * m_Width + area.left);
    }
}

uint32_t PixelFromColor(COLORREF color) {
    return 0xFF000000u | uint32_t{GetRValue(color)} << 16 | uint32_t{GetGValue(color)} << 8 |
           GetBValue(color);
}

} // namespace plat::detail
