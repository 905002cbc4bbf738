/*
 * Decodes an uncompressed bitmap from a block of memory into opaque surface pixels. ReadLayout
 * turns either header form into one Layout, and DecodeDib then checks that table and rows fit in
 * `size` before it resizes the surface or reads a row. A rejected input therefore leaves both
 * `out` and `end` as they were.
 */
#include "dib_decode.h"

#include <climits>
#include <cstdint>
#include <cstring>

namespace plat::detail {
namespace {

uint32_t U32(const unsigned char* at) {
    // Assembles little-endian bytes one by one, so `at` needs no alignment. The fourth byte is
    // widened to unsigned first, as shifting it as an int could reach the sign bit.
    return static_cast<uint32_t>(at[0] | at[1] << 8 | at[2] << 16) | uint32_t{at[3]} << 24;
}
uint16_t U16(const unsigned char* at) { return static_cast<uint16_t>(at[0] | at[1] << 8); }

struct Layout {
    uint32_t headerSize;
    int64_t width;
    int64_t height;
    uint32_t planes;
    uint32_t bits;
    uint32_t compression;
    uint32_t colours;
};

bool ReadLayout(const unsigned char* bytes, size_t size, Layout& dib) {
    if (size < 12) {
        return false;
    }
    dib.headerSize = U32(bytes);
    if (dib.headerSize == 12) {
        // The short header holds unsigned 16-bit sides and neither compression nor a colour count,
        // so its height is never negative.
        dib = {12, U16(bytes + 4), U16(bytes + 6), U16(bytes + 8), U16(bytes + 10), 0, 0};
    } else if (dib.headerSize == 40 && size >= 40) {
        // The sides are read as signed: a negative height marks rows stored from the top down.
        dib = {40,
               static_cast<int32_t>(U32(bytes + 4)),
               static_cast<int32_t>(U32(bytes + 8)),
               U16(bytes + 12),
               U16(bytes + 14),
               U32(bytes + 16),
               U32(bytes + 32)};
    } else {
        return false;
    }
    const bool depth =
        dib.bits == 1 || dib.bits == 4 || dib.bits == 8 || dib.bits == 24 || dib.bits == 32;
    // INT_MIN is refused because its magnitude does not fit an int. A palette may hold at most
    // 2^bits entries, 16 at 4 bits.
    return depth && dib.planes == 1 && dib.compression == 0 && dib.width >= 1 && dib.height != 0 &&
           dib.height != INT_MIN && (dib.bits > 8 || dib.colours <= (1u << dib.bits));
}

uint32_t Pixel(unsigned char r, unsigned char g, unsigned char b) {
    return 0xFF000000u | uint32_t{r} << 16 | uint32_t{g} << 8 | b;
}

} // namespace

bool DecodeDib(const unsigned char* bytes, size_t size, Surface& out, size_t* end) {
    Layout dib{};
    if (bytes == nullptr || !ReadLayout(bytes, size, dib)) {
        return false;
    }
    // A count of 0 stands for a full table, 256 entries at 8 bits.
    const uint32_t entries = dib.bits > 8 ? 0 : dib.colours != 0 ? dib.colours : 1u << dib.bits;
    const uint32_t entryBytes = dib.headerSize == 40 ? 4 : 3;
    const uint64_t table = uint64_t{entries} * entryBytes;
    const uint64_t stride = (uint64_t{dib.bits} * static_cast<uint64_t>(dib.width) + 31) / 32 * 4;
    const uint64_t rows = static_cast<uint64_t>(dib.height < 0 ? -dib.height : dib.height);
    const uint64_t pixels = dib.headerSize + table;
    // The first test keeps the subtraction from wrapping, and dividing avoids an overflowing
    // product. With 60 bytes after the header and a stride of 12, at most 5 rows pass.
    if (pixels > size || rows > (size - pixels) / stride || dib.width > INT_MAX / 2) {
        return false;
    }
    out.Resize(static_cast<int>(dib.width), static_cast<int>(rows));
    if (end != nullptr) {
        *end = static_cast<size_t>(pixels + rows * stride);
    }
    const unsigned char* colours = bytes + dib.headerSize;
    for (uint64_t r = 0; r < rows; ++r) {
        const unsigned char* row = bytes + pixels + r * stride;
        // A positive height means the first stored row is the bottom one, so with 5 rows r = 0
        // goes to y = 4.
        const auto y = static_cast<int>(dib.height > 0 ? rows - 1 - r : r);
        for (int64_t x = 0; x < dib.width; ++x) {
            if (dib.bits >= 24) {
                const unsigned char* p = row + x * (dib.bits / 8);
                out.Put(static_cast<int>(x), y, Pixel(p[2], p[1], p[0]));
                continue;
            }
            const uint64_t bit = static_cast<uint64_t>(x) * dib.bits;
            // The leftmost pixel is in the high bits: at 1 bit, x = 10 is byte 1 with shift 8 - 1
            // - 2 = 5.
            const unsigned shift = 8 - dib.bits - static_cast<unsigned>(bit % 8);
            const unsigned index = (row[bit / 8] >> shift) & ((1u << dib.bits) - 1);
            const unsigned char* c = colours + size_t{index} * entryBytes;
            // A short table can be overrun by an index, so such pixels become black without
            // reading the entry.
            out.Put(static_cast<int>(x), y,
                    index < entries ? Pixel(c[2], c[1], c[0]) : Pixel(0, 0, 0));
        }
    }
    return true;
}

} // namespace plat::detail
