/*
 * Loads and saves Targa images and registers the format as a plugin. ReadTarga takes header, ID,
 * colour map and pixels in file order from one ByteReader, so each step depends on the one before
 * having consumed exactly its bytes. Pixels come as plain rows or as run-length packets, and both
 * ways end with the top row first in the image, whatever the order in the file. Save checks
 * format, mask and size before it opens the output, then writes an uncompressed bottom-up file.
 */
#include "grafik/CFormatTGA.h"

#include "ByteReader.h"
#include "PixelBytes.h"
#include "PluginFiles.h"
#include "foundation/DebugLog.h"
#include "foundation/FileStream.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace VQ::Graphic {
namespace {

constexpr uint32_t kHeaderBytes = 18;
constexpr uint32_t kFooterBytes = 26;
constexpr char kFooterSignature[] = "TRUEVISION-XFILE";
// Descriptor bit saying that the first stored row is the top one; when it is clear, rows run from
// the bottom up.
constexpr uint8_t kTopDown = 0x20;

struct TargaHeader {
    uint8_t idLength;
    uint8_t mapType;
    uint8_t imageType;
    uint16_t mapFirst;
    uint16_t mapLength;
    uint8_t mapEntrySize;
    uint16_t width;
    uint16_t height;
    uint8_t bitsPerPixel;
    uint8_t descriptor;
};

// Bytes 8 to 11, the image origin, are passed over. A depth of 15 becomes 16, since both store a
// pixel in two bytes, so later code has one case for the two.
TargaHeader ParseHeader(const uint8_t* b) {
    return {b[0],           b[1],           b[2],
            Load16(b + 3),  Load16(b + 5),  b[7],
            Load16(b + 12), Load16(b + 14), b[16] == 15 ? uint8_t{16} : b[16],
            b[17]};
}

uint32_t FormatOfBits(uint32_t bits) {
    switch (bits) {
    case 8:
        return ImageData::IF_PALETTED_8;
    case 16:
        return ImageData::IF_X1R5G5B5;
    case 24:
        return ImageData::IF_R8G8B8;
    case 32:
        return ImageData::IF_A8R8G8B8;
    default:
        return ImageData::IF_UNKNOWN;
    }
}

// Types 9 to 11 are the packed forms of 1 to 3. ReadTarga reads all other type values as plain
// rows.
bool IsRunLength(uint8_t imageType) { return imageType >= 9 && imageType <= 11; }

// A run packet repeats one pixel; a raw packet carries each of its pixels.
bool IsRunPacket(uint8_t head) { return (head & 0x80) != 0; }

bool HeaderTruncated() {
    LogToViewer("CFormatTGA::Load header truncated");
    return false;
}

// Colour-map entries of 15 or 16 bits are 5-5-5, of 24 and 32 bits B, G, R
// (and an alpha that a palette has no place for).
uint32_t MapEntryColor(const uint8_t* entry, uint32_t entryBits) {
    return entryBits <= 16 ? Rgb555To888(Load16(entry)) : Load24(entry);
}

// Leaves the reader at the first pixel byte. The map must be consumed even when the pixels do not
// use it, as in a 24-bit file that carries one, or the pixels would be read from the wrong place.
bool ReadColorMap(ByteReader& in, const TargaHeader& h, Palette& palette) {
    // Entry sizes round up to whole bytes: 15 bits give (15 + 7) / 8 = 2. Without a map the length
    // field is ignored and nothing is skipped.
    const uint64_t entryBytes = (h.mapEntrySize + 7) / 8;
    const uint64_t mapBytes = h.mapType == 1 ? h.mapLength * entryBytes : 0;
    if (h.bitsPerPixel != 8) {
        return in.Skip(mapBytes) || HeaderTruncated();
    }
    // Without a map the pixel bytes are grey levels, so index 100 has to show as (100, 100, 100).
    if (h.mapType != 1) {
        for (uint32_t i = 0; i < 256; ++i) {
            const auto grey = static_cast<uint8_t>(i);
            palette.SetColor(i, grey, grey, grey);
        }
        return true;
    }
    const uint32_t bits = h.mapEntrySize;
    // This also holds entryBytes to at most 4, the size of the entry buffer below.
    if (bits != 15 && bits != 16 && bits != 24 && bits != 32) {
        LogToViewer("CFormatTGA::Load colour map entry size %d not supported", h.mapEntrySize);
        return false;
    }
    // Checked once for the whole map, so the reads in the loop cannot run short.
    if (mapBytes > in.Left()) {
        return HeaderTruncated();
    }
    for (uint32_t i = 0; i < h.mapLength; ++i) {
        uint8_t entry[4];
        in.Read(entry, entryBytes);
        // A file may fill part of the palette: mapFirst 16 with mapLength 2 sets entries 16 and
        // 17. Entries past the palette's end are still read, to keep the reader in step, but
        // dropped.
        const uint32_t index = h.mapFirst + i;
        if (index < palette.Entries()) {
            const uint32_t c = MapEntryColor(entry, bits);
            palette.SetColor(index, c >> 16 & 0xFF, c >> 8 & 0xFF, c & 0xFF);
        }
    }
    return true;
}

// Pixel n of the file, counted in storage order, in the image.
uint8_t* StoredPixel(ImageData& image, int64_t n, bool topDown) {
    const int64_t width = image.Width();
    const auto row = static_cast<int32_t>(n / width);
    // With width 4 and height 3, pixel 9 is in stored row 2, column 1; in a bottom-up file that is
    // image row 3 - 1 - 2 = 0.
    return image.RowData(topDown ? row : image.Height() - 1 - row) +
           n % width * image.BytesPerPixel();
}

// Swaps rows from the outside in; the middle row of an odd height stays where it is.
void FlipRows(ImageData& image) {
    const auto rowBytes = static_cast<size_t>(image.PackedBytesPerLine());
    for (int32_t top = 0, bottom = image.Height() - 1; top < bottom; ++top, --bottom) {
        std::swap_ranges(image.RowData(top), image.RowData(top) + rowBytes, image.RowData(bottom));
    }
}

bool ReadRows(ByteReader& in, ImageData& image, bool topDown) {
    const uint64_t rowBytes = uint64_t(image.Width()) * image.BytesPerPixel();
    // Compared in 64 bits before anything is read, so a short file fails with the image untouched
    // and the reads below need no test.
    if (rowBytes * image.Height() > in.Left()) {
        LogToViewer("CFormatTGA::Load pixel data truncated");
        return false;
    }
    if (uint64_t(image.BytesPerLine()) == rowBytes) {
        // Rows back to back: one read, then bottom-up rows turned over.
        in.Read(image.Data(), rowBytes * image.Height());
        if (!topDown) {
            FlipRows(image);
        }
        return true;
    }
    // Rows padded in memory are read one by one, because the file has no padding. StoredPixel
    // already picks the final row, so no flip follows.
    for (int64_t r = 0; r < image.Height(); ++r) {
        in.Read(StoredPixel(image, r * image.Width(), topDown), rowBytes);
    }
    return true;
}

template <size_t Size> void FillPixels(uint8_t* d, const uint8_t* pixel, int64_t count) {
    for (int64_t i = 0; i < count; ++i) {
        std::memcpy(d + i * int64_t{Size}, pixel, Size);
    }
}

void FillPixels(uint8_t* d, const uint8_t* pixel, int64_t count, uint64_t size) {
    switch (size) {
    case 1:
        return FillPixels<1>(d, pixel, count);
    case 2:
        return FillPixels<2>(d, pixel, count);
    case 3:
        return FillPixels<3>(d, pixel, count);
    default:
        return FillPixels<4>(d, pixel, count);
    }
}

// Packets may cross row ends. One that reaches past the last pixel is cut
// and ends the image; data that ends before the image is complete fails.
// Pixels are placed a row piece at a time.
bool DecodeRunLength(ByteReader& in, ImageData& image, bool topDown) {
    const int64_t width = image.Width();
    const int64_t total = width * image.Height();
    const auto size = static_cast<uint64_t>(image.BytesPerPixel());
    int64_t produced = 0;
    while (produced < total) {
        uint8_t head = 0;
        uint8_t pixel[4];
        // The pixel of a run is read together with its head byte, before any piece is placed,
        // because it may serve several rows.
        if (!in.Byte(head) || (IsRunPacket(head) && !in.Read(pixel, size))) {
            LogToViewer("CFormatTGA::Load RLE data truncated");
            return false;
        }
        // The low seven bits hold the count less one, so 0x84 is a run of 5. At width 10 with 8
        // pixels produced it is placed as 2 pixels that end one row and 3 that begin the next.
        for (int64_t count = (head & 0x7F) + 1; count > 0;) {
            if (produced == total) {
                LogToViewer("CFormatTGA::Load RLE data overrun");
                return true;
            }
            // A piece must stop at the row end: in a bottom-up file the next pixels belong to the
            // image row above, and padding may lie between rows.
            const int64_t part = std::min(count, width - produced % width);
            uint8_t* d = StoredPixel(image, produced, topDown);
            if (IsRunPacket(head)) {
                FillPixels(d, pixel, part, size);
            } else if (!in.Read(d, static_cast<uint64_t>(part) * size)) {
                LogToViewer("CFormatTGA::Load RLE data truncated");
                return false;
            }
            produced += part;
            count -= part;
        }
    }
    return true;
}

// Returns a new image that passes to the caller, or null. Depth and size are judged from the
// header before any image memory is allocated.
ImageData* ReadTarga(ByteReader& in) {
    uint8_t bytes[kHeaderBytes];
    if (!in.Read(bytes, kHeaderBytes)) {
        HeaderTruncated();
        return nullptr;
    }
    const TargaHeader h = ParseHeader(bytes);
    const uint32_t format = FormatOfBits(h.bitsPerPixel);
    if (format == ImageData::IF_UNKNOWN) {
        LogToViewer("CFormatTGA::Load bits per pixel %d not supported", bytes[16]);
        return nullptr;
    }
    if (!ImageSizeAllowed(h.width, h.height, format)) {
        LogToViewer("CFormatTGA::Load bad image size %dx%d", h.width, h.height);
        return nullptr;
    }
    if (!in.Skip(h.idLength)) {
        HeaderTruncated();
        return nullptr;
    }
    auto* image = new (std::nothrow) ImageData;
    const bool topDown = (h.descriptor & kTopDown) != 0;
    // The order of this chain matters: storage must exist before pixels arrive, and the colour map
    // precedes them in the file. The first failure stops the rest, and the delete below releases
    // whatever was built.
    if (image == nullptr || !image->CreateData(h.width, h.height, format) ||
        !ReadColorMap(in, h, *image->GetPalette()) ||
        !(IsRunLength(h.imageType) ? DecodeRunLength(in, *image, topDown)
                                   : ReadRows(in, *image, topDown))) {
        delete image;
        return nullptr;
    }
    return image;
}

// The mask must have one byte per pixel and exactly the image's size, because WriteTarga indexes
// it with the image's coordinates.
bool MaskFits(const ImageData& mask, const ImageData& image) {
    const uint32_t format = mask.ImageFormat();
    return (format == ImageData::IF_PALETTED_8 || format == ImageData::IF_ALPHA_8) &&
           mask.Data() != nullptr && mask.Width() == image.Width() &&
           mask.Height() == image.Height();
}

// With a mask, R8G8B8 counts as 32 bits to match the widened copy that Save writes.
uint8_t BitsOfFormat(uint32_t format, bool withMask) {
    switch (format) {
    case ImageData::IF_PALETTED_8:
        return 8;
    case ImageData::IF_X1R5G5B5:
        return 16;
    case ImageData::IF_R8G8B8:
        return withMask ? 32 : 24;
    default:
        return 32;
    }
}

bool WriteAll(IO::IIOStream& out, const uint8_t* bytes, uint32_t count) {
    return out.WriteBlock(bytes, count) == count;
}

// Uncompressed, bottom-up, without ID or footer. `mask`, when given, puts
// its bytes into the fourth byte of each pixel of the 32-bit `pixels`.
bool WriteTarga(IO::IIOStream& out, const ImageData& pixels, const ImageData* mask,
                const Palette& palette, uint8_t bits) {
    const bool indexed = pixels.ImageFormat() == ImageData::IF_PALETTED_8;
    const bool map = indexed && palette.Data() != nullptr;
    // All bytes start at zero, so the descriptor keeps kTopDown clear, which announces the
    // bottom-up rows written below.
    uint8_t header[kHeaderBytes] = {};
    header[1] = map ? 1 : 0;
    header[2] = indexed ? 1 : 2;
    Store16(header + 5, map ? 256 : 0);
    header[7] = map ? 24 : 0;
    // The x origin has always been written as 256; no reader looks at it.
    header[9] = 1;
    Store16(header + 12, static_cast<uint32_t>(pixels.Width()));
    Store16(header + 14, static_cast<uint32_t>(pixels.Height()));
    header[16] = bits;
    if (!WriteAll(out, header, kHeaderBytes)) {
        return false;
    }
    // The header promises 256 entries, so that many are written; those the palette lacks become
    // black.
    for (uint32_t i = 0; map && i < 256; ++i) {
        const bool known = i < palette.Entries();
        const uint8_t entry[3] = {known ? palette.Blue(i) : uint8_t{0},
                                  known ? palette.Green(i) : uint8_t{0},
                                  known ? palette.Red(i) : uint8_t{0}};
        if (!WriteAll(out, entry, sizeof entry)) {
            return false;
        }
    }
    const auto rowBytes = static_cast<uint32_t>(pixels.Width() * pixels.BytesPerPixel());
    std::vector<uint8_t> row(rowBytes);
    for (int32_t y = pixels.Height() - 1; y >= 0; --y) {
        std::memcpy(row.data(), pixels.RowData(y), rowBytes);
        for (int32_t x = 0; mask != nullptr && x < pixels.Width(); ++x) {
            row[size_t(x) * 4 + 3] = mask->RowData(y)[x];
        }
        if (!WriteAll(out, row.data(), rowBytes)) {
            return false;
        }
    }
    return true;
}

} // namespace

// The footer is tried first because it identifies a file under any name. Without one, the name
// ending decides; a file that cannot be opened is refused whatever its name.
bool CFormatTGA::IsFileOfType(const char* path) {
    IO::FileStream file(path, 1);
    if (!file.IsOpen()) {
        return false;
    }
    const uint64_t size = file.GetSize();
    uint8_t footer[kFooterBytes];
    // The signature sits behind two 4-byte offsets in the footer, hence the + 8 below.
    if (size >= kFooterBytes && size != 0xFFFFFFFF &&
        file.SetPosition(static_cast<int64_t>(size - kFooterBytes), 0) != 0xFFFFFFFF &&
        file.ReadBlock(footer, kFooterBytes) == kFooterBytes &&
        std::memcmp(footer + 8, kFooterSignature, 16) == 0) {
        return true;
    }
    return NameEndsIn(path, "TGA");
}

bool CFormatTGA::CanSave(ImageData* image) {
    return HasFormat(image, {ImageData::IF_PALETTED_8, ImageData::IF_X1R5G5B5, ImageData::IF_R8G8B8,
                             ImageData::IF_X8R8G8B8, ImageData::IF_A8R8G8B8});
}

const char* CFormatTGA::GetDescription() { return "TGA Image"; }

const char* CFormatTGA::GetFilter() { return "*.tga"; }

ImageSet* CFormatTGA::LoadSet(const char* path) { return LoadFileSet(path, ReadTarga); }

bool CFormatTGA::Save(const char* path, ImageData* image, ImageData* alphaMask) {
    if (!CanSave(image)) {
        return false;
    }
    // A mask counts only for R8G8B8 images; with other formats it is ignored and the image is
    // saved without it.
    const bool withMask = alphaMask != nullptr && image->ImageFormat() == ImageData::IF_R8G8B8;
    if (withMask && !MaskFits(*alphaMask, *image)) {
        LogToViewer("CFormatTGA::Save alpha mask does not fit the image");
        return false;
    }
    // The header stores width and height in 16 bits each, so 65535 is the limit.
    if (image->Data() == nullptr || image->Width() < 1 || image->Height() < 1 ||
        image->Width() > 0xFFFF || image->Height() > 0xFFFF) {
        LogToViewer("CFormatTGA::Save bad image size %dx%d", image->Width(), image->Height());
        return false;
    }
    // The mask needs a fourth byte per pixel to go into.
    ImageData widened;
    if (withMask) {
        // Converting a copy leaves the caller's image in its own format.
        widened = *image;
        if (!widened.ConvertSelfTo(ImageData::IF_X8R8G8B8)) {
            return false;
        }
    }
    const ImageData& pixels = withMask ? widened : *image;
    const uint8_t bits = BitsOfFormat(image->ImageFormat(), withMask);
    return SaveFile("CFormatTGA::Save", path, [&](IO::IIOStream& out) {
        return WriteTarga(out, pixels, withMask ? alphaMask : nullptr, *image->GetPalette(), bits);
    });
}

namespace {
[[maybe_unused]] const bool g_Registered = RegisterPlugin<CFormatTGA>();
} // namespace

} // namespace VQ::Graphic
