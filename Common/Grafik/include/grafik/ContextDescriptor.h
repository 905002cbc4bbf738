#pragma once

// The software raster context: a pixel buffer with a depth in bits, an
// inclusive clip rectangle and a table of per-depth routines, so that every
// drawing or copy is one table call after clipping. Colours are 0x00RRGGBB
// (at 32 bits the top byte goes into the pixel); native values are pixels as
// stored at the depth. A context over foreign pixels (SetData, the views)
// must not outlive them.

#include "grafik/ImageData.h"

#include <cstdint>

namespace VQ::Graphic {

class GFXPage;
class Image;
struct ContextRoutines;

class ContextDescriptor : public ImageData {
public:
    // Empty, with the no-data flag set.
    ContextDescriptor();
    // Deep copies with the source's stride and palette but not its colour
    // key; the copy of a context gets a full clip rectangle.
    explicit ContextDescriptor(const ImageData& source);
    ContextDescriptor(const ContextDescriptor& source);
    // A view of a page's memory (AttachPage).
    ContextDescriptor(GFXPage* page, const Palette* palette);
    // A view of an image's pixels (AttachImage).
    ContextDescriptor(Image* image, const Palette* palette);
    // A view of the area (x, y, width, height) of an image; 0 as width or
    // height means the image's. An area outside the image, or one that
    // starts inside a byte, gets the no-data flag.
    ContextDescriptor(Image* image, int32_t x, int32_t y, int32_t width, int32_t height,
                      const Palette* palette);
    // Assign.
    ContextDescriptor& operator=(const ContextDescriptor& source);
    ~ContextDescriptor() override;

    // On success the depth and routines follow the new format; the clip
    // rectangle stays.
    bool ConvertSelfTo(uint32_t format, int32_t bytesPerLine = 0, bool useColorKey = false,
                       uint32_t colorKey = 0, int32_t x = 0, int32_t y = 0, int32_t width = 0,
                       int32_t height = 0) override;
    // Views foreign pixels; depth from BitsPerPixel, full clip rectangle.
    void SetData(int32_t width, int32_t height, int32_t bytesPerLine, uint32_t format,
                 uint8_t* pixels) override;
    // Owned, zeroed pixels; the given stride stays in force.
    bool CreateData(int32_t width, int32_t height, uint32_t format,
                    int32_t bytesPerLine = 0) override;
    // A view of the whole image; with a transparency list the image's
    // transparent colour becomes the context's, as 0x00RRGGBB.
    virtual bool AttachImage(Image* image, const Palette* palette);
    // A view of the page from its origin on, clipped by the page's clip
    // rectangle; a view that would start outside the page, or sees nothing
    // of its clip rectangle, gets the no-data flag. The palette is taken for
    // depths up to 8.
    virtual bool AttachPage(GFXPage* page, const Palette* palette);

    // The pixel buffer assignment (through CreateData), then the routines.
    void Assign(const ImageData& source);
    // Leaves an empty context of depth 0.
    void Clear();
    // Fills the routine table for the depth and resets the stride to the
    // packed row.
    void SetupRoutines();
    // Each edge on its own: one outside the image, or past the opposite
    // edge, falls back to the image's edge.
    void SetClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
    uint32_t ToNativeColor(uint32_t colour) const;
    // 0 when the palette has no entries.
    uint32_t NearestPaletteIndex(uint32_t colour) const;

    // A new context owned by the caller, or null with a log line.
    ContextDescriptor* ConvertTo(uint32_t format, int32_t bytesPerLine = 0,
                                 bool useColorKey = false, uint32_t colorKey = 0, int32_t x = 0,
                                 int32_t y = 0, int32_t width = 0, int32_t height = 0) const;
    ContextDescriptor* ConvertToDepth(uint32_t depth, int32_t bytesPerLine = 0,
                                      bool useColorKey = false, uint32_t colorKey = 0,
                                      int32_t x = 0, int32_t y = 0, int32_t width = 0,
                                      int32_t height = 0) const;
    bool ConvertSelfToDepth(uint32_t depth, int32_t bytesPerLine = 0, bool useColorKey = false,
                            uint32_t colorKey = 0, int32_t x = 0, int32_t y = 0, int32_t width = 0,
                            int32_t height = 0);

    // New images owned by the caller: all rows, or the rows and columns of
    // an area that lie inside the context (the rest stays 0). Null with a
    // log line when the size does not fit an image; CopyToImage gives null
    // without pixels and below 8 bits per pixel.
    Image* ToImage() const;
    Image* CopyToImage(int32_t x, int32_t y, int32_t width, int32_t height) const;

    bool NoData() const { return m_NoData; }
    uint32_t Depth() const { return m_Depth; }
    int32_t ClipLeft() const { return m_ClipLeft; }
    int32_t ClipTop() const { return m_ClipTop; }
    int32_t ClipRight() const { return m_ClipRight; }
    int32_t ClipBottom() const { return m_ClipBottom; }

    // Single pixels, clipped unless said otherwise.
    void PutPixel(int32_t x, int32_t y, uint32_t colour);
    // No test at all: the caller keeps (x, y) inside the image.
    void PutPixelUnclipped(int32_t x, int32_t y, uint32_t colour);
    // 0x00RRGGBB (32 bits: the whole pixel); 0 outside the clip rectangle.
    // ImageData's raw read is GetDirectPixel here.
    uint32_t GetPixel(int32_t x, int32_t y) const;
    // Native values, bounded by the image instead of the clip rectangle.
    void PutDirectPixel(int32_t x, int32_t y, uint32_t native);
    uint32_t GetDirectPixel(int32_t x, int32_t y) const;
    // Above 254 the colour is written as it is, 0 or less changes nothing.
    void BlendPixel(int32_t x, int32_t y, uint32_t colour, int32_t alpha);
    // Every pixel whose colour (red, green, blue) is `oldColour` becomes
    // `newColour`; true when one matched.
    bool ReplaceColor(uint32_t oldColour, uint32_t newColour);

    // At 1 and 4 bits the colour of HLine (and so of FillRect, FillEllipse
    // and Rectangle's rows) is a palette index: bit 0 or the low nibble.
    void HLine(int32_t x1, int32_t x2, int32_t y, uint32_t colour);
    void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour);
    void LineAA(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour);
    // Empty rectangles draw nothing.
    void FillRect(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour);
    void Rectangle(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour);
    // Radii count as their absolute values; above 2^20 nothing is drawn.
    void Ellipse(int32_t cx, int32_t cy, int32_t rx, int32_t ry, uint32_t colour);
    void FillEllipse(int32_t cx, int32_t cy, int32_t rx, int32_t ry, uint32_t colour);
    void Circle(int32_t cx, int32_t cy, int32_t r, uint32_t colour);
    void FillCircle(int32_t cx, int32_t cy, int32_t r, uint32_t colour);
    // 15 and 16 bits only.
    void FillRectAlpha(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour,
                       int32_t alpha);

    // Pixel addresses from PixelData, unclipped; depths without the routine
    // leave the pixel alone.
    void CopyPixelAt(uint8_t* destination, const uint8_t* source) const;
    void BlendPixelAt(uint8_t* destination, const uint8_t* source, int32_t alpha) const;
    void CopyPixelMaskedAt(uint8_t* destination, const uint8_t* source, const uint8_t* mask) const;

    // Copies of the area (x, y, width, height) of this context to (dx, dy)
    // of the target (null: this context), clipped by both clip rectangles.
    // CopyArea, the keyed, added and mirrored copies first convert this
    // context for good into the target's format when the two differ.
    void CopyLine(int32_t x, int32_t y, int32_t count, int32_t dx, int32_t dy,
                  ContextDescriptor* target);
    void CopyLineKeyed(int32_t x, int32_t y, int32_t count, int32_t dx, int32_t dy,
                       uint32_t nativeKey, ContextDescriptor* target);
    void CopyArea(int32_t x, int32_t y, int32_t width, int32_t height, int32_t dx, int32_t dy,
                  ContextDescriptor* target);
    // Converts only when the pixel sizes differ; a 32-bit source with alpha
    // is blended by its top byte.
    void CopyAreaWithAlpha(int32_t x, int32_t y, int32_t width, int32_t height, int32_t dx,
                           int32_t dy, ContextDescriptor* target);
    void CopyAreaKeyed(int32_t x, int32_t y, int32_t width, int32_t height, int32_t dx, int32_t dy,
                       uint32_t key, ContextDescriptor* target);
    // Each byte of source and target added, held at 255.
    void CopyAreaAdd(int32_t x, int32_t y, int32_t width, int32_t height, int32_t dx, int32_t dy,
                     ContextDescriptor* target);
    void CopyAreaAddKeyed(int32_t x, int32_t y, int32_t width, int32_t height, int32_t dx,
                          int32_t dy, uint32_t key, ContextDescriptor* target);
    // A tint of 0xFFFFFFFF is the untinted copy; the key is tested on the
    // untinted colour.
    void CopyAreaAddKeyedTinted(int32_t x, int32_t y, int32_t width, int32_t height, int32_t dx,
                                int32_t dy, uint32_t key, ContextDescriptor* target, uint32_t tint);
    // Converts nothing unless the tint is 0xFFFFFFFF (CopyArea).
    void CopyAreaTinted(int32_t x, int32_t y, int32_t width, int32_t height, int32_t dx, int32_t dy,
                        uint32_t tint, ContextDescriptor* target);
    void CopyAreaMirrorX(int32_t x, int32_t y, int32_t width, int32_t height, int32_t dx,
                         int32_t dy, ContextDescriptor* target);
    void CopyAreaMirrorY(int32_t x, int32_t y, int32_t width, int32_t height, int32_t dx,
                         int32_t dy, ContextDescriptor* target);

    // Blended copies: alpha 0..255 of the source over the target (above 255
    // counts as 255, 0 or less copies nothing). They convert this context
    // silently into the target's format; a copy into this context itself
    // reads the pixels as they were before it.
    void CopyAreaAlpha(int32_t x, int32_t y, int32_t width, int32_t height, int32_t dx, int32_t dy,
                       int32_t alpha, ContextDescriptor* target);
    // 15 to 32 bits; source pixels equal to the key stay out.
    void CopyAreaKeyedAlpha(int32_t x, int32_t y, int32_t width, int32_t height, int32_t dx,
                            int32_t dy, int32_t alpha, uint32_t key, ContextDescriptor* target);
    // Through an 8-bit mask of this context's size, read at the source
    // position; 8 bits and more.
    void CopyAreaMasked(int32_t x, int32_t y, int32_t width, int32_t height, int32_t dx, int32_t dy,
                        int32_t alpha, const ContextDescriptor* mask, ContextDescriptor* target);
    // The tint does not change the colours: the copy is CopyAreaMasked.
    void CopyAreaMaskedTinted(int32_t x, int32_t y, int32_t width, int32_t height, int32_t dx,
                              int32_t dy, int32_t alpha, uint32_t tint,
                              const ContextDescriptor* mask, ContextDescriptor* target);
    // Tinted colours with alpha x mask in their top byte, pixel by pixel
    // through the clipped reads and writes.
    void MaskRowsTinted(int32_t x, int32_t y, int32_t width, int32_t height, int32_t dx, int32_t dy,
                        int32_t alpha, uint32_t tint, const ContextDescriptor* mask,
                        ContextDescriptor* target);
    // This 8-bit context is the mask through which the colour is blended
    // onto a target of 15 to 32 bits.
    void PaintThroughMask(int32_t x, int32_t y, int32_t width, int32_t height, int32_t dx,
                          int32_t dy, uint32_t colour, ContextDescriptor* target);

    // Run-list copies of a sprite with holes. Each row of the list is a
    // little-endian count and that many run bytes: bits 5-0 the length (0:
    // this context's width), bits 7-6 the type (0 opaque, 1 alpha from the
    // alpha context at the area position, 2 and 3 transparent; the tinted
    // copy draws 3 like 1). The list must describe every row of the area.
    void CopyAreaCompressed(int32_t x, int32_t y, int32_t width, int32_t height, int32_t dx,
                            int32_t dy, const uint8_t* const* list,
                            const ContextDescriptor* alphaContext, ContextDescriptor* target);
    // A tint of 0xFFFFFFFF is CopyAreaCompressed; others blend the tinted
    // colours without converting.
    void CopyAreaCompressedTinted(int32_t x, int32_t y, int32_t width, int32_t height, int32_t dx,
                                  int32_t dy, const uint8_t* const* list, uint32_t tint,
                                  const ContextDescriptor* alphaContext, ContextDescriptor* target);

    // The whole context rotated by `angle` degrees and scaled by (sx, sy)
    // around its centre, which lands on (x, y) of the target. Scales of 0,
    // values that are not finite and steps beyond 32 bits draw nothing.
    void CopyRotated(int32_t x, int32_t y, float angle, float sx, float sy,
                     ContextDescriptor* target);
    void CopyRotatedKeyed(int32_t x, int32_t y, float angle, float sx, float sy, uint32_t key,
                          ContextDescriptor* target);
    void CopyRotatedBlend(int32_t x, int32_t y, float angle, float sx, float sy, int32_t alpha,
                          ContextDescriptor* target);
    // The mask is an 8-bit context of at least this context's size.
    void CopyRotatedMasked(int32_t x, int32_t y, float angle, float sx, float sy, int32_t alpha,
                           const ContextDescriptor* mask, ContextDescriptor* target);
    void CopyRotatedMaskedTinted(int32_t x, int32_t y, float angle, float sx, float sy,
                                 int32_t alpha, uint32_t tint, const ContextDescriptor* mask,
                                 ContextDescriptor* target);
    void CopyRotatedAddKeyed(int32_t x, int32_t y, float angle, float sx, float sy, uint32_t key,
                             ContextDescriptor* target);
    void CopyRotatedAddKeyedTinted(int32_t x, int32_t y, float angle, float sx, float sy,
                                   uint32_t key, uint32_t tint, ContextDescriptor* target);
    // The area (0, 0, sourceWidth, sourceHeight) stretched onto the target
    // rectangle; reads stay inside this context.
    void CopyScaled(int32_t sourceWidth, int32_t sourceHeight, int32_t dx, int32_t dy,
                    int32_t width, int32_t height, ContextDescriptor* target);
    void CopyScaledKeyed(int32_t sourceWidth, int32_t sourceHeight, int32_t dx, int32_t dy,
                         int32_t width, int32_t height, uint32_t key, ContextDescriptor* target);
    // 15, 24 and 32 bits; weights alpha x mask / 255 in 32nds, held at 32.
    void CopyScaledMasked(int32_t sourceWidth, int32_t sourceHeight, int32_t dx, int32_t dy,
                          int32_t width, int32_t height, int32_t alpha,
                          const ContextDescriptor* mask, ContextDescriptor* target);

private:
    bool Drawable() const { return !m_NoData && pixels != nullptr; }
    bool InClip(int64_t x, int64_t y) const {
        return x >= m_ClipLeft && x <= m_ClipRight && y >= m_ClipTop && y <= m_ClipBottom;
    }
    void SetFullClip();
    // Plots at wide coordinates: points beyond the 32-bit range are outside.
    void Plot(int64_t x, int64_t y, uint32_t colour);
    void Row(int64_t x1, int64_t x2, int64_t y, uint32_t colour);
    void Oval(int32_t cx, int32_t cy, int32_t rx, int32_t ry, uint32_t colour, bool fill);
    // Makes this context a drawable view of foreign pixels at a depth, with
    // the palette for depths up to 8.
    void TakeView(uint8_t* data, int32_t width, int32_t height, uint32_t depth,
                  int32_t bytesPerLine, const Palette* palette);
    void TakeTransparentColor(const Image& image);

    bool m_NoData = true;
    uint32_t m_Depth = 0;
    int32_t m_ClipLeft = 0;
    int32_t m_ClipTop = 0;
    int32_t m_ClipRight = 0;
    int32_t m_ClipBottom = 0;
    const ContextRoutines* m_Routines;
};

} // namespace VQ::Graphic
