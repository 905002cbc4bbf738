/*
 * Holds a block of pixels and keeps drawing inside it. Resize obtains the memory and sets the size
 * together, and copying goes through it, so a failed allocation leaves a 0 by 0 surface on which
 * later drawing touches nothing. Fill, Stretch and Blit first work out a clipped area and then
 * write to it without checking each destination pixel.
 */
#include "surface.h"

#include <algorithm>
#include <cstddef>
#include <new>

namespace plat::detail {

Surface::Surface(const Surface& other) { *this = other; }

Surface& Surface::operator=(const Surface& other) {
    // Without the self test, Resize would wipe the pixels that are about to be copied.
    if (this != &other && Resize(other.m_Width, other.m_Height)) {
        std::copy_n(other.m_Pixels.get(), Pixels().size(), m_Pixels.get());
    }
    return *this;
}

bool Surface::Resize(int width, int height) {
    const size_t count =
        static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0));
    // The new block is allocated before reset frees the old one, so both exist for a moment.
    m_Pixels.reset(count != 0 ? new (std::nothrow) uint32_t[count] : nullptr);
    const bool made = count == 0 || m_Pixels != nullptr;
    m_Width = made ? std::max(width, 0) : 0;
    m_Height = made ? std::max(height, 0) : 0;
    // Must follow the size assignments, since Pixels() takes its length from them; after a failure
    // that length is 0.
    std::fill_n(m_Pixels.get(), Pixels().size(), 0xFF000000u);
    return made;
}

RECT Surface::Clip(const RECT& rect) const {
    RECT clipped{std::max<LONG>(rect.left, 0), std::max<LONG>(rect.top, 0),
                 std::min<LONG>(rect.right, m_Width), std::min<LONG>(rect.bottom, m_Height)};
    // A rectangle wholly outside comes out inverted and is collapsed to nothing: 50-60 on a
    // surface 40 wide becomes 50-40, then 50-50.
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
        std::fill(Row(y) + area.left, Row(y) + area.right, pixel);
    }
}

void Surface::Put(int x, int y, uint32_t pixel) {
    if (x >= 0 && y >= 0 && x < m_Width && y < m_Height) {
        m_Pixels[Index(x, y)] = pixel;
    }
}

void Surface::Stretch(const RECT& dest, const Surface& source, const RECT& from) {
    const LONG width = dest.right - dest.left;
    const LONG height = dest.bottom - dest.top;
    const LONG fromWidth = from.right - from.left;
    const LONG fromHeight = from.bottom - from.top;
    // The source may be this surface: read from a copy then.
    Surface copy;
    if (&source == this) {
        copy = source;
    }
    const Surface& read = &source == this ? copy : source;
    const RECT area = Clip(dest);
    for (LONG y = area.top; y < area.bottom; ++y) {
        // Measured from dest.top and not the clipped top, so clipping does not shift the picture.
        // Two source rows over four give 0, 0, 1, 1. An empty `dest` never gets here, so the
        // division is by a positive height.
        const int64_t sy = from.top + int64_t{y - dest.top} * fromHeight / height;
        for (LONG x = area.left; x < area.right; ++x) {
            const int64_t sx = from.left + int64_t{x - dest.left} * fromWidth / width;
            // A sample that falls outside the source leaves the destination pixel as it was.
            if (sx >= 0 && sy >= 0 && sx < read.m_Width && sy < read.m_Height) {
                m_Pixels[Index(x, y)] = read.m_Pixels[read.Index(sx, sy)];
            }
        }
    }
}

void Surface::Blit(POINT at, const Surface& source, const RECT& clip) {
    // The area is also limited to where the source lies, which keeps the row reads below inside
    // it.
    const RECT area = Clip({std::max<LONG>(clip.left, at.x), std::max<LONG>(clip.top, at.y),
                            std::min<LONG>(clip.right, at.x + source.m_Width),
                            std::min<LONG>(clip.bottom, at.y + source.m_Height)});
    for (LONG y = area.top; y < area.bottom; ++y) {
        const uint32_t* from = source.Row(y - at.y) + (area.left - at.x);
        std::copy(from, from + (area.right - area.left), Row(y) + area.left);
    }
}

uint32_t PixelFromColor(COLORREF color) {
    return 0xFF000000u | uint32_t{GetRValue(color)} << 16 | uint32_t{GetGValue(color)} << 8 |
           GetBValue(color);
}

} // namespace plat::detail
