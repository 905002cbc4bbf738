/*
 * Reads and writes BMP files of 1 to 32 bits per pixel. Loading takes one ByteReader through the
 * file in order: headers, palette for depths up to 8, a skip to the data offset, then plain or
 * run-length coded rows. Both row decoders use RowOrder to find the image row for a stored one. A
 * failure travels up as false to ReadBitmap, which deletes the image and returns null. Saving
 * works out the file size first, because the header in front of the pixels holds it, and writes
 * uncompressed rows.
 */
#include "grafik/CFormatBMP.h"

#include "ByteReader.h"
#include "PixelBytes.h"
#include "PluginFiles.h"
#include "foundation/DebugLog.h"
#include "foundation/FileStream.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <new>
#include <vector>

namespace VQ::Graphic {
namespace {

constexpr uint32_t kFileHeaderBytes = 14;
constexpr uint32_t kInfoHeaderBytes = 40;
// Headers from this size on carry the bit-field masks themselves.
constexpr uint32_t kInfoHeaderWithMasks = 52;
constexpr uint32_t kRle8 = 1;
constexpr uint32_t kRle4 = 2;
constexpr uint32_t kBitFields = 3;

struct BitmapHeader {
    uint32_t dataOffset;
    uint32_t infoSize;
    int32_t width;
    int32_t height;
    uint16_t bitCount;
    uint32_t compression;
    uint32_t colorsUsed;
    // The red bit-field mask of a 16-bit file; 0 without masks.
    uint32_t redMask;
};

// Stored row r is image row ImageRow(r): bottom-up unless the height is
// negative.
struct RowOrder {
    int32_t rows;
    bool bottomUp;
    // With 10 rows stored bottom-up, stored row 0 is image row 9 and stored row 9 is image row 0.
    int32_t ImageRow(int32_t stored) const { return bottomUp ? rows - 1 - stored : stored; }
};

// 16 bits count as 5-5-5 here; ReadBitmap switches to 5-6-5 after looking at the red mask.
uint32_t FormatOfBitCount(uint32_t bitCount) {
    switch (bitCount) {
    case 1:
        return ImageData::IF_PALETTED_1;
    case 4:
        return ImageData::IF_PALETTED_4;
    case 8:
        return ImageData::IF_PALETTED_8;
    case 16:
        return ImageData::IF_X1R5G5B5;
    case 24:
        return ImageData::IF_R8G8B8;
    case 32:
        return ImageData::IF_X8R8G8B8;
    default:
        return ImageData::IF_UNKNOWN;
    }
}

bool HeaderTruncated() {
    LogToViewer("CFormatBMP::Load header truncated");
    return false;
}

// The two headers and the masks; the reader then stands at the palette.
bool ReadHeader(ByteReader& in, BitmapHeader& h) {
    // Both headers lie back to back, so field n of the info header is at index 14 + n: the width,
    // at 4, is read from 18.
    uint8_t bytes[kFileHeaderBytes + kInfoHeaderBytes];
    // The extra 4 bytes are the info header's own size, which must be at least 40 before the
    // remaining 36 are read.
    if (!in.Read(bytes, kFileHeaderBytes + 4)) {
        return HeaderTruncated();
    }
    h.dataOffset = Load32(bytes + 10);
    h.infoSize = Load32(bytes + 14);
    if (h.infoSize < kInfoHeaderBytes) {
        LogToViewer("CFormatBMP::Load info header size %u not supported", h.infoSize);
        return false;
    }
    if (!in.Read(bytes + 18, kInfoHeaderBytes - 4)) {
        return HeaderTruncated();
    }
    h.width = static_cast<int32_t>(Load32(bytes + 18));
    h.height = static_cast<int32_t>(Load32(bytes + 22));
    h.bitCount = Load16(bytes + 28);
    h.compression = Load32(bytes + 30);
    h.colorsUsed = Load32(bytes + 46);
    h.redMask = 0;
    const bool masks = h.bitCount == 16 && h.compression == kBitFields;
    // Cannot wrap, since sizes below 40 are refused above. A 108-byte header leaves 68 bytes, of
    // which the masks take 12 and Skip the other 56; with a 40-byte header nothing is left and the
    // masks follow it.
    uint64_t rest = h.infoSize - kInfoHeaderBytes;
    if (masks) {
        uint8_t mask[12];
        if (!in.Read(mask, sizeof mask)) {
            return HeaderTruncated();
        }
        h.redMask = Load32(mask);
        // Larger headers hold the masks; smaller ones are followed by them.
        rest = h.infoSize >= kInfoHeaderWithMasks ? rest - sizeof mask : rest;
    }
    return in.Skip(rest) || HeaderTruncated();
}

bool ReadPalette(ByteReader& in, const BitmapHeader& h, ImageData& image) {
    // A count of 0 means the full table, 16 entries at 4 bits. The caller comes here only for
    // depths up to 8, which keeps the shift small.
    const uint32_t count = h.colorsUsed != 0 ? h.colorsUsed : 1u << h.bitCount;
    // Multiplied in 64 bits, because 4 times a large 32-bit count could wrap to a small number.
    if (uint64_t{count} * 4 > in.Left()) {
        LogToViewer("CFormatBMP::Load %u palette entries do not fit in the file", count);
        return false;
    }
    Palette* palette = image.GetPalette();
    uint8_t entry[4];
    for (uint32_t i = 0; i < count; ++i) {
        in.Read(entry, sizeof entry);
        // Entries beyond the depth are read and dropped.
        if (i < palette->Entries()) {
            palette->SetColor(i, entry[2], entry[1], entry[0]);
        }
    }
    return true;
}

// Bytes that fill a row up to a multiple of 4: 5 bytes need 3. The outer remainder turns 4 into 0
// for rows that already fit.
int64_t RowPadding(int64_t rowBytes) { return (4 - rowBytes % 4) % 4; }

// A missing padding of the last row is accepted.
bool ReadRows(ByteReader& in, ImageData& image, RowOrder order) {
    const int64_t rowBytes = image.PackedBytesPerLine();
    const int64_t padding = RowPadding(rowBytes);
    // The last padding is not demanded: two rows of 5 bytes need (5 + 3) * 2 - 3 = 13 bytes.
    if (static_cast<int64_t>(in.Left()) < (rowBytes + padding) * order.rows - padding) {
        LogToViewer("CFormatBMP::Load pixel data truncated");
        return false;
    }
    for (int32_t r = 0; r < order.rows; ++r) {
        in.Read(image.RowData(order.ImageRow(r)), static_cast<uint64_t>(rowBytes));
        in.Skip(std::min<uint64_t>(static_cast<uint64_t>(padding), in.Left()));
    }
    return true;
}

bool RleTruncated() {
    LogToViewer("CFormatBMP::Load RLE data truncated");
    return false;
}

// At 4 bits two pixels share a byte, the even column in the high nibble, and the neighbour must
// survive: index 0xA at column 3 turns byte 1 from 0x50 into 0x5A.
template <int Bits> void PutIndex(uint8_t* row, int64_t column, uint8_t index) {
    if constexpr (Bits == 8) {
        row[column] = index;
    } else {
        uint8_t& byte = row[column / 2];
        byte = column % 2 == 0 ? static_cast<uint8_t>((byte & 0x0F) | index << 4)
                               : static_cast<uint8_t>((byte & 0xF0) | (index & 0x0F));
    }
}

// Pixel k of a run or an absolute run: a whole byte, or its nibbles from
// the high one on.
template <int Bits> uint8_t IndexOf(const uint8_t* bytes, int k) {
    if constexpr (Bits == 8) {
        return bytes[k];
    } else {
        return k % 2 == 0 ? bytes[k / 2] >> 4 : bytes[k / 2] & 0x0F;
    }
}

// Run-length data as the format defines it for 8 and 4 bits. Runs are cut
// at the row's end; an end of line or a delta past the last row ends the
// image. Data that ends before the end-of-bitmap code fails.
template <int Bits> bool DecodeRle(ByteReader& in, ImageData& image, RowOrder order) {
    const int64_t width = image.Width();
    int32_t row = 0;
    int64_t column = 0;
    const auto put = [&](uint8_t index) {
        if (column < width) {
            PutIndex<Bits>(image.RowData(order.ImageRow(row)), column, index);
        }
        // Counted even for pixels cut off at the row's end, so that a following delta starts from
        // the column the data means.
        ++column;
    };
    for (;;) {
        // A nonzero first byte is a run length and the second its pixels; after a zero first byte
        // the second is an escape code or the length of an absolute run.
        uint8_t code[2];
        if (!in.Read(code, 2)) {
            return RleTruncated();
        }
        const int count = code[0];
        const int value = code[1];
        if (count > 0) {
            // The byte is doubled because IndexOf reads index 0 or 1, which at 8 bits are separate
            // bytes. At 4 bits both fall in the first byte, so the code 05 12 gives 1 2 1 2 1.
            const uint8_t repeated[2] = {code[1], code[1]};
            for (int k = 0; k < count; ++k) {
                put(IndexOf<Bits>(repeated, k % 2));
            }
        } else if (value == 0 || value == 2) {
            // An end of line is handled as a move of one row down with the column reset; a delta
            // replaces both numbers with its own and moves on from the current column.
            uint8_t delta[2] = {0, 1};
            if (value == 2 && !in.Read(delta, 2)) {
                return RleTruncated();
            }
            column = value == 0 ? 0 : column + delta[0];
            row += delta[1];
            if (row >= order.rows) {
                return true;
            }
        } else if (value == 1) {
            return true;
        } else {
            // An absolute run has 3 to 255 pixels, so data is large enough. Its bytes are padded
            // to an even count: 5 pixels at 4 bits take 3 bytes and one of padding.
            const int bytes = Bits == 8 ? value : (value + 1) / 2;
            uint8_t data[256];
            if (!in.Read(data, static_cast<uint64_t>(bytes)) || (bytes % 2 == 1 && !in.Skip(1))) {
                return RleTruncated();
            }
            for (int k = 0; k < value; ++k) {
                put(IndexOf<Bits>(data, k));
            }
        }
    }
}

ImageData* ReadBitmap(ByteReader& in) {
    BitmapHeader h{};
    if (!ReadHeader(in, h)) {
        return nullptr;
    }
    uint32_t format = FormatOfBitCount(h.bitCount);
    if (format == ImageData::IF_UNKNOWN) {
        LogToViewer("CFormatBMP::Load  biBitCount %d not supported yet.\n", h.bitCount);
        return nullptr;
    }
    // The red mask alone decides: 0xF800 is the top five bits, as in 5-6-5. Other masks leave the
    // format at 5-5-5.
    if (h.redMask == 0xF800) {
        format = ImageData::IF_R5G6B5;
    }
    // INT_MIN has no positive counterpart in 32 bits, so it is refused before std::abs sees it.
    if (h.height == INT_MIN || !ImageSizeAllowed(h.width, std::abs(h.height), format)) {
        LogToViewer("CFormatBMP::Load bad image size %dx%d", h.width, h.height);
        return nullptr;
    }
    const RowOrder order{std::abs(h.height), h.height >= 0};
    auto* image = new (std::nothrow) ImageData;
    // The order matters: the palette is read only into an image whose data has been created.
    if (image == nullptr || !image->CreateData(h.width, order.rows, format) ||
        (h.bitCount <= 8 && !ReadPalette(in, h, *image))) {
        delete image;
        return nullptr;
    }
    // Pixel data placed further on than the palette or masks end is found
    // through the header's offset.
    if (h.dataOffset > in.Consumed() && h.dataOffset - in.Consumed() <= in.Left()) {
        // The test for a larger offset keeps this difference from wrapping. An offset behind the
        // reader or past the end is ignored, and the pixels are read from where the reader stands.
        in.Skip(h.dataOffset - in.Consumed());
    }
    bool read = false;
    if (h.bitCount == 8 && h.compression == kRle8) {
        read = DecodeRle<8>(in, *image, order);
    } else if (h.bitCount == 4 && h.compression == kRle4) {
        read = DecodeRle<4>(in, *image, order);
    } else {
        read = ReadRows(in, *image, order);
    }
    // The rows are read as stored and converted afterwards, so 16-bit files come out as 5-5-5, a
    // format that CanSave accepts.
    if (!read ||
        (format == ImageData::IF_R5G6B5 && !image->ConvertSelfTo(ImageData::IF_X1R5G5B5))) {
        delete image;
        return nullptr;
    }
    return image;
}

// The stored rows, the last image row first, each padded to 4 bytes.
bool WriteBitmap(IO::IIOStream& out, const ImageData& image, uint32_t bitCount, uint32_t entries,
                 uint32_t fileSize) {
    // With 256 palette entries the pixels begin at 14 + 40 + 1024 = 1078.
    const uint32_t dataOffset = kFileHeaderBytes + kInfoHeaderBytes + 4 * entries;
    // Bytes not set below stay 0. That includes the compression at 30 and the colour count at 46,
    // which ReadHeader's users take as plain rows and a full palette.
    uint8_t header[kFileHeaderBytes + kInfoHeaderBytes] = {'B', 'M'};
    Store32(header + 2, fileSize);
    Store32(header + 10, dataOffset);
    Store32(header + 14, kInfoHeaderBytes);
    Store32(header + 18, static_cast<uint32_t>(image.Width()));
    // A positive height declares bottom-up rows, so the pixel loop has to run from the last row to
    // the first.
    Store32(header + 22, static_cast<uint32_t>(image.Height()));
    header[26] = 1;
    header[28] = static_cast<uint8_t>(bitCount);
    if (out.WriteBlock(header, sizeof header) != sizeof header) {
        return false;
    }
    const Palette* palette = image.GetPalette();
    for (uint32_t i = 0; i < entries; ++i) {
        // A palette shorter than the depth allows is filled up with black, because dataOffset
        // already counts these entries.
        uint8_t entry[4] = {};
        if (i < palette->Entries()) {
            entry[0] = palette->Blue(i);
            entry[1] = palette->Green(i);
            entry[2] = palette->Red(i);
        }
        if (out.WriteBlock(entry, sizeof entry) != sizeof entry) {
            return false;
        }
    }
    const auto rowBytes = static_cast<uint32_t>(image.PackedBytesPerLine());
    const auto padding = static_cast<uint32_t>(RowPadding(rowBytes));
    const uint8_t zeros[4] = {};
    for (int32_t y = image.Height() - 1; y >= 0; --y) {
        if (out.WriteBlock(image.RowData(y), rowBytes) != rowBytes ||
            out.WriteBlock(zeros, padding) != padding) {
            return false;
        }
    }
    return true;
}

} // namespace

bool CFormatBMP::IsFileOfType(const char* path) {
    IO::FileStream file(path, 1);
    uint8_t signature[2] = {};
    return file.IsOpen() && file.ReadBlock(signature, 2) == 2 && signature[0] == 'B' &&
           signature[1] == 'M';
}

// 5-6-5 is left out: WriteBitmap stores no masks, and without them 16 bits are read back as 5-5-5.
bool CFormatBMP::CanSave(ImageData* image) {
    return HasFormat(image,
                     {ImageData::IF_PALETTED_8, ImageData::IF_X1R5G5B5, ImageData::IF_R8G8B8,
                      ImageData::IF_X8R8G8B8, ImageData::IF_PALETTED_4, ImageData::IF_PALETTED_1});
}

const char* CFormatBMP::GetDescription() { return "BMP Image"; }

const char* CFormatBMP::GetFilter() { return "*.bmp"; }

ImageSet* CFormatBMP::LoadSet(const char* path) { return LoadFileSet(path, ReadBitmap); }

// Palette images get exactly the entries their depth can index, so the
// file's colours-used count of 0 reads back right.
bool CFormatBMP::Save(const char* path, ImageData* image, ImageData*) {
    if (!CanSave(image)) {
        return false;
    }
    const uint32_t bitCount =
        static_cast<uint32_t>(ImageData::BitsPerPixelOfFormat(image->ImageFormat()));
    const uint32_t entries = bitCount <= 8 ? 1u << bitCount : 0;
    const int64_t rowBytes = image->PackedBytesPerLine();
    // Kept in 64 bits so that the limit below is tested on the true size, before the cast to the
    // header's 32-bit field.
    const int64_t fileSize = kFileHeaderBytes + kInfoHeaderBytes + 4 * int64_t{entries} +
                             (rowBytes + RowPadding(rowBytes)) * image->Height();
    if (image->Data() == nullptr || image->Width() <= 0 || image->Height() <= 0 ||
        fileSize > UINT32_MAX) {
        LogToViewer("CFormatBMP::Save bad image size %dx%d", image->Width(), image->Height());
        return false;
    }
    return SaveFile("CFormatBMP::Save", path, [&](IO::IIOStream& out) {
        return WriteBitmap(out, *image, bitCount, entries, static_cast<uint32_t>(fileSize));
    });
}

namespace {
// Exists for its initialiser, which calls RegisterPlugin during static initialisation.
[[maybe_unused]] const bool g_Registered = RegisterPlugin<CFormatBMP>();
} // namespace

} // namespace VQ::Graphic
