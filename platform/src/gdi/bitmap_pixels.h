#pragma once

// The pixels of a bitmap as a device-independent bitmap holds them: rows
// padded to 4 bytes, the first stored row the top one when top-down, else
// the bottom one; palette depths index a colour table, 16 bits are 5-5-5. Every depth a
// bitmap may have is one case of the two pixel accessors.

#include "platform/gdi.h"

#include <memory>
#include <vector>

namespace plat::detail {

class Surface;

// The depths a bitmap may have.
bool KnownDepth(int bits);
// Black to white in 2^bits steps at palette depths; empty above 8 bits.
std::vector<RGBQUAD> GreyRamp(int bits);
// Bytes of one stored row: (bits x width + 31) / 32 x 4.
size_t RowBytes(int width, int bits);

// A view of pixel rows in memory the caller owns (a bitmap's, or a buffer
// handed to GetDIBits or SetDIBits).
struct PixelRows {
    int width = 0;
    int height = 0;
    int bits = 0;
    bool topDown = false;
    uint8_t* data = nullptr;
    const RGBQUAD* colours = nullptr;
    size_t colourCount = 0;

    size_t Stride() const { return RowBytes(width, bits); }
    // 0x00RRGGBB of the pixel at (x, y), y counted from the top.
    uint32_t Rgb(int x, int y) const;
    // At palette depths the nearest table entry.
    void SetRgb(int x, int y, uint32_t rgb);
};

// A bitmap's own pixels and colour table.
class Bitmap {
public:
    // Null for an unknown depth, a side below 1, or more than 256 MiB of rows.
    static std::shared_ptr<Bitmap> Make(int width, int height, int bits, bool topDown);

    int Width() const { return m_Rows.width; }
    int Height() const { return m_Rows.height; }
    int Bits() const { return m_Rows.bits; }
    uint8_t* Data() { return m_Bytes.get(); }
    // At palette depths a grey ramp from black to white until it is set.
    std::vector<RGBQUAD>& Colours() { return m_Colours; }
    // The view is valid until the colour table changes size.
    PixelRows Rows();
    PixelRows Rows() const;

private:
    Bitmap() = default;
    PixelRows m_Rows;
    std::unique_ptr<uint8_t[]> m_Bytes;
    std::vector<RGBQUAD> m_Colours;
};

// Nearest-pixel copy of all of `from` onto all of `to`.
void CopyScaled(const PixelRows& from, PixelRows& to);
// The bitmap as an opaque surface, and the surface written back into it.
void ToSurface(const Bitmap& bitmap, Surface& out);
void FromSurface(const Surface& surface, Bitmap& bitmap);

} // namespace plat::detail
