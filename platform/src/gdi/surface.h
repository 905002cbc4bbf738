#pragma once

// A window's software surface: 0xAARRGGBB pixels, row by row from the top.
// Drawing is clipped to it, right and bottom exclusive. Its memory is asked
// for without throwing, because its size comes from callers and templates.

#include "platform/windowtypes.h"

#include <cstdint>
#include <memory>
#include <span>

namespace plat::detail {

class Surface {
public:
    Surface() = default;
    // A copy whose memory cannot be had is empty.
    Surface(const Surface& other);
    Surface& operator=(const Surface& other);
    Surface(Surface&& other) noexcept = default;
    Surface& operator=(Surface&& other) noexcept = default;
    ~Surface() = default;

    // Opaque black after every change of size; false, and an empty surface,
    // when the memory cannot be had.
    bool Resize(int width, int height);
    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    std::span<const uint32_t> Pixels() const {
        return {m_Pixels.get(), static_cast<size_t>(m_Width) * static_cast<size_t>(m_Height)};
    }

    // The part of `rect` that lies on the surface.
    RECT Clip(const RECT& rect) const;
    void Fill(const RECT& rect, uint32_t pixel);
    void Put(int x, int y, uint32_t pixel);
    // A pixel on the surface.
    uint32_t At(int x, int y) const { return m_Pixels[Index(x, y)]; }
    // Nearest-pixel scaling of (sx, sy, sw, sh) of `source` onto
    // (x, y, w, h); all sizes are positive.
    void Stretch(const RECT& dest, const Surface& source, const RECT& from);
    // `source` unscaled with its top left corner at `at`, within `clip`.
    void Blit(POINT at, const Surface& source, const RECT& clip);

private:
    size_t Index(int64_t x, int64_t y) const { return static_cast<size_t>(y * m_Width + x); }
    uint32_t* Row(int64_t y) { return m_Pixels.get() + Index(0, y); }
    const uint32_t* Row(int64_t y) const { return m_Pixels.get() + Index(0, y); }

    int m_Width = 0;
    int m_Height = 0;
    std::unique_ptr<uint32_t[]> m_Pixels;
};

// 0x00BBGGRR to an opaque surface pixel.
uint32_t PixelFromColor(COLORREF color);

} // namespace plat::detail
