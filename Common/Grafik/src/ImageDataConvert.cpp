// Conversion between pixel formats. Every supported pair is its own loop
// with its formulas inlined (a template instantiation per pair); the pair is
// chosen once per call, never per pixel.

#include "PixelBytes.h"
#include "foundation/DebugLog.h"
#include "grafik/ImageData.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>
#include <new>
#include <vector>

namespace VQ::Graphic {
namespace {

// The row loops copy whole pixels as host integers.
static_assert(std::endian::native == std::endian::little);

using Format = ImageData::eImageFormat;

// Source pixel (x + i, y + j) goes to target pixel (i, j), for the columns
// and rows that lie inside both images.
struct Area {
    const ImageData* source;
    ImageData* target;
    // The source position of target pixel (0, 0). It may be negative; the first column and row
    // then move in until the source is reached.
    int64_t x;
    int64_t y;
    // Half-open ranges in target coordinates. Equal ends mean that there is nothing to convert.
    int64_t firstColumn;
    int64_t endColumn;
    int64_t firstRow;
    int64_t endRow;
};

// Filled once per call by MakeKeys and only read by the loops, so the key is not converted again
// for each pixel.
struct Keys {
    // Some loops test the key without looking at this flag, so it does not switch off every key
    // test.
    bool useColorKey;
    // 0x00RRGGBB, compared with 24- and 32-bit pixels as it is.
    uint32_t key;
    // The key reduced to the 16-bit layouts, for comparing with pixels that have lost their low
    // colour bits or never had them.
    uint32_t key555;
    uint32_t key565;
    // The colours of an index source, red, green, blue; black without entry.
    uint8_t colors[256][3];
};

// [first, end) of 0 .. count - 1 whose source position start + i lies in
// 0 .. sourceSize - 1 and whose target position lies in 0 .. targetSize - 1.
void Clip(int64_t start, int64_t count, int64_t sourceSize, int64_t targetSize, int64_t& first,
          int64_t& end) {
    // With start -2, count 10, source size 5 and target size 20, first becomes 2 and end min(10,
    // 7, 20) = 7, so positions 2 to 6 read source positions 0 to 4.
    first = std::max<int64_t>(0, -start);
    end = std::min({count, sourceSize - start, targetSize});
    // A rectangle wholly outside would put end below first: start 8 in a source of 5 gives end -3,
    // raised here to 0. Callers can then take end - first as a length.
    end = std::max(end, first);
}

Area ClipArea(const ImageData& source, ImageData& target, int64_t x, int64_t y, int32_t width,
              int32_t height) {
    // A source without pixels counts as 0 by 0, which empties both ranges and keeps the loops from
    // reading through a null row. The target's pixels are checked by ConvertInto beforehand.
    const bool hasPixels = source.Data() != nullptr;
    Area area{&source, &target, x, y, 0, 0, 0, 0};
    Clip(x, width, hasPixels ? source.Width() : 0, target.Width(), area.firstColumn,
         area.endColumn);
    Clip(y, height, hasPixels ? source.Height() : 0, target.Height(), area.firstRow, area.endRow);
    return area;
}

template <int SourceBytes, int TargetBytes, class Pixel>
void EachPixel(const Area& a, Pixel pixel) {
    // Rows are looked up anew each time because both images have their own stride. The clipped
    // range matters here, as RowData would answer a bad row with the first one.
    for (int64_t j = a.firstRow; j < a.endRow; ++j) {
        const uint8_t* s =
            a.source->RowData(static_cast<int32_t>(a.y + j)) + (a.x + a.firstColumn) * SourceBytes;
        uint8_t* d = a.target->RowData(static_cast<int32_t>(j)) + a.firstColumn * TargetBytes;
        // Both pointers start at the first clipped column and advance by their own pixel size, so
        // `pixel` sees only the two addresses.
        for (int64_t i = a.firstColumn; i < a.endColumn; ++i, s += SourceBytes, d += TargetBytes) {
            pixel(s, d);
        }
    }
}

// Sub-byte index rows, the leftmost pixel in the highest bits.
template <int Bits, int TargetBytes, class Pixel> void EachIndex(const Area& a, Pixel pixel) {
    constexpr unsigned kMask = (1u << Bits) - 1;
    for (int64_t j = a.firstRow; j < a.endRow; ++j) {
        const uint8_t* s = a.source->RowData(static_cast<int32_t>(a.y + j));
        uint8_t* d = a.target->RowData(static_cast<int32_t>(j)) + a.firstColumn * TargetBytes;
        for (int64_t i = a.firstColumn; i < a.endColumn; ++i, d += TargetBytes) {
            // Position in bits from the row's start. For 4-bit indices, pixel 5 starts at bit 20:
            // byte 2, shifted by 8 - 4 - 4 = 0, is the low half. For 1-bit indices, pixel 10 is in
            // byte 1, shifted by 8 - 1 - 2 = 5.
            const int64_t bit = (a.x + i) * Bits;
            pixel(static_cast<uint8_t>(s[bit >> 3] >> (8 - Bits - (bit & 7)) & kMask), d);
        }
    }
}

// Each pixel of a palette source as its colour (red, green, blue) and index.
template <uint32_t Source, int TargetBytes, class Pixel>
void EachColor(const Area& a, const Keys& k, Pixel pixel) {
    // The colour table has 256 entries, so each possible index byte finds one, even when the
    // palette is shorter.
    const auto byIndex = [&](uint8_t index, uint8_t* d) { pixel(k.colors[index], index, d); };
    // The branch is picked at compile time. The last one takes every remaining format as 1-bit, so
    // Source must be one of the three formats with 8, 4 or 1 bits.
    if constexpr (Source == ImageData::IF_PALETTED_8) {
        EachPixel<1, TargetBytes>(a, [&](const uint8_t* s, uint8_t* d) { byIndex(s[0], d); });
    } else if constexpr (Source == ImageData::IF_PALETTED_4) {
        EachIndex<4, TargetBytes>(a, byIndex);
    } else {
        EachIndex<1, TargetBytes>(a, byIndex);
    }
}

// Whole-row loops over 16- or 32-bit sources and 32-bit targets: each
// target pixel is `pixel` of the source value and the target's old value.
// Plain counted loops of copies the compiler turns into vector moves.
template <class Source, class Pixel> void EachTo32(const Area& a, Pixel pixel) {
    const int64_t count = a.endColumn - a.firstColumn;
    for (int64_t j = a.firstRow; j < a.endRow; ++j) {
        const uint8_t* s = a.source->RowData(static_cast<int32_t>(a.y + j)) +
                           (a.x + a.firstColumn) * int64_t{sizeof(Source)};
        uint8_t* d = a.target->RowData(static_cast<int32_t>(j)) + a.firstColumn * 4;
        for (int64_t i = 0; i < count; ++i) {
            // Copying through memcpy avoids alignment and aliasing trouble, since a row may start
            // at any address.
            Source value;
            std::memcpy(&value, s + i * int64_t{sizeof(Source)}, sizeof value);
            // The old value is fetched for each pixel because some conversions keep part of it,
            // such as Palette8To6 and X1KeyedTo32; the others ignore it.
            uint32_t old;
            std::memcpy(&old, d + i * 4, sizeof old);
            const uint32_t result = pixel(value, old);
            std::memcpy(d + i * 4, &result, sizeof result);
        }
    }
}

void Put32(uint8_t* d, uint32_t value) { std::memcpy(d, &value, sizeof value); }

// Index rows to 32-bit pixels through a colour per index; whole bytes of
// sub-byte indices at a time, through the pixels each byte value makes.
template <int Bits> void IndicesTo32(const Area& a, const uint32_t* colors) {
    constexpr int64_t kPerByte = 8 / Bits;
    constexpr unsigned kMask = (1u << Bits) - 1;
    // One run of pixels per byte value: 256 * 2 = 512 entries for 4-bit indices, 256 * 8 = 2048
    // for 1-bit ones.
    std::vector<uint32_t> byByte(256 * kPerByte);
    for (unsigned byte = 0; byte < 256; ++byte) {
        for (int64_t k = 0; k < kPerByte; ++k) {
            // The leftmost pixel comes from the highest bits: byte 0x1F at 4 bits gives index 1
            // with shift 4, then index 15 with shift 0.
            byByte[byte * kPerByte + k] = colors[byte >> (8 - Bits * (k + 1)) & kMask];
        }
    }
    for (int64_t j = a.firstRow; j < a.endRow; ++j) {
        const uint8_t* s = a.source->RowData(static_cast<int32_t>(a.y + j));
        uint8_t* d = a.target->RowData(static_cast<int32_t>(j));
        const auto one = [&](int64_t i) {
            const int64_t bit = (a.x + i) * Bits;
            Put32(d + i * 4, colors[s[bit >> 3] >> (8 - Bits - (bit & 7)) & kMask]);
        };
        int64_t i = a.firstColumn;
        // Single pixels until the source position falls on a byte boundary, because the table can
        // only serve whole bytes.
        for (; i < a.endColumn && (a.x + i) % kPerByte != 0; ++i) {
            one(i);
        }
        // Seven 4-bit pixels from a boundary make 3 whole bytes, and the last pixel is left to the
        // loop at the end.
        const int64_t wholeBytes = (a.endColumn - i) / kPerByte;
        // Exact on a byte boundary. If the range ended before one was reached, wholeBytes is 0 and
        // this address is not read.
        const uint8_t* from = s + (a.x + i) / kPerByte;
        uint8_t* to = d + i * 4;
        for (int64_t b = 0; b < wholeBytes; ++b) {
            std::memcpy(to + b * 4 * kPerByte, &byByte[from[b] * size_t{kPerByte}],
                        sizeof(uint32_t) * kPerByte);
        }
        i += wholeBytes * kPerByte;
        // The last source byte is used only in part, so a table copy would write past the clipped
        // column range.
        for (; i < a.endColumn; ++i) {
            one(i);
        }
    }
}

// The palette's colours as 32-bit pixels with the given top byte.
void ColorsAs32(const Keys& k, uint32_t top, uint32_t (&colors)[256]) {
    for (uint32_t i = 0; i < 256; ++i) {
        // Entries that the palette does not fill are black here as well, because MakeKeys zeroes
        // the table first.
        colors[i] = top | Rgb(k.colors[i][0], k.colors[i][1], k.colors[i][2]);
    }
}

// A key no 32-bit pixel's colour can equal, for loops that test the key
// only in colour-key mode.
constexpr uint32_t kNoKey32 = 0xFF000000u;

// The pixel's top byte is masked off but the key's is not, so a key matches only if its own top
// byte is 0.
bool KeyPixel(const uint8_t* s, const Keys& k) { return (Load32(s) & 0x00FFFFFF) == k.key; }

// Keeps the top four bits of each colour; alpha must already be 0 to 15. Alpha 15 with blue 0x12,
// green 0x80 and red 0xFF gives 0xFF81.
uint32_t To4444(uint32_t alpha, const uint8_t* bgr) {
    return alpha << 12 | uint32_t{bgr[2]} >> 4 << 8 | uint32_t{bgr[1]} >> 4 << 4 | bgr[0] >> 4;
}

// The colour key plays no part here, nor in the 565 and 24-bit versions below: each index becomes
// its palette colour.
template <uint32_t Source> void PaletteTo555(const Area& a, const Keys& k) {
    EachColor<Source, 2>(
        a, k, [](const uint8_t* c, uint8_t, uint8_t* d) { Store16(d, To555(c[0], c[1], c[2])); });
}

template <uint32_t Source> void PaletteTo565(const Area& a, const Keys& k) {
    EachColor<Source, 2>(
        a, k, [](const uint8_t* c, uint8_t, uint8_t* d) { Store16(d, To565(c[0], c[1], c[2])); });
}

template <uint32_t Source> void PaletteToBgr(const Area& a, const Keys& k) {
    EachColor<Source, 3>(
        a, k, [](const uint8_t* c, uint8_t, uint8_t* d) { Store24(d, Rgb(c[0], c[1], c[2])); });
}

// The fourth byte is written as 0xFF, whereas Palette8To6 preserves it for the same target format.
template <int Bits> void PaletteToXrgb(const Area& a, const Keys& k) {
    uint32_t colors[256];
    ColorsAs32(k, 0xFF000000u, colors);
    IndicesTo32<Bits>(a, colors);
}

// One index byte per pixel; the target takes the source's colours along, so
// the indices keep meaning what they meant.
template <uint32_t Source> void PaletteToIndex8(const Area& a, const Keys& k) {
    Palette* colors = a.target->GetPalette();
    const Palette* from = a.source->GetPalette();
    // Create comes before the copying so that all 256 entries exist for SetColor. Entries past the
    // source's count keep what Create gave them.
    colors->Create(256);
    for (uint32_t i = 0; i < std::min(from->Entries(), 256u); ++i) {
        colors->SetColor(i, from->Red(i), from->Green(i), from->Blue(i));
    }
    // Only the index is needed; a 4-bit index 9 becomes the byte 9 and finds its colour in the
    // palette just copied.
    EachColor<Source, 1>(a, k, [](const uint8_t*, uint8_t index, uint8_t* d) { d[0] = index; });
}

void Palette8To2(const Area& a, const Keys& k) {
    EachColor<ImageData::IF_PALETTED_8, 2>(a, k, [&](const uint8_t* c, uint8_t, uint8_t* d) {
        const uint32_t v = To555(c[0], c[1], c[2]);
        // The comparison is made on 15-bit colours, so every palette colour that reduces to the
        // key's value counts as the key. Such a pixel keeps its colour with the alpha bit clear.
        Store16(d, k.useColorKey && v == k.key555 ? v : v | 0x8000);
    });
}

void Palette8To6(const Area& a, const Keys& k) {
    uint32_t colors[256];
    ColorsAs32(k, 0, colors);
    // The fourth byte stays as it was.
    EachTo32<uint8_t>(
        a, [&](uint8_t index, uint32_t old) { return (old & 0xFF000000u) | colors[index]; });
}

// The key is not consulted, so each index becomes opaque.
void Palette8To7(const Area& a, const Keys& k) {
    uint32_t colors[256];
    ColorsAs32(k, 0xFF000000u, colors);
    EachTo32<uint8_t>(a, [&](uint8_t index, uint32_t) { return colors[index]; });
}

// Reached only in colour-key mode, being a same-format pair, and so without a test of the flag.
// Pixels other than the key get the alpha bit set even if it was clear: 0x1234 becomes 0x9234.
void A1To2(const Area& a, const Keys& k) {
    EachPixel<2, 2>(a, [&](const uint8_t* s, uint8_t* d) {
        const uint32_t p = Load16(s);
        Store16(d, (p & 0x7FFF) == k.key555 ? 0 : p | 0x8000);
    });
}

// The key test is made whether or not colour-key mode is on.
void KeyedToBlack555(const Area& a, const Keys& k) {
    // The top bit is left out of the comparison but stored as it came, so an A1 source passes its
    // alpha bit on into the unused bit.
    EachPixel<2, 2>(a, [&](const uint8_t* s, uint8_t* d) {
        const uint32_t p = Load16(s);
        Store16(d, (p & 0x7FFF) == k.key555 ? 0 : p);
    });
}

// The 565 layout has no alpha bit, so transparent pixels and key pixels alike are written as 0.
// The key is tested whatever the flag says.
void A1To4(const Area& a, const Keys& k) {
    EachPixel<2, 2>(a, [&](const uint8_t* s, uint8_t* d) {
        const uint32_t p = Load16(s);
        const bool clear = (p & 0x8000) == 0 || (p & 0x7FFF) == k.key555;
        Store16(d, clear ? 0 : Rgb555To565(p));
    });
}

void X1To2(const Area& a, const Keys& k) {
    EachPixel<2, 2>(a, [&](const uint8_t* s, uint8_t* d) {
        const uint32_t p = Load16(s);
        // A key pixel is stored as it was read, its top bit included; any other gets the alpha
        // bit.
        Store16(d, k.useColorKey && (p & 0x7FFF) == k.key555 ? p : p | 0x8000);
    });
}

void X1To4(const Area& a, const Keys&) {
    EachPixel<2, 2>(a, [](const uint8_t* s, uint8_t* d) { Store16(d, Rgb555To565(Load16(s))); });
}

void X1To5(const Area& a, const Keys&) {
    EachPixel<2, 3>(a, [](const uint8_t* s, uint8_t* d) { Store24(d, Rgb555To888(Load16(s))); });
}

// Both 32-bit targets: a key pixel gets only its first byte written, as 0.
void X1KeyedTo32(const Area& a, const Keys& k) {
    // The whole 16-bit value is compared, so a pixel whose unused top bit is set does not match.
    // An old target value of 0xFF112233 becomes 0xFF112200; in a newly created, zeroed target the
    // key pixel stays 0.
    const uint32_t key = k.key555;
    EachTo32<uint16_t>(a, [key](uint16_t p, uint32_t old) {
        return p == key ? old & 0xFFFFFF00u : Rgb555To8888(p, 0xFF);
    });
}

// Without a key the target's fourth byte survives; in colour-key mode X1KeyedTo32 writes 0xFF
// there for pixels other than the key.
void X1To6(const Area& a, const Keys& k) {
    if (!k.useColorKey) {
        EachTo32<uint16_t>(
            a, [](uint16_t p, uint32_t old) { return (old & 0xFF000000u) | Rgb555To8888(p, 0); });
        return;
    }
    X1KeyedTo32(a, k);
}

void X1To7(const Area& a, const Keys& k) {
    if (!k.useColorKey) {
        EachTo32<uint16_t>(a, [](uint16_t p, uint32_t) { return Rgb555To8888(p, 0xFF); });
        return;
    }
    X1KeyedTo32(a, k);
}

void X1To9(const Area& a, const Keys&) {
    EachPixel<2, 2>(a, [](const uint8_t* s, uint8_t* d) {
        const uint32_t p = Load16(s);
        // Drops the lowest of each channel's five bits by shifting one further than the channel's
        // position. Pure red 0x7C00 gives 0xF for red and 0 for the rest, hence 0xFF00 with full
        // alpha.
        Store16(d, 0xF000 | (p >> 11 & 0xF) << 8 | (p >> 6 & 0xF) << 4 | (p >> 1 & 0xF));
    });
}

void R5G6B5To3(const Area& a, const Keys&) {
    EachPixel<2, 2>(a, [](const uint8_t* s, uint8_t* d) { Store16(d, Rgb565To555(Load16(s))); });
}

// A key pixel is left as it was.
void R5G6B5To2(const Area& a, const Keys& k) {
    // The key is compared in the source's own 565 layout, before any bit of green is lost. In a
    // zeroed target the skipped pixel remains 0, which is transparent.
    EachPixel<2, 2>(a, [&](const uint8_t* s, uint8_t* d) {
        const uint32_t p = Load16(s);
        if (!k.useColorKey || p != k.key565) {
            Store16(d, Rgb565To555(p) | 0x8000);
        }
    });
}

// Bytes lie in the order blue, green, red, so s[2] is red. A fourth byte comes after them and is
// passed over, which lets one body serve 24- and 32-bit sources.
template <int SourceBytes> void BgrTo555(const Area& a, const Keys&) {
    EachPixel<SourceBytes, 2>(
        a, [](const uint8_t* s, uint8_t* d) { Store16(d, To555(s[2], s[1], s[0])); });
}

template <int SourceBytes> void BgrTo565(const Area& a, const Keys&) {
    EachPixel<SourceBytes, 2>(
        a, [](const uint8_t* s, uint8_t* d) { Store16(d, To565(s[2], s[1], s[0])); });
}

// The key is tested after reduction to 15 bits and regardless of the flag, unlike in Rgb32To2.
void Rgb24To2(const Area& a, const Keys& k) {
    EachPixel<3, 2>(a, [&](const uint8_t* s, uint8_t* d) {
        const uint32_t v = To555(s[2], s[1], s[0]);
        Store16(d, v == k.key555 ? v : v | 0x8000);
    });
}

void Rgb24To6(const Area& a, const Keys&) {
    EachPixel<3, 4>(a, [](const uint8_t* s, uint8_t* d) { Store32(d, 0xFF000000u | Load24(s)); });
}

void Rgb24To7(const Area& a, const Keys& k) {
    // A 24-bit pixel has no top byte, so the key's is removed to make the two comparable. A key
    // pixel is then stored with alpha 0 and its colour intact.
    const uint32_t key = k.key & 0x00FFFFFF;
    EachPixel<3, 4>(a, [&](const uint8_t* s, uint8_t* d) {
        const uint32_t v = Load24(s);
        Store32(d, k.useColorKey && v == key ? v : 0xFF000000u | v);
    });
}

// Serves both 32-bit sources. The key is tested on the full 24-bit colour, so a near colour that
// reduces to the same 15 bits still becomes opaque; the source's alpha is not looked at.
void Rgb32To2(const Area& a, const Keys& k) {
    EachPixel<4, 2>(a, [&](const uint8_t* s, uint8_t* d) {
        const uint32_t v = To555(s[2], s[1], s[0]);
        Store16(d, k.useColorKey && KeyPixel(s, k) ? v : v | 0x8000);
    });
}

void Rgb32To5(const Area& a, const Keys&) {
    EachPixel<4, 3>(a, [](const uint8_t* s, uint8_t* d) { Store24(d, Load24(s)); });
}

void X8To7(const Area& a, const Keys& k) {
    // Outside colour-key mode the substitute has a non-zero top byte, which a masked colour cannot
    // have. The test then fails for each pixel, and the loop needs no branch on the mode.
    const uint32_t key = k.useColorKey ? k.key : kNoKey32;
    EachTo32<uint32_t>(a, [key](uint32_t p, uint32_t) {
        const uint32_t color = p & 0x00FFFFFF;
        return color == key ? color : p | 0xFF000000u;
    });
}

// The flag needs no test: without it, this same-format pair is served by the row copy. Pixels
// other than the key keep their alpha.
void A8To7(const Area& a, const Keys& k) {
    const uint32_t key = k.key;
    EachTo32<uint32_t>(a, [key](uint32_t p, uint32_t) {
        const uint32_t color = p & 0x00FFFFFF;
        return color == key ? color : p;
    });
}

// Only visibility survives in an alpha target: 0 for the key, 255 for all other pixels.
void X8To8(const Area& a, const Keys& k) {
    EachPixel<4, 1>(
        a, [&](const uint8_t* s, uint8_t* d) { d[0] = k.useColorKey && KeyPixel(s, k) ? 0 : 255; });
}

// As X8To8, but a pixel other than the key passes on its own alpha.
void A8To8(const Area& a, const Keys& k) {
    EachPixel<4, 1>(a, [&](const uint8_t* s, uint8_t* d) {
        d[0] = k.useColorKey && KeyPixel(s, k) ? 0 : s[3];
    });
}

// Key pixels keep their colour bits and get alpha 0; the rest get the full 4-bit alpha.
void X8To9(const Area& a, const Keys& k) {
    EachPixel<4, 2>(a, [&](const uint8_t* s, uint8_t* d) {
        Store16(d, To4444(k.useColorKey && KeyPixel(s, k) ? 0 : 0xF, s));
    });
}

void A8To9(const Area& a, const Keys&) {
    // Alpha keeps its top four bits, so 0x80 becomes 8 and anything below 0x10 becomes 0.
    EachPixel<4, 2>(a, [](const uint8_t* s, uint8_t* d) { Store16(d, To4444(s[3] >> 4, s)); });
}

// The mask becomes white of varying alpha, matching what GetPixelRGB returns for this format.
void Alpha8To7(const Area& a, const Keys&) {
    EachPixel<1, 4>(
        a, [](const uint8_t* s, uint8_t* d) { Store32(d, uint32_t{s[0]} << 24 | 0xFFFFFF); });
}

void Alpha8To3(const Area& a, const Keys&) {
    // There is no threshold in the middle: an alpha of 1 gives full white just as 255 does.
    EachPixel<1, 2>(a, [](const uint8_t* s, uint8_t* d) { Store16(d, s[0] != 0 ? 0x7FFF : 0); });
}

// Visible pixels become magenta, the usual colour key of 16-bit targets.
void Alpha8To4(const Area& a, const Keys&) {
    EachPixel<1, 2>(a, [](const uint8_t* s, uint8_t* d) { Store16(d, s[0] != 0 ? 0xF81F : 0); });
}

using Run = void (*)(const Area&, const Keys&);

// One table entry: the pair of format codes and the loop that serves it. A new conversion needs
// only its function and an entry here.
struct Rule {
    uint32_t source;
    uint32_t target;
    Run run;
};

// Same-format pairs here run only in colour-key mode; without it the plain
// row copy serves them.
constexpr Rule kRules[] = {
    {ImageData::IF_PALETTED_8, ImageData::IF_A1R5G5B5, Palette8To2},
    {ImageData::IF_PALETTED_8, ImageData::IF_X1R5G5B5, PaletteTo555<ImageData::IF_PALETTED_8>},
    {ImageData::IF_PALETTED_8, ImageData::IF_R5G6B5, PaletteTo565<ImageData::IF_PALETTED_8>},
    {ImageData::IF_PALETTED_8, ImageData::IF_R8G8B8, PaletteToBgr<ImageData::IF_PALETTED_8>},
    {ImageData::IF_PALETTED_8, ImageData::IF_X8R8G8B8, Palette8To6},
    {ImageData::IF_PALETTED_8, ImageData::IF_A8R8G8B8, Palette8To7},
    {ImageData::IF_A1R5G5B5, ImageData::IF_A1R5G5B5, A1To2},
    {ImageData::IF_A1R5G5B5, ImageData::IF_X1R5G5B5, KeyedToBlack555},
    {ImageData::IF_A1R5G5B5, ImageData::IF_R5G6B5, A1To4},
    {ImageData::IF_X1R5G5B5, ImageData::IF_A1R5G5B5, X1To2},
    {ImageData::IF_X1R5G5B5, ImageData::IF_X1R5G5B5, KeyedToBlack555},
    {ImageData::IF_X1R5G5B5, ImageData::IF_R5G6B5, X1To4},
    {ImageData::IF_X1R5G5B5, ImageData::IF_R8G8B8, X1To5},
    {ImageData::IF_X1R5G5B5, ImageData::IF_X8R8G8B8, X1To6},
    {ImageData::IF_X1R5G5B5, ImageData::IF_A8R8G8B8, X1To7},
    {ImageData::IF_X1R5G5B5, ImageData::IF_A4R4G4B4, X1To9},
    {ImageData::IF_R5G6B5, ImageData::IF_A1R5G5B5, R5G6B5To2},
    {ImageData::IF_R5G6B5, ImageData::IF_X1R5G5B5, R5G6B5To3},
    {ImageData::IF_R8G8B8, ImageData::IF_A1R5G5B5, Rgb24To2},
    {ImageData::IF_R8G8B8, ImageData::IF_X1R5G5B5, BgrTo555<3>},
    {ImageData::IF_R8G8B8, ImageData::IF_R5G6B5, BgrTo565<3>},
    {ImageData::IF_R8G8B8, ImageData::IF_X8R8G8B8, Rgb24To6},
    {ImageData::IF_R8G8B8, ImageData::IF_A8R8G8B8, Rgb24To7},
    {ImageData::IF_X8R8G8B8, ImageData::IF_A1R5G5B5, Rgb32To2},
    {ImageData::IF_X8R8G8B8, ImageData::IF_X1R5G5B5, BgrTo555<4>},
    {ImageData::IF_X8R8G8B8, ImageData::IF_R5G6B5, BgrTo565<4>},
    {ImageData::IF_X8R8G8B8, ImageData::IF_R8G8B8, Rgb32To5},
    {ImageData::IF_X8R8G8B8, ImageData::IF_A8R8G8B8, X8To7},
    {ImageData::IF_X8R8G8B8, ImageData::IF_ALPHA_8, X8To8},
    {ImageData::IF_X8R8G8B8, ImageData::IF_A4R4G4B4, X8To9},
    {ImageData::IF_A8R8G8B8, ImageData::IF_A1R5G5B5, Rgb32To2},
    {ImageData::IF_A8R8G8B8, ImageData::IF_X1R5G5B5, BgrTo555<4>},
    {ImageData::IF_A8R8G8B8, ImageData::IF_R5G6B5, BgrTo565<4>},
    {ImageData::IF_A8R8G8B8, ImageData::IF_R8G8B8, Rgb32To5},
    {ImageData::IF_A8R8G8B8, ImageData::IF_A8R8G8B8, A8To7},
    {ImageData::IF_A8R8G8B8, ImageData::IF_ALPHA_8, A8To8},
    {ImageData::IF_A8R8G8B8, ImageData::IF_A4R4G4B4, A8To9},
    {ImageData::IF_ALPHA_8, ImageData::IF_X1R5G5B5, Alpha8To3},
    {ImageData::IF_ALPHA_8, ImageData::IF_R5G6B5, Alpha8To4},
    {ImageData::IF_ALPHA_8, ImageData::IF_A8R8G8B8, Alpha8To7},
    {ImageData::IF_PALETTED_4, ImageData::IF_PALETTED_8, PaletteToIndex8<ImageData::IF_PALETTED_4>},
    {ImageData::IF_PALETTED_4, ImageData::IF_X1R5G5B5, PaletteTo555<ImageData::IF_PALETTED_4>},
    {ImageData::IF_PALETTED_4, ImageData::IF_R5G6B5, PaletteTo565<ImageData::IF_PALETTED_4>},
    {ImageData::IF_PALETTED_4, ImageData::IF_R8G8B8, PaletteToBgr<ImageData::IF_PALETTED_4>},
    {ImageData::IF_PALETTED_4, ImageData::IF_X8R8G8B8, PaletteToXrgb<4>},
    {ImageData::IF_PALETTED_1, ImageData::IF_PALETTED_8, PaletteToIndex8<ImageData::IF_PALETTED_1>},
    {ImageData::IF_PALETTED_1, ImageData::IF_X1R5G5B5, PaletteTo555<ImageData::IF_PALETTED_1>},
    {ImageData::IF_PALETTED_1, ImageData::IF_R5G6B5, PaletteTo565<ImageData::IF_PALETTED_1>},
    {ImageData::IF_PALETTED_1, ImageData::IF_R8G8B8, PaletteToBgr<ImageData::IF_PALETTED_1>},
    {ImageData::IF_PALETTED_1, ImageData::IF_X8R8G8B8, PaletteToXrgb<1>},
};

// A linear search is enough, since it runs once per conversion. Null means that the pair is not
// supported.
const Rule* FindRule(uint32_t source, uint32_t target) {
    const auto found = std::find_if(std::begin(kRules), std::end(kRules), [&](const Rule& r) {
        return r.source == source && r.target == target;
    });
    return found == std::end(kRules) ? nullptr : found;
}

// The 2-bit format is absent here and from the rule table, so such images only take the
// same-format row copy.
bool IsSubByteIndexed(uint32_t format) {
    return format == ImageData::IF_PALETTED_4 || format == ImageData::IF_PALETTED_1;
}

// How many colours an index can reach. The 0 for other formats makes MakeKeys copy no palette.
uint32_t IndexCount(uint32_t format) {
    switch (format) {
    case ImageData::IF_PALETTED_8:
        return 256;
    case ImageData::IF_PALETTED_4:
        return 16;
    case ImageData::IF_PALETTED_1:
        return 2;
    default:
        return 0;
    }
}

void MakeKeys(Keys& keys, const ImageData& source, bool useColorKey, uint32_t colorKey) {
    keys.useColorKey = useColorKey;
    keys.key = colorKey;
    keys.key555 = Key555(colorKey);
    keys.key565 = Key565(colorKey);
    // Zeroing comes first so that indices beyond a short palette turn black instead of reading
    // leftover stack bytes.
    std::memset(keys.colors, 0, sizeof keys.colors);
    const Palette* palette = source.GetPalette();
    // Bounded by both sides: an 8-bit image with a 16-entry palette copies 16 * 3 = 48 bytes.
    const uint32_t count = std::min(IndexCount(source.ImageFormat()), palette->Entries());
    if (palette->Data() != nullptr && count > 0) {
        std::memcpy(keys.colors, palette->Data(), size_t{count} * 3);
    }
}

// Plain division rounds towards zero, which is wrong left of the image: -4 bits must fall in byte
// -1, and -((4 + 7) / 8) gives that, where -4 / 8 would give 0.
int64_t FloorDiv8(int64_t bits) { return bits >= 0 ? bits / 8 : -((-bits + 7) / 8); }

// Rows of the rectangle as raw bytes: target byte k of row j is the source
// byte k after the one holding pixel (x, y + j).
void CopyRows(const ImageData& source, ImageData& target, int32_t x, int32_t y, int32_t width,
              int32_t height) {
    if (source.Data() == nullptr || target.Data() == nullptr) {
        return;
    }
    const uint32_t format = source.ImageFormat();
    // For sub-byte formats the copy starts at a whole byte: x = 3 at 4 bits is bit 12, hence byte
    // 1, so the first target pixel is source pixel 2.
    const int64_t from = FloorDiv8(int64_t{x} * ImageData::BitsPerPixelOfFormat(format));
    int64_t first = 0;
    int64_t end = 0;
    // Clipped in bytes rather than pixels. At 24 bits, x = -2 gives from = -6 and first = 6, so
    // the two leftmost target pixels stay untouched. Packed sizes keep row padding out of the
    // copy.
    Clip(from, ImageData::PackedBytesOfFormat(format, width), source.PackedBytesPerLine(),
         target.PackedBytesPerLine(), first, end);
    int64_t firstRow = 0;
    int64_t endRow = 0;
    Clip(y, height, source.Height(), target.Height(), firstRow, endRow);
    for (int64_t j = firstRow; j < endRow; ++j) {
        // memmove allows overlapping rows, as when the target is the source image itself.
        std::memmove(target.RowData(static_cast<int32_t>(j)) + first,
                     source.RowData(static_cast<int32_t>(y + j)) + from + first,
                     static_cast<size_t>(end - first));
    }
}

} // namespace

// The target must already have its size, format and pixels; its format selects the conversion.
// Target pixels outside the clipped rectangle are not written.
bool ImageData::ConvertInto(ImageData* target, bool useColorKey, uint32_t colorKey, int32_t x,
                            int32_t y, int32_t rectWidth, int32_t rectHeight) const {
    if (target == nullptr || target->Data() == nullptr) {
        LogToViewer("ImageData::ConvertInto no targetdata");
        return false;
    }
    // 0 stands for the full size even when x or y is not 0; clipping cuts the excess. With width
    // 100 and x = 30, 100 columns are asked for and 70 converted.
    rectWidth = rectWidth != 0 ? rectWidth : width;
    rectHeight = rectHeight != 0 ? rectHeight : height;
    const uint32_t targetFormat = target->ImageFormat();
    // An alpha-only image has no colours to compare with a key, so it is copied in either mode.
    // Other same-format pairs go to the table in colour-key mode, which has them for A1R5G5B5,
    // X1R5G5B5 and A8R8G8B8. The copy moves pixel bytes only and leaves the target's palette
    // alone.
    if (targetFormat == format && (!useColorKey || format == IF_ALPHA_8)) {
        CopyRows(*this, *target, x, y, rectWidth, rectHeight);
        return true;
    }
    const Rule* rule = FindRule(format, targetFormat);
    if (rule == nullptr) {
        LogToViewer("ImageData::ConvertInto missing conversion code from %d to %d",
                    static_cast<int>(format), static_cast<int>(targetFormat));
        return false;
    }
    // Rows of sub-byte indices are always read from their left edge.
    const bool fromLeft = IsSubByteIndexed(format);
    const Area area =
        ClipArea(*this, *target, fromLeft ? 0 : x, fromLeft ? 0 : y, rectWidth, rectHeight);
    Keys keys;
    // Fills every field of the otherwise uninitialised Keys, so it must come before the rule runs.
    MakeKeys(keys, *this, useColorKey, colorKey);
    rule->run(area, keys);
    return true;
}

// Returns a new image that the caller must delete, or null when allocation or conversion fails.
ImageData* ImageData::ConvertTo(uint32_t newFormat, int32_t newBytesPerLine, bool useColorKey,
                                uint32_t colorKey, int32_t x, int32_t y, int32_t rectWidth,
                                int32_t rectHeight) const {
    // Resolved before CreateData, because the result takes its size from the rectangle. Parts of
    // it that lie outside this image stay zero.
    rectWidth = rectWidth != 0 ? rectWidth : width;
    rectHeight = rectHeight != 0 ? rectHeight : height;
    ImageData* result = new (std::nothrow) ImageData;
    if (result == nullptr) {
        LogToViewer("ImageData::ConvertTo new failed");
        return nullptr;
    }
    if (!result->CreateData(rectWidth, rectHeight, newFormat, newBytesPerLine)) {
        delete result;
        return nullptr;
    }
    // Unlike in ConvertInto, formats without alpha are copied even in colour-key mode, so an
    // X1R5G5B5 image keeps its key pixels here.
    if (newFormat == format && (!useColorKey || !FormatHasAlpha(format))) {
        CopyRows(*this, *result, x, y, rectWidth, rectHeight);
        return result;
    }
    if (!ConvertInto(result, useColorKey, colorKey, x, y, rectWidth, rectHeight)) {
        delete result;
        LogToViewer("ImageData::ConvertTo Unsupported Conversion %d to %d.\n",
                    static_cast<int>(format), static_cast<int>(newFormat));
        return nullptr;
    }
    return result;
}

// The rectangle arguments are not used: the image keeps its size, so only
// the whole image can be converted in place.
bool ImageData::ConvertSelfTo(uint32_t newFormat, int32_t newBytesPerLine, bool useColorKey,
                              uint32_t colorKey, int32_t, int32_t, int32_t, int32_t) {
    // Returns before anything is touched, so neither the requested stride nor the key is taken
    // over in this case.
    if (newFormat == format && !(useColorKey && FormatHasAlpha(newFormat))) {
        return true;
    }
    // The work goes into a separate image, so a failure leaves this one unchanged. Both pixel
    // blocks exist at once until the old one is released.
    ImageData converted;
    if (!converted.CreateData(width, height, newFormat, newBytesPerLine)) {
        return false;
    }
    if (!ConvertInto(&converted, useColorKey, colorKey, 0, 0, width, height)) {
        LogToViewer("ImageData::ConvertSelfTo Unsupported Conversion %d to %d (%d,%x).\n",
                    static_cast<int>(format), static_cast<int>(newFormat), useColorKey ? 1 : 0,
                    colorKey);
        return false;
    }
    // Take the converted pixels over instead of copying them.
    ReleaseData();
    pixels = converted.pixels;
    // Without this the destructor of `converted` would free the block that this image has just
    // taken over.
    converted.pixels = nullptr;
    // Needed when the old pixels were borrowed through SetData: the new block comes from
    // CreateData and must be freed by this image.
    ownsData = true;
    format = newFormat;
    packedBytesPerLine = converted.packedBytesPerLine;
    bytesPerLine = converted.bytesPerLine;
    transparentColor = colorKey;
    // Only an 8-bit index target depends on new colours, which PaletteToIndex8 has put into the
    // converted image. For other formats the old palette stays in place.
    if (newFormat == IF_PALETTED_8) {
        palette = converted.palette;
    }
    return true;
}

} // namespace VQ::Graphic
