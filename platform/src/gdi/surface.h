#pragma once

// A window's software surface: 0xAARRGGBB pixels, row by row from the top.
// Drawing is clipped to it, right and bottom exclusive.

#include "platform/windowtypes.h"

#include <cstdint>
#include <vector>

namespace plat::detail {

class Surface {
public:
    // Opaque black after every change of size.
    void Resize(int width, int height);
    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    const std::vector<uint32_t>& Pixels() const { return m_Pixels; }

    // The part of `rect` that lies on the surface.
    RECT Clip(const RECT& rect) const;
    void Fill(const RECT& rect, uint32_t pixel);
    void Put(int x, int y, uint32_t pixel);
    // A pixel on the surface.
    uint32_t At(int x, int y) const { return m_Pixels[static_cast<size_t>(y) * m_Width + x]; }
    // Nearest-pixel scaling of (sx, sy, sw, sh) of `source` onto
    // (x, y, w, h); all sizes are positive.
    void Stretch(const RECT& dest, const Surface& source, const RECT& from);
    // `source` unscaled with its top left corner at `at`, within `clip`.
    void Blit(POINT at, const Surface& source, const RECT& clip);

private:
    int m_Width = 0;
    int m_Height = 0;
    std::vector<uint32_t> m_Pixels;
};

// 0x00BBGGRR to an opaque surface pixel.
uint32_t PixelFromColor(COLORREF color);

} // namespace plat::detail
