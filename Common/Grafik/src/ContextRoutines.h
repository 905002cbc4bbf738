#pragma once

// The per-depth routine table of the raster context and the pixel addressing
// its routines share. A null entry means the depth has no such routine; the
// operation that would call it does nothing.

#include "grafik/ContextDescriptor.h"

#include <cstddef>
#include <cstdint>

namespace VQ::Graphic {

struct ContextRoutines {
    // Writes a native value at (x, y).
    void (*PutNative)(ContextDescriptor& context, int32_t x, int32_t y, uint32_t native) = nullptr;
    // Fills x1..x2 (ordered, inside the row) of row y with a colour.
    void (*HLineRow)(ContextDescriptor& context, int32_t x1, int32_t x2, int32_t y,
                     uint32_t colour) = nullptr;
    // The pixel as 0x00RRGGBB.
    uint32_t (*GetRGB)(const ContextDescriptor& context, int32_t x, int32_t y) = nullptr;
    void (*CopyPixel)(uint8_t* destination, const uint8_t* source) = nullptr;
    // alpha 0..255 of the source over the destination.
    void (*BlendPixelRoutine)(uint8_t* destination, const uint8_t* source,
                              uint32_t alpha) = nullptr;
    // Copies the pixel when the mask byte is not 0.
    void (*CopyPixelMasked)(uint8_t* destination, const uint8_t* source,
                            const uint8_t* mask) = nullptr;
    // The blended copies fill these four.
    void (*AlphaCopyArea)(ContextDescriptor& source, int32_t x, int32_t y, int32_t width,
                          int32_t height, int32_t dx, int32_t dy, int32_t alpha,
                          ContextDescriptor* target) = nullptr;
    void (*MaskAlphaRows)(ContextDescriptor& source, int32_t x, int32_t y, int32_t width,
                          int32_t height, int32_t dx, int32_t dy, int32_t alpha,
                          const ContextDescriptor* mask, ContextDescriptor* target) = nullptr;
    void (*ScaledMaskAlpha)(ContextDescriptor& source, int32_t sourceWidth, int32_t sourceHeight,
                            int32_t dx, int32_t dy, int32_t width, int32_t height, int32_t alpha,
                            const ContextDescriptor* mask, ContextDescriptor* target) = nullptr;
    void (*KeyedAlphaRows)(ContextDescriptor& source, int32_t x, int32_t y, int32_t width,
                           int32_t height, int32_t dx, int32_t dy, int32_t alpha, uint32_t key,
                           ContextDescriptor* target) = nullptr;
    // Blends a colour over a rectangle inside the clip rectangle.
    void (*FillAlphaRows)(ContextDescriptor& context, int32_t x, int32_t y, int32_t width,
                          int32_t height, uint32_t colour, uint32_t alpha) = nullptr;
    // Copies n pixels of row y from x into the target at (dx, dy), unclipped.
    void (*CopyRow)(const ContextDescriptor& source, int32_t x, int32_t y, int32_t n, int32_t dx,
                    int32_t dy, ContextDescriptor& target) = nullptr;
    // The same, leaving the target alone where the source pixel is the key.
    void (*CopyRowKeyed)(const ContextDescriptor& source, int32_t x, int32_t y, int32_t n,
                         int32_t dx, int32_t dy, uint32_t nativeKey,
                         ContextDescriptor& target) = nullptr;
};

// The routines of the blended and scaled copies. The area and row routines
// take source and target of one format; the row routines an area already
// clipped to both contexts.
void GenericAlphaArea(ContextDescriptor& source, int32_t x, int32_t y, int32_t width,
                      int32_t height, int32_t dx, int32_t dy, int32_t alpha,
                      ContextDescriptor* target);
void NativeAlphaArea(ContextDescriptor& source, int32_t x, int32_t y, int32_t width, int32_t height,
                     int32_t dx, int32_t dy, int32_t alpha, ContextDescriptor* target);
void NativeKeyedAlphaRows(ContextDescriptor& source, int32_t x, int32_t y, int32_t width,
                          int32_t height, int32_t dx, int32_t dy, int32_t alpha, uint32_t key,
                          ContextDescriptor* target);
void ByteMaskAlphaRows(ContextDescriptor& source, int32_t x, int32_t y, int32_t width,
                       int32_t height, int32_t dx, int32_t dy, int32_t alpha,
                       const ContextDescriptor* mask, ContextDescriptor* target);
void MaskAlphaRows555(ContextDescriptor& source, int32_t x, int32_t y, int32_t width,
                      int32_t height, int32_t dx, int32_t dy, int32_t alpha,
                      const ContextDescriptor* mask, ContextDescriptor* target);
void MaskAlphaRows565(ContextDescriptor& source, int32_t x, int32_t y, int32_t width,
                      int32_t height, int32_t dx, int32_t dy, int32_t alpha,
                      const ContextDescriptor* mask, ContextDescriptor* target);
void ColourBytesMaskAlphaRows(ContextDescriptor& source, int32_t x, int32_t y, int32_t width,
                              int32_t height, int32_t dx, int32_t dy, int32_t alpha,
                              const ContextDescriptor* mask, ContextDescriptor* target);
void ScaledMaskAlpha555(ContextDescriptor& source, int32_t sourceWidth, int32_t sourceHeight,
                        int32_t dx, int32_t dy, int32_t width, int32_t height, int32_t alpha,
                        const ContextDescriptor* mask, ContextDescriptor* target);
void ColourBytesScaledMaskAlpha(ContextDescriptor& source, int32_t sourceWidth,
                                int32_t sourceHeight, int32_t dx, int32_t dy, int32_t width,
                                int32_t height, int32_t alpha, const ContextDescriptor* mask,
                                ContextDescriptor* target);

// The table of a depth; depths without routines get an empty one.
const ContextRoutines& RoutinesOfDepth(uint32_t depth);

// Whether the depth has a native pixel layout (1, 4, 8, 15, 16, 24, 32).
bool HasNativeLayout(uint32_t depth);
// The native value at (x, y), inside the image, of a depth with a layout.
uint32_t LoadNative(const ContextDescriptor& context, int32_t x, int32_t y);

// Byte offset of (x, y): 15- and 16-bit rows are addressed in 16-bit units
// of stride / 2, 32-bit rows in 32-bit units of stride / 4.
inline std::ptrdiff_t NativeOffset(const ContextDescriptor& context, int32_t x, int32_t y) {
    const std::ptrdiff_t stride = context.BytesPerLine();
    switch (context.Depth()) {
    case 15:
    case 16:
        return 2 * (y * (stride / 2) + x);
    case 24:
        return y * stride + 3 * std::ptrdiff_t{x};
    case 32:
        return 4 * (y * (stride / 4) + x);
    default:
        return y * stride + x;
    }
}

} // namespace VQ::Graphic
