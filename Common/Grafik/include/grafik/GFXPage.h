#pragma once

// A software frame buffer: pixel memory of one depth (1, 4, 8, 15, 16, 24 or
// 32 bits) with a pitch, a drawing origin and an inclusive clip rectangle,
// and the primitives that draw into it. The memory comes from the derived
// pages; colours are native pixel values of the page's depth.

#include "platform/windowtypes.h"

#include <cstdint>

namespace VQ::Graphic {

class Palette;

class GFXPage {
public:
    // The memory is valid only while the page is locked.
    static constexpr uint32_t PF_LOCK = 0x80000000u;
    static constexpr uint32_t PF_RGB555 = 0x40000000u;
    static constexpr uint32_t PF_RGB565 = 0x20000000u;

    GFXPage() = default;
    GFXPage(const GFXPage&) = delete;
    GFXPage& operator=(const GFXPage&) = delete;

    // The slots keep this order; the destructor comes last, so that deleting
    // a derived page through this class still runs its own Destroy.
    virtual plat::HDC GetDC();
    virtual void Placeholder();
    virtual plat::HWND GetWindow();
    // Take over or hand out the page's colours; a plain page has none.
    virtual void SetPalette(Palette& palette);
    virtual void GetPalette(Palette& palette);
    virtual ~GFXPage();

    // Gives back the drawing objects the page owns and empties it; the
    // origin stays.
    bool Destroy();
    // The pitch is the row size of the depth rounded up to 4 bytes; the clip
    // rectangle becomes the whole page.
    bool Setup(plat::HWND window, uint32_t width, uint32_t height, uint8_t depth);
    // Exactly PF_RGB555 also makes the page 15 bits deep.
    void SetFlags(uint32_t flags);
    void SetPitch(uint32_t pitch) { m_Pitch = pitch; }
    void SetOrigin(int32_t x, int32_t y);
    // The handle setters delete the handle they replace.
    void SetDC(plat::HDC dc);
    void SetPaletteHandle(plat::HPALETTE palette);
    void SetBitmap(plat::HBITMAP bitmap);
    // All four -1: the whole page; otherwise ordered and held inside it.
    void SetClipRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

    uint32_t GetFlags() const { return m_Flags; }
    int32_t GetWidth() const { return m_Width; }
    int32_t GetHeight() const { return m_Height; }
    uint8_t GetDepth() const { return m_Depth; }
    uint32_t GetPitch() const { return m_Pitch; }
    int32_t GetClipLeft() const { return m_ClipLeft; }
    int32_t GetClipTop() const { return m_ClipTop; }
    int32_t GetClipRight() const { return m_ClipRight; }
    int32_t GetClipBottom() const { return m_ClipBottom; }
    uint8_t* GetData() { return m_Pixels; }
    const uint8_t* GetData() const { return m_Pixels; }
    int32_t GetOriginX() const { return m_OriginX; }
    int32_t GetOriginY() const { return m_OriginY; }
    plat::HPALETTE GetPaletteHandle() const { return m_PaletteHandle; }
    plat::HBITMAP GetBitmap() const { return m_Bitmap; }

    // Operations with an `absolute` argument add the origin when it is
    // false; the others always add it. Drawing is cut at the clip rectangle.
    void PutPixel(int32_t x, int32_t y, uint32_t colour, bool absolute);
    // Bounded by the page, not the clip rectangle; 0 outside.
    uint32_t GetPixel(int32_t x, int32_t y) const;
    void HLine(int32_t x1, int32_t x2, int32_t y, uint32_t colour, bool absolute);
    // Every point is clipped on its own.
    void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour, bool absolute);
    // Cuts the line at the clip rectangle first.
    void ClippedLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour,
                     bool absolute);
    // 1 below the clip, else 2 above it; or-ed with 8 right of it, else 4
    // left of it.
    uint8_t OutCode(int32_t x, int32_t y) const;
    void FillBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour, bool absolute);
    void Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour);
    // Radii above 2^20 draw nothing.
    void Ellipse(int32_t cx, int32_t cy, int32_t rx, int32_t ry, uint32_t colour);
    void EllipseLarge(int32_t cx, int32_t cy, int32_t rx, int32_t ry, uint32_t colour);
    void FillEllipse(int32_t cx, int32_t cy, int32_t rx, int32_t ry, uint32_t colour);
    // 15- and 16-bit pages only: each step moves every colour field one unit
    // toward 0 or toward its maximum; at most 64 steps.
    void Darken(int32_t x, int32_t y, uint32_t steps);
    void Brighten(int32_t x, int32_t y, uint32_t steps);
    void Halve(int32_t x, int32_t y);

    // Native values for the page's depth; depths without a packing give 0.
    // PackColor takes components already at the field widths.
    uint32_t PackColor(uint32_t r, uint32_t g, uint32_t b, uint32_t a) const;
    uint32_t PackColor8(uint32_t r, uint32_t g, uint32_t b, uint32_t a) const;
    // From 0x00RRGGBB.
    uint32_t ColorFromRGB(uint32_t colour) const;
    // From 0x00BBGGRR.
    uint32_t ColorFromCOLORREF(uint32_t colour) const;

protected:
    void SetData(uint8_t* pixels) { m_Pixels = pixels; }
    // The bitmap the device context held before the page's own; put back
    // before that one is deleted.
    void SetPreviousBitmap(plat::HBITMAP bitmap) { m_PreviousBitmap = bitmap; }

private:
    // Absolute coordinates, wide enough that adding the origin never wraps.
    void Plot(int64_t x, int64_t y, uint32_t colour);
    void Span(int64_t x1, int64_t x2, int64_t y, uint32_t colour);
    void Bresenham(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint32_t colour);
    uint8_t OutCode(int64_t x, int64_t y) const;
    void Write(int32_t x, int32_t y, uint32_t colour);
    // Steps the pixel by a signed count of units per field, held inside them.
    void StepFields(int32_t x, int32_t y, int32_t units);
    // The ellipse outline or, with `fill`, its rows.
    void Oval(int32_t cx, int32_t cy, int32_t rx, int32_t ry, uint32_t colour, bool fill);
    // Of a pixel at a depth of whole bytes.
    uint8_t* Address(int32_t x, int32_t y) const;

    uint8_t* m_Pixels = nullptr;
    int32_t m_OriginX = 0;
    int32_t m_OriginY = 0;
    uint8_t m_Depth = 0;
    uint32_t m_Flags = 0;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    uint32_t m_Pitch = 0;
    int32_t m_ClipLeft = 0;
    int32_t m_ClipTop = 0;
    int32_t m_ClipRight = 0;
    int32_t m_ClipBottom = 0;
    plat::HDC m_DC = nullptr;
    plat::HWND m_Window = nullptr;
    plat::HPALETTE m_PaletteHandle = nullptr;
    plat::HBITMAP m_Bitmap = nullptr;
    plat::HBITMAP m_PreviousBitmap = nullptr;
};

} // namespace VQ::Graphic
