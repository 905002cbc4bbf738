/*
 * Converts bitmaps held in global memory blocks into ImageData and back. Reading widens either
 * header form into one struct, checks it and the block's size before touching a pixel, then copies
 * palette and rows into a new image. Writing lays out a 40-byte header, a full colour table and
 * bottom-up rows in a new handle. Both directions share the stride arithmetic and the step that
 * turns 5-6-5 rows into 5-5-5.
 */
#include "frame/CWinUtils.h"

#include "foundation/DebugLog.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace Brakko {
namespace {

using VQ::Graphic::ImageData;

constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kInfoHeaderSize = 40;

// Copies the bytes because a field in a raw block need not be aligned for a uint32_t.
uint32_t U32(const uint8_t* at) {
    uint32_t value = 0;
    std::memcpy(&value, at, 4);
    return value;
}

uint16_t U16(const uint8_t* at) {
    uint16_t value = 0;
    std::memcpy(&value, at, 2);
    return value;
}

// The fields of either header, widened.
struct DibHeader {
    uint32_t size = 0;
    int64_t width = 0;
    int64_t height = 0;
    uint32_t planes = 0;
    uint32_t bits = 0;
    uint32_t compression = 0;
    uint32_t colorsUsed = 0;
};

// The leading size picks the layout: 12 means unsigned 16-bit dimensions, any other value is read
// with the 40-byte layout. With 12, compression and colorsUsed keep their zeros, which later code
// takes as BI_RGB and no explicit count.
DibHeader ReadHeader(const void* header) {
    const auto* at = static_cast<const uint8_t*>(header);
    DibHeader dib;
    dib.size = U32(at);
    if (dib.size == kCoreHeaderSize) {
        dib.width = U16(at + 4);
        dib.height = U16(at + 6);
        dib.planes = U16(at + 8);
        dib.bits = U16(at + 10);
    } else {
        // The cast keeps the sign: a height of 0xFFFFFFF6 becomes -10, which marks a top-down
        // bitmap.
        dib.width = static_cast<int32_t>(U32(at + 4));
        dib.height = static_cast<int32_t>(U32(at + 8));
        dib.planes = U16(at + 12);
        dib.bits = U16(at + 14);
        dib.compression = U32(at + 16);
        dib.colorsUsed = U32(at + 32);
    }
    return dib;
}

// A DIB's 16 bits without bit fields are 5-5-5; 2 and 15 bits do not exist.
uint32_t FormatOfDepth(uint32_t bits) {
    if (bits == 2 || bits == 15) {
        return ImageData::IF_UNKNOWN;
    }
    return bits == 16 ? uint32_t{ImageData::IF_X1R5G5B5} : ImageData::ImageFormatFromDepth(bits);
}

int64_t RowBytes(uint32_t bits, int64_t width) { return (bits * width + 7) / 8; }
// Stored rows are padded to four bytes: 5 pixels of 24 bits need 15 bytes, but (120 + 31) / 32 * 4
// gives a stride of 16.
int64_t Stride(uint32_t bits, int64_t width) { return (bits * width + 31) / 32 * 4; }

// Why the block cannot be read, or null when it can.
const char* Refusal(const DibHeader& dib) {
    if (dib.planes != 1) {
        return "planes";
    }
    if (dib.compression != BI_RGB && dib.compression != BI_BITFIELDS) {
        return "compression";
    }
    // INT_MIN has no positive counterpart in 32 bits, and the row count is later passed on as
    // int32_t.
    if (dib.width < 1 || dib.height == 0 || dib.height == INT_MIN) {
        return "size";
    }
    if (dib.bits <= 8 && dib.colorsUsed > (1u << dib.bits)) {
        return "colour count";
    }
    return nullptr;
}

void SwapRgbPalette(ImageData& image, const uint8_t* table, int entries, int entryBytes) {
    for (int i = 0; i < entries; ++i) {
        const uint8_t* entry = table + static_cast<ptrdiff_t>(i) * entryBytes;
        image.GetPalette()->SetColor(static_cast<uint32_t>(i), entry[2], entry[1], entry[0]);
    }
}

// 5-6-5 to 5-5-5: the lowest green bit goes.
uint16_t To555(uint16_t v) { return static_cast<uint16_t>((v / 64) * 32 | (v & 0x1F)); }

// Works in place on one row. To555 divides away the blue bits and the lowest green one, then moves
// red and green back up to bit 5: 0xF800 becomes 992 * 32 = 0x7C00, full red in 5-5-5.
void Convert565Rows(uint8_t* row, int64_t width) {
    for (int64_t x = 0; x < width; ++x) {
        uint16_t v = 0;
        std::memcpy(&v, row + 2 * x, 2);
        v = To555(v);
        std::memcpy(row + 2 * x, &v, 2);
    }
}

} // namespace

// An explicit count in a 40-byte header wins, even above 8 bits. Otherwise the depth decides: 8
// bits with a count of 16 give 16, with a count of 0 they give 256.
int CWinUtils::DIBColorCount(const void* header) {
    const DibHeader dib = ReadHeader(header);
    if (dib.size == kInfoHeaderSize && dib.colorsUsed != 0) {
        return static_cast<int>(std::min<uint32_t>(dib.colorsUsed, INT_MAX));
    }
    switch (dib.bits) {
    case 1:
        return 2;
    case 4:
        return 16;
    case 8:
        return 256;
    default:
        return 0;
    }
}

// Table entries take 4 bytes after a 40-byte header and 3 otherwise, so 256 colours need 1024 or
// 768 bytes.
int CWinUtils::DIBPaletteSize(const void* header) {
    const DibHeader dib = ReadHeader(header);
    // Above 8 bits the header's count is not bounded by the depth.
    const int64_t bytes = int64_t{DIBColorCount(header)} * (dib.size == kInfoHeaderSize ? 4 : 3);
    return static_cast<int>(std::min<int64_t>(bytes, INT_MAX));
}

// The handle stays the caller's: each exit after the lock unlocks it, and none frees it. A null
// handle, a refused block or a failed CreateData gives an empty image.
ImageData CWinUtils::CreateImageFromHDIB(plat::HGLOBAL handle) {
    ImageData image;
    if (handle == nullptr) {
        return image;
    }
    const uint64_t blockSize = plat::GlobalSize(handle);
    const auto* block = static_cast<const uint8_t*>(plat::GlobalLock(handle));
    if (block == nullptr) {
        return image;
    }
    // The header's fields are read only once the block holds all of them.
    const uint32_t headerSize = blockSize >= 4 ? U32(block) : 0;
    const bool headerFits =
        (headerSize == kCoreHeaderSize || headerSize == kInfoHeaderSize) && blockSize >= headerSize;
    const DibHeader dib = headerFits ? ReadHeader(block) : DibHeader{};
    const uint32_t format = FormatOfDepth(dib.bits);
    const char* refusal = nullptr;
    if (!headerFits) {
        refusal = "header";
    } else if (format == ImageData::IF_UNKNOWN) {
        LogToViewer("HDIB unsupported %d", static_cast<int>(dib.bits));
        plat::GlobalUnlock(handle);
        return image;
    } else {
        refusal = Refusal(dib);
    }
    const int entries = refusal == nullptr ? DIBColorCount(block) : 0;
    const uint64_t tableBytes = refusal == nullptr ? uint64_t(DIBPaletteSize(block)) : 0;
    const uint64_t masks = dib.compression == BI_BITFIELDS ? 12 : 0;
    const int64_t rows = dib.height < 0 ? -int64_t{dib.height} : dib.height;
    const uint64_t pixelOffset = dib.size + tableBytes + masks;
    // Divides the remaining bytes by the stride because rows times stride could overflow. For 5 x
    // 3 pixels of 24 bits, 47 remaining bytes give 47 / 16 = 2 rows and are refused; it takes 48,
    // the last row's padding included.
    if (refusal == nullptr &&
        (pixelOffset > blockSize ||
         static_cast<uint64_t>(rows) >
             (blockSize - pixelOffset) / static_cast<uint64_t>(Stride(dib.bits, dib.width)))) {
        refusal = "too short for its rows";
    }
    if (refusal != nullptr) {
        LogToViewer("HDIB rejected: %s", refusal);
        plat::GlobalUnlock(handle);
        return image;
    }
    const int64_t rowBytes = RowBytes(dib.bits, dib.width);
    if (!image.CreateData(static_cast<int32_t>(dib.width), static_cast<int32_t>(rows), format,
                          static_cast<int32_t>(rowBytes))) {
        plat::GlobalUnlock(handle);
        return ImageData();
    }
    if (dib.bits <= 8) {
        const int room = static_cast<int>(image.GetPalette()->Entries());
        SwapRgbPalette(image, block + dib.size, std::min(entries, room),
                       dib.size == kInfoHeaderSize ? 4 : 3);
    }
    // Reads the mask only for bit fields, whose 12 mask bytes the size check above has already
    // counted, so the read stays inside the block.
    const bool from565 = dib.bits == 16 && dib.compression == BI_BITFIELDS &&
                         U32(block + dib.size + tableBytes) == 0xF800;
    const int64_t stride = Stride(dib.bits, dib.width);
    // A positive height means rows are stored bottom-up: of 3 rows, stored row 0 goes to image row
    // 2. The stride's padding is not copied.
    for (int64_t r = 0; r < rows; ++r) {
        const int64_t target = dib.height > 0 ? rows - 1 - r : r;
        uint8_t* row = image.RowData(static_cast<int32_t>(target));
        std::memcpy(row, block + pixelOffset + r * stride, static_cast<size_t>(rowBytes));
        if (from565) {
            Convert565Rows(row, dib.width);
        }
    }
    plat::GlobalUnlock(handle);
    return image;
}

plat::HGLOBAL CWinUtils::CreateHDIBFromImage(const ImageData& image) {
    const int32_t imageBits = image.BitsPerPixel();
    if (ImageData::ImageFormatFromDepth(static_cast<uint32_t>(imageBits)) ==
        ImageData::IF_UNKNOWN) {
        return nullptr;
    }
    if (imageBits == 2) {
        LogToViewer("CreateHDIBFromImage unsupported depth %d\n", imageBits);
        return nullptr;
    }
    const auto bits = static_cast<uint32_t>(imageBits == 15 ? 16 : imageBits);
    const int64_t width = image.Width();
    const int64_t height = image.Height();
    const int64_t stride = Stride(bits, width);
    const int entries = bits == 1 ? 2 : bits == 4 ? 16 : bits == 8 ? 256 : 0;
    const uint64_t headerBytes = kInfoHeaderSize + uint64_t(entries) * 4;
    const uint64_t pixelBytes = static_cast<uint64_t>(stride) * static_cast<uint64_t>(height);
    if (pixelBytes > UINT32_MAX) {
        return nullptr;
    }
    // Both allocation calls ask for zeroed memory, so row padding and colour entries that the
    // palette lacks end up as zero. The caller has to free the handle that is returned.
    plat::HGLOBAL handle =
        plat::GlobalAlloc(plat::GMEM_MOVEABLE | plat::GMEM_ZEROINIT, headerBytes);
    if (handle == nullptr) {
        return nullptr;
    }
    if (plat::GlobalReAlloc(handle, headerBytes + pixelBytes, plat::GMEM_ZEROINIT) == nullptr) {
        plat::GlobalFree(handle);
        return nullptr;
    }
    auto* block = static_cast<uint8_t*>(plat::GlobalLock(handle));
    // The positive height declares bottom-up rows. A colour count of zero declares the full table
    // for the depth, which is what `entries` reserved.
    BITMAPINFOHEADER header{kInfoHeaderSize,
                            image.Width(),
                            image.Height(),
                            1,
                            static_cast<uint16_t>(bits),
                            BI_RGB,
                            static_cast<uint32_t>(pixelBytes),
                            0,
                            0,
                            0,
                            0};
    std::memcpy(block, &header, sizeof header);
    const VQ::Graphic::Palette* palette = image.GetPalette();
    for (int i = 0; i < entries && static_cast<uint32_t>(i) < palette->Entries(); ++i) {
        uint8_t* entry = block + kInfoHeaderSize + 4 * i;
        entry[0] = palette->Blue(static_cast<uint32_t>(i));
        entry[1] = palette->Green(static_cast<uint32_t>(i));
        entry[2] = palette->Red(static_cast<uint32_t>(i));
    }
    // The smaller of the two sizes keeps the copy within both the image's row and the stride.
    const int64_t rowBytes = std::min<int64_t>(RowBytes(bits, width), image.BytesPerLine());
    const bool from565 = image.ImageFormat() == ImageData::IF_R5G6B5;
    for (int64_t r = 0; r < height; ++r) {
        uint8_t* target = block + headerBytes + (height - 1 - r) * stride;
        std::memcpy(target, image.RowData(static_cast<int32_t>(r)), static_cast<size_t>(rowBytes));
        if (from565) {
            Convert565Rows(target, width);
        }
    }
    plat::GlobalUnlock(handle);
    return handle;
}

} // namespace Brakko
