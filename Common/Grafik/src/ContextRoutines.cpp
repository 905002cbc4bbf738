/*
 * Builds one constant table of function pointers per colour depth and hands out the table that
 * fits a context. Pixel and row primitives come first, in three families: single bits, nibbles,
 * and whole bytes per pixel written as templates over the byte count. The tables then combine them
 * with the blended copies declared in the header. A null entry stands for an operation the depth
 * lacks, so callers test an entry before calling it. The pixel and row primitives here check no
 * bounds, so coordinates must already lie inside the image.
 */
#include "ContextRoutines.h"

#include "PixelBytes.h"
#include "SubBytePixels.h"
#include "foundation/AppPath.h"
#include "grafik/PackedColor.h"

#include <cstring>

namespace VQ::Graphic {

namespace {

// Serves depths of 8 bits and more only. NativeOffset counts one byte per pixel in its default
// case, so bits and nibbles go through RowData instead. At 24 bits with a stride of 12, pixel (2,
// 1) lies at 1 * 12 + 3 * 2 = 18.
uint8_t* NativeAt(ContextDescriptor& context, int32_t x, int32_t y) {
    return context.Data() + NativeOffset(context, x, y);
}
const uint8_t* NativeAt(const ContextDescriptor& context, int32_t x, int32_t y) {
    return context.Data() + NativeOffset(context, x, y);
}

// Dereferences the palette untested, so a context of 1, 4 or 8 bits needs one before its colours
// are read.
uint32_t PaletteColour(const ContextDescriptor& context, uint32_t index) {
    const Palette& palette = *context.GetPalette();
    return Rgb(palette.Red(index), palette.Green(index), palette.Blue(index));
}

// PutNative

void PutBit(ContextDescriptor& c, int32_t x, int32_t y, uint32_t v) {
    // Any non-zero value sets the bit, so 2 stores a 1 here, while BitRow takes just the lowest
    // bit of its colour.
    SetBit(c.RowData(y), x, v != 0);
}
void PutNibble(ContextDescriptor& c, int32_t x, int32_t y, uint32_t v) {
    SetNibble(c.RowData(y), x, v);
}
// The branch is picked at compile time, and any N other than 1, 2 or 3 reads four bytes. The
// result is the raw native value, which the keyed copies compare with their key.
template <size_t N> uint32_t LoadBytes(const uint8_t* p) {
    if constexpr (N == 1) {
        return p[0];
    } else if constexpr (N == 2) {
        return Load16(p);
    } else if constexpr (N == 3) {
        return Load24(p);
    } else {
        return Load32(p);
    }
}

// The write side of LoadBytes: it takes a native value, so a caller holding an RGB colour converts
// it first.
template <size_t N> void PutBytes(ContextDescriptor& c, int32_t x, int32_t y, uint32_t v) {
    uint8_t* p = NativeAt(c, x, y);
    if constexpr (N == 1) {
        p[0] = static_cast<uint8_t>(v);
    } else if constexpr (N == 2) {
        Store16(p, v);
    } else if constexpr (N == 3) {
        Store24(p, v);
    } else {
        Store32(p, v);
    }
}

// GetRGB

uint32_t BitRGB(const ContextDescriptor& c, int32_t x, int32_t y) {
    return PaletteColour(c, GetBit(c.RowData(y), x));
}
uint32_t NibbleRGB(const ContextDescriptor& c, int32_t x, int32_t y) {
    return PaletteColour(c, GetNibble(c.RowData(y), x));
}
uint32_t ByteRGB(const ContextDescriptor& c, int32_t x, int32_t y) {
    return PaletteColour(c, *NativeAt(c, x, y));
}
// A 16-bit word alone does not tell 555 from 565, so each layout has its own reader and the depth
// selects it through the table.
uint32_t RGB555(const ContextDescriptor& c, int32_t x, int32_t y) {
    return Expand555(Load16(NativeAt(c, x, y)));
}
uint32_t RGB565(const ContextDescriptor& c, int32_t x, int32_t y) {
    return Expand565(Load16(NativeAt(c, x, y)));
}
uint32_t TripleRGB(const ContextDescriptor& c, int32_t x, int32_t y) {
    return Load24(NativeAt(c, x, y));
}
uint32_t QuadRGB(const ContextDescriptor& c, int32_t x, int32_t y) {
    return Load32(NativeAt(c, x, y));
}

// HLineRow: at 1 and 4 bits the colour is the index itself.

void BitRow(ContextDescriptor& c, int32_t x1, int32_t x2, int32_t y, uint32_t colour) {
    // Reduces the colour to its lowest bit, so 3 fills with 1 and 2 fills with 0.
    FillSubBytes<1>(c.RowData(y), x1, x2, colour & 1);
}
void NibbleRow(ContextDescriptor& c, int32_t x1, int32_t x2, int32_t y, uint32_t colour) {
    FillSubBytes<4>(c.RowData(y), x1, x2, colour);
}
// Both ends belong to the run: x1 = 3 and x2 = 5 at 2 bytes give 3 * 2 = 6. The ends must be
// ordered, because a negative count would turn into a huge unsigned one.
uint32_t RowBytes(int32_t x1, int32_t x2, uint32_t pixelBytes) {
    return static_cast<uint32_t>(x2 - x1 + 1) * pixelBytes;
}
void ByteRow(ContextDescriptor& c, int32_t x1, int32_t x2, int32_t y, uint32_t colour) {
    // From 8 bits up the colour goes through ToNativeColor, once per row rather than once per
    // pixel.
    Fill8(NativeAt(c, x1, y), RowBytes(x1, x2, 1), c.ToNativeColor(colour));
}
void WordRow(ContextDescriptor& c, int32_t x1, int32_t x2, int32_t y, uint32_t colour) {
    Fill16(NativeAt(c, x1, y), RowBytes(x1, x2, 2), static_cast<uint16_t>(c.ToNativeColor(colour)));
}
void TripleRow(ContextDescriptor& c, int32_t x1, int32_t x2, int32_t y, uint32_t colour) {
    Fill24(NativeAt(c, x1, y), RowBytes(x1, x2, 3), c.ToNativeColor(colour));
}
void QuadRow(ContextDescriptor& c, int32_t x1, int32_t x2, int32_t y, uint32_t colour) {
    Fill32(NativeAt(c, x1, y), RowBytes(x1, x2, 4), c.ToNativeColor(colour));
}

// CopyPixel, CopyPixelMasked

template <size_t N> void CopyBytes(uint8_t* destination, const uint8_t* source) {
    std::memcpy(destination, source, N);
}
template <size_t N>
void CopyBytesMasked(uint8_t* destination, const uint8_t* source, const uint8_t* mask) {
    // The mask is a plain switch here: 1 and 255 both copy the whole pixel.
    if (*mask != 0) {
        std::memcpy(destination, source, N);
    }
}

// BlendPixelRoutine

uint32_t Mix(uint32_t s, uint32_t d, uint32_t a) { return (a * s + (255 - a) * d) / 255; }

// Blends the bit fields (shift, mask) of two words.
template <int... Fields> uint32_t BlendFields(uint32_t s, uint32_t d, uint32_t a) {
    // The arguments come in pairs of a shift and an unshifted mask, which is why the loop below
    // advances by two.
    constexpr int pairs[] = {Fields...};
    uint32_t result = 0;
    for (size_t i = 0; i < sizeof pairs / sizeof pairs[0]; i += 2) {
        const int shift = pairs[i];
        const auto mask = static_cast<uint32_t>(pairs[i + 1]);
        // The shift binds tighter than the mask, so each field is moved down before it is cut out.
        // A mix of two values within the mask stays within it and cannot spill into the next
        // field, provided a is 0..255. With s = 31, d = 0 and a = 128 the field becomes 3968 / 255
        // = 15.
        result |= Mix(s >> shift & mask, d >> shift & mask, a) << shift;
    }
    return result;
}
// No field covers bit 15, so the stored word has it cleared whatever the two inputs held.
void Blend555(uint8_t* destination, const uint8_t* source, uint32_t a) {
    Store16(destination,
            BlendFields<0, 0x1F, 5, 0x1F, 10, 0x1F>(Load16(source), Load16(destination), a));
}
void Blend565(uint8_t* destination, const uint8_t* source, uint32_t a) {
    Store16(destination,
            BlendFields<0, 0x1F, 5, 0x3F, 11, 0x1F>(Load16(source), Load16(destination), a));
}
// The colour bytes; a fourth byte of the destination stays.
void BlendColourBytes(uint8_t* destination, const uint8_t* source, uint32_t a) {
    for (int i = 0; i < 3; ++i) {
        destination[i] = static_cast<uint8_t>(Mix(source[i], destination[i], a));
    }
}

// FillAlphaRows (15 and 16 bits)

void WordAlphaRows(ContextDescriptor& c, int32_t x, int32_t y, int32_t width, int32_t height,
                   uint32_t colour, uint32_t alpha) {
    // The blend routine reads its source as bytes in memory, so the colour is converted once into
    // a two-byte pixel that serves the whole rectangle.
    uint8_t native[2];
    Store16(native, c.ToNativeColor(colour));
    for (int32_t row = y; row < y + height; ++row) {
        for (int32_t column = x; column < x + width; ++column) {
            c.BlendPixelAt(c.PixelData(column, row), native, static_cast<int32_t>(alpha));
        }
    }
}

// CopyRow

void CopyBitRow(const ContextDescriptor& s, int32_t x, int32_t y, int32_t n, int32_t dx, int32_t dy,
                ContextDescriptor& t) {
    const uint8_t* from = s.RowData(y);
    uint8_t* to = t.RowData(dy);
    int32_t k = 0;
    // With x = 3, dx = 11 and n = 20 both rows start at bit 3. Five single bits reach the byte
    // boundary, one whole byte moves from byte 1 to byte 2, and the last seven bits are copied
    // singly. As n is above 8, the leading loop reaches the boundary before the run ends.
    if (n > 8 && (x & 7) == (dx & 7)) {
        // Whole bytes where both rows share the position in the byte.
        for (; k < n && ((x + k) & 7) != 0; ++k) {
            SetBit(to, dx + k, GetBit(from, x + k) != 0);
        }
        const int32_t whole = (n - k) / 8;
        // x + k and dx + k are both multiples of 8 here, so the divisions are exact. memcpy
        // requires that the two byte ranges do not overlap.
        std::memcpy(to + (dx + k) / 8, from + (x + k) / 8, static_cast<size_t>(whole));
        k += whole * 8;
    }
    // Copies the tail after the whole bytes, or the entire run when the bit positions differ.
    for (; k < n; ++k) {
        SetBit(to, dx + k, GetBit(from, x + k) != 0);
    }
}

void CopyNibbleRow(const ContextDescriptor& s, int32_t x, int32_t y, int32_t n, int32_t dx,
                   int32_t dy, ContextDescriptor& t) {
    const uint8_t* from = s.RowData(y);
    uint8_t* to = t.RowData(dy);
    // Without this test an odd x would still copy one nibble for an empty run, and a negative n
    // would give memcpy a huge size.
    if (n <= 0) {
        return;
    }
    int32_t k = 0;
    // Whole bytes can move only when x and dx are both even or both odd. With x = 3, dx = 5 and n
    // = 6 one nibble goes alone, two bytes move from byte 2 to byte 3, and one nibble is left for
    // the loop below.
    if (((x ^ dx) & 1) == 0) {
        if ((x & 1) != 0) {
            SetNibble(to, dx, GetNibble(from, x));
            k = 1;
        }
        const int32_t whole = (n - k) / 2;
        std::memcpy(to + (dx + k) / 2, from + (x + k) / 2, static_cast<size_t>(whole));
        k += whole * 2;
    }
    for (; k < n; ++k) {
        SetNibble(to, dx + k, GetNibble(from, x + k));
    }
}

template <size_t N>
void CopyByteRow(const ContextDescriptor& s, int32_t x, int32_t y, int32_t n, int32_t dx,
                 int32_t dy, ContextDescriptor& t) {
    // The test also keeps a negative n from becoming a huge size in the cast.
    if (n > 0) {
        std::memcpy(t.PixelData(dx, dy), s.PixelData(x, y), N * static_cast<size_t>(n));
    }
}

// CopyRowKeyed

void CopyNibbleRowKeyed(const ContextDescriptor& s, int32_t x, int32_t y, int32_t n, int32_t dx,
                        int32_t dy, uint32_t key, ContextDescriptor& t) {
    const uint8_t* from = s.RowData(y);
    uint8_t* to = t.RowData(dy);
    for (int32_t k = 0; k < n; ++k) {
        const uint32_t v = GetNibble(from, x + k);
        // The key is a native palette index, not an RGB colour.
        if (v != key) {
            SetNibble(to, dx + k, v);
        }
    }
}

template <size_t N>
void CopyByteRowKeyed(const ContextDescriptor& s, int32_t x, int32_t y, int32_t n, int32_t dx,
                      int32_t dy, uint32_t key, ContextDescriptor& t) {
    if (n <= 0) {
        return;
    }
    const uint8_t* from = s.PixelData(x, y);
    uint8_t* to = t.PixelData(dx, dy);
    for (int32_t k = 0; k < n; ++k, from += N, to += N) {
        // Compares all N bytes, so at 32 bits the fourth byte must match the key as well.
        if (LoadBytes<N>(from) != key) {
            std::memcpy(to, from, N);
        }
    }
}

// Entries not named here stay null through the defaults of the struct. AlphaCopyArea is filled in
// every table, this one included.
constexpr ContextRoutines kNone{.AlphaCopyArea = GenericAlphaArea};

// A bit has no byte address of its own, so the entries that work on pixel pointers stay null.
constexpr ContextRoutines kBits{
    .PutNative = PutBit,
    .HLineRow = BitRow,
    .GetRGB = BitRGB,
    .AlphaCopyArea = GenericAlphaArea,
    .CopyRow = CopyBitRow,
};

constexpr ContextRoutines kNibbles{
    .PutNative = PutNibble,
    .HLineRow = NibbleRow,
    .GetRGB = NibbleRGB,
    .AlphaCopyArea = GenericAlphaArea,
    .CopyRow = CopyNibbleRow,
    .CopyRowKeyed = CopyNibbleRowKeyed,
};

// The routines of a depth of N whole bytes per pixel.
// The blended copies' routines of such a depth.
struct BlendedCopies {
    // The tables below fill these fields by position, so their order must not change without
    // changing those initialisers.
    decltype(ContextRoutines::BlendPixelRoutine) blend = nullptr;
    decltype(ContextRoutines::MaskAlphaRows) maskRows = nullptr;
    decltype(ContextRoutines::ScaledMaskAlpha) scaledMask = nullptr;
    decltype(ContextRoutines::FillAlphaRows) fill = nullptr;
};

template <size_t N>
constexpr ContextRoutines WholeBytes(decltype(ContextRoutines::HLineRow) row,
                                     decltype(ContextRoutines::GetRGB) rgb, BlendedCopies blended) {
    // Depths that blend native pixels have the native area and keyed copies.
    const bool native = blended.blend != nullptr;
    // Designated initialisers must follow the order in which ContextRoutines declares its members.
    return {
        .PutNative = PutBytes<N>,
        .HLineRow = row,
        .GetRGB = rgb,
        .CopyPixel = CopyBytes<N>,
        .BlendPixelRoutine = blended.blend,
        .CopyPixelMasked = CopyBytesMasked<N>,
        .AlphaCopyArea = native ? NativeAlphaArea : GenericAlphaArea,
        .MaskAlphaRows = blended.maskRows,
        .ScaledMaskAlpha = blended.scaledMask,
        .KeyedAlphaRows = native ? NativeKeyedAlphaRows : nullptr,
        .FillAlphaRows = blended.fill,
        .CopyRow = CopyByteRow<N>,
        .CopyRowKeyed = CopyByteRowKeyed<N>,
    };
}

// Without a blend routine this table gets the generic area copy and no keyed blend; masked
// blending has its own routine.
constexpr ContextRoutines kBytes = WholeBytes<1>(ByteRow, ByteRGB, {.maskRows = ByteMaskAlphaRows});
constexpr ContextRoutines kWords555 =
    WholeBytes<2>(WordRow, RGB555, {Blend555, MaskAlphaRows555, ScaledMaskAlpha555, WordAlphaRows});
// The null in third place leaves 565 without a scaled masked copy, so CopyScaledMasked draws
// nothing at this depth.
constexpr ContextRoutines kWords565 =
    WholeBytes<2>(WordRow, RGB565, {Blend565, MaskAlphaRows565, nullptr, WordAlphaRows});
// Only three arguments are given, so FillAlphaRows stays null at 24 bits, and likewise in the
// 32-bit table.
constexpr ContextRoutines kTriples = WholeBytes<3>(
    TripleRow, TripleRGB, {BlendColourBytes, ColourBytesMaskAlphaRows, ColourBytesScaledMaskAlpha});
constexpr ContextRoutines kQuads = WholeBytes<4>(
    QuadRow, QuadRGB, {BlendColourBytes, ColourBytesMaskAlphaRows, ColourBytesScaledMaskAlpha});

} // namespace

// The tables have static lifetime, so a caller may keep the address of the result.
const ContextRoutines& RoutinesOfDepth(uint32_t depth) {
    switch (depth) {
    case 1:
        return kBits;
    case 4:
        return kNibbles;
    case 8:
        return kBytes;
    case 15:
        return kWords555;
    case 16:
        return kWords565;
    case 24:
        return kTriples;
    case 32:
        return kQuads;
    default:
        return kNone;
    }
}

// Relies on each table of a real layout setting PutNative; a new depth must do the same to be
// recognised.
bool HasNativeLayout(uint32_t depth) { return RoutinesOfDepth(depth).PutNative != nullptr; }

// Returns the stored value without palette lookup or expansion. An unknown depth yields 0, which
// is also a valid pixel value, so HasNativeLayout has to tell the two apart.
uint32_t LoadNative(const ContextDescriptor& context, int32_t x, int32_t y) {
    switch (context.Depth()) {
    case 1:
        return GetBit(context.RowData(y), x);
    case 4:
        return GetNibble(context.RowData(y), x);
    case 8:
        return LoadBytes<1>(NativeAt(context, x, y));
    case 15:
    case 16:
        return LoadBytes<2>(NativeAt(context, x, y));
    case 24:
        return LoadBytes<3>(NativeAt(context, x, y));
    case 32:
        return LoadBytes<4>(NativeAt(context, x, y));
    default:
        return 0;
    }
}

} // namespace VQ::Graphic
