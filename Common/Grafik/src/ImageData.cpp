/*
 * Holds one block of pixel rows and keeps its format, size, row stride and palette in step.
 * CreateData allocates a zeroed block of its own, while SetData points at the caller's memory;
 * both first drop the old pixels through ReleaseData and then derive the row sizes in SetLayout.
 * RowData and PixelData turn coordinates into addresses by the stride, and GetPixel and
 * GetPixelRGB read through them. The static helpers at the end map formats to bit counts, depths
 * and row sizes.
 */
#include "grafik/ImageData.h"

#include "PixelBytes.h"
#include "foundation/DebugLog.h"

#include <cstddef>
#include <cstring>
#include <limits>
#include <new>

namespace VQ::Graphic {

ImageData::ImageData() = default;

ImageData::ImageData(const ImageData& other) {
    // This class's own CreateData: a derived part does not exist yet.
    if (ImageData::CreateData(other.width, other.height, other.format, 0)) {
        // Skipped when creation fails, which leaves the copy as an empty 0x0 image.
        CopyFrom(other);
    }
}

ImageData& ImageData::operator=(const ImageData& other) {
    // CreateData frees the old pixels first, so assigning an image to itself would destroy the
    // rows about to be copied.
    if (&other != this && CreateData(other.width, other.height, other.format, 0)) {
        CopyFrom(other);
    }
    return *this;
}

ImageData::~ImageData() { ReleaseData(); }

// Expects this image to be already created with the other's size and format. The palette is copied
// last of all by nobody else, so it has to happen after CreateData has reset it.
void ImageData::CopyFrom(const ImageData& other) {
    palette = other.palette;
    flag = other.flag;
    transparentColor = other.transparentColor;
    if (other.pixels == nullptr) {
        return;
    }
    // Row by row, because the strides may differ: three 24-bit pixels take 9 bytes even where the
    // source stride is 12.
    for (int32_t row = 0; row < height; ++row) {
        std::memcpy(RowData(row), other.RowData(row), static_cast<size_t>(packedBytesPerLine));
    }
}

// Leaves size, format and palette alone; callers that keep the object in use must set a new layout
// or new pixels.
void ImageData::ReleaseData() {
    if (ownsData) {
        delete[] pixels;
    }
    pixels = nullptr;
}

// A stride of 0 means packed rows. The range check is up to the caller, since the packed size is
// cut to 32 bits here.
void ImageData::SetLayout(int32_t newWidth, int32_t newHeight, uint32_t newFormat,
                          int32_t newBytesPerLine) {
    format = newFormat;
    width = newWidth;
    height = newHeight;
    packedBytesPerLine = static_cast<int32_t>(PackedBytesOfFormat(format, width));
    bytesPerLine = newBytesPerLine != 0 ? newBytesPerLine : packedBytesPerLine;
}

bool ImageData::CreateData(int32_t newWidth, int32_t newHeight, uint32_t newFormat,
                           int32_t newBytesPerLine) {
    ReleaseData();
    // Worked out in 64 bits: 600,000,000 pixels of 4 bytes make 2,400,000,000, which is over the
    // int32_t limit and gets refused below.
    const int64_t packed = PackedBytesOfFormat(newFormat, newWidth);
    // Padding is allowed but overlapping rows are not: five 4-bit pixels need 3 bytes, so stride 4
    // passes and stride 2 fails.
    const bool sizeFits = newWidth >= 0 && newHeight >= 0 && newBytesPerLine >= 0 &&
                          packed <= std::numeric_limits<int32_t>::max() &&
                          (newBytesPerLine == 0 || newBytesPerLine >= packed);
    if (!sizeFits) {
        LogToViewer("ImageData::CreateData bad size %dx%d stride %d", newWidth, newHeight,
                    newBytesPerLine);
        // The old pixels are already gone, so a failure leaves an empty image rather than a size
        // without memory behind it.
        SetLayout(0, 0, newFormat, 0);
        return false;
    }
    SetLayout(newWidth, newHeight, newFormat, newBytesPerLine);
    ownsData = true;
    const int64_t bytes = DataSize();
    // The trailing parentheses zero the block, so pixels that a later clipped conversion does not
    // reach read as 0.
    pixels = new (std::nothrow) uint8_t[static_cast<size_t>(bytes)]();
    if (pixels == nullptr) {
        LogToViewer("ImageData::CreateData new failed to alloc %lld bytes",
                    static_cast<long long>(bytes));
        SetLayout(0, 0, newFormat, 0);
        return false;
    }
    palette.Clear();
    switch (format) {
    case IF_PALETTED_8:
        palette.Create(256);
        break;
    case IF_PALETTED_4:
        palette.Create(16);
        break;
    case IF_PALETTED_1:
        palette.Create(2);
        break;
    case IF_PALETTED_2:
        palette.Create(4);
        break;
    default:
        break;
    }
    return true;
}

// Nothing is checked or copied: the memory stays the caller's, must outlive its use here and must
// cover the given rows. The palette is left unchanged.
void ImageData::SetData(int32_t newWidth, int32_t newHeight, int32_t newBytesPerLine,
                        uint32_t newFormat, uint8_t* newPixels) {
    ReleaseData();
    ownsData = false;
    SetLayout(newWidth, newHeight, newFormat, newBytesPerLine);
    pixels = newPixels;
}

// Reports the 15 colour bits of X1R5G5B5, although each pixel is stored in 16; BytesPerPixel
// therefore asks the format table instead.
int32_t ImageData::BitsPerPixel() const {
    return format == IF_X1R5G5B5 ? 15 : BitsPerPixelOfFormat(format);
}

int32_t ImageData::BytesPerPixel() const {
    const int32_t bits = BitsPerPixelOfFormat(format);
    return bits >= 8 ? bits / 8 : 0;
}

uint8_t* ImageData::RowData(int32_t y) {
    return const_cast<uint8_t*>(static_cast<const ImageData*>(this)->RowData(y));
}

// A row outside the image yields the first row, not null, so callers must check the range
// themselves.
const uint8_t* ImageData::RowData(int32_t y) const {
    if (pixels == nullptr || y < 0 || y >= height) {
        return pixels;
    }
    return pixels + static_cast<std::ptrdiff_t>(y) * bytesPerLine;
}

uint8_t* ImageData::PixelData(int32_t x, int32_t y) {
    return const_cast<uint8_t*>(static_cast<const ImageData*>(this)->PixelData(x, y));
}

const uint8_t* ImageData::PixelData(int32_t x, int32_t y) const {
    if (pixels == nullptr || x < 0 || x >= width || y < 0 || y >= height) {
        return pixels;
    }
    const int32_t bits = BitsPerPixel();
    // Below 8 bits this is the byte holding the pixel: x = 5 at 4 bits gives 20 / 8 = 2, shared by
    // pixels 4 and 5.
    const std::ptrdiff_t column =
        bits > 7 ? std::ptrdiff_t{x} * BytesPerPixel() : std::ptrdiff_t{x} * bits / 8;
    return RowData(y) + column;
}

uint32_t ImageData::GetPixel(int32_t x, int32_t y) const {
    // PixelData falls back to the first pixel for bad coordinates, so that pixel has to exist
    // before anything is read.
    if (pixels == nullptr || width <= 0 || height <= 0) {
        return 0;
    }
    const uint8_t* p = PixelData(x, y);
    switch (format) {
    case IF_PALETTED_8:
    case IF_ALPHA_8:
        return p[0];
    case IF_A1R5G5B5:
    case IF_X1R5G5B5:
    case IF_R5G6B5:
    case IF_A4R4G4B4:
        return Load16(p);
    case IF_R8G8B8:
        return Load24(p);
    case IF_X8R8G8B8:
    case IF_A8R8G8B8:
        return Load32(p);
    default:
        LogToViewer("ImageData::GetPixel unsupported format %d\n", static_cast<int>(format));
        return 0;
    }
}

uint32_t ImageData::GetPixelRGB(int32_t x, int32_t y) const {
    if (pixels == nullptr || width <= 0 || height <= 0) {
        return 0;
    }
    const uint8_t* p = PixelData(x, y);
    switch (format) {
    case IF_PALETTED_8: {
        const uint8_t index = p[0];
        return 0xFF000000u | Rgb(palette.Red(index), palette.Green(index), palette.Blue(index));
    }
    case IF_ALPHA_8:
        return uint32_t{p[0]} << 24 | 0x00FFFFFFu;
    case IF_A1R5G5B5: {
        const uint16_t v = Load16(p);
        return (v & 0x8000 ? 0xFF000000u : 0u) | Rgb555To888(v);
    }
    case IF_X1R5G5B5:
        return 0xFF000000u | Rgb555To888(Load16(p));
    case IF_R5G6B5:
        return 0xFF000000u | Rgb565To888(Load16(p));
    case IF_R8G8B8:
        return 0xFF000000u | Load24(p);
    case IF_X8R8G8B8:
        return Load32(p) | 0xFF000000u;
    case IF_A8R8G8B8:
        return Load32(p);
    case IF_A4R4G4B4: {
        const uint16_t v = Load16(p);
        return Expand4(v >> 12) << 24 | Expand4(v >> 8) << 16 | Expand4(v >> 4) << 8 | Expand4(v);
    }
    default:
        LogToViewer("ImageData::GetPixel unsupported format %d\n", static_cast<int>(format));
        return 0;
    }
}

int32_t ImageData::BitsPerPixelOfFormat(uint32_t format) {
    switch (format) {
    case IF_PALETTED_8:
    case IF_ALPHA_8:
        return 8;
    case IF_A1R5G5B5:
    case IF_X1R5G5B5:
    case IF_R5G6B5:
    case IF_A4R4G4B4:
        return 16;
    case IF_R8G8B8:
        return 24;
    case IF_X8R8G8B8:
    case IF_A8R8G8B8:
        return 32;
    case IF_PALETTED_4:
        return 4;
    case IF_PALETTED_1:
        return 1;
    case IF_PALETTED_2:
        return 2;
    default:
        return 0;
    }
}

uint32_t ImageData::ImageFormatFromDepth(uint32_t depth) {
    switch (depth) {
    case 1:
        return IF_PALETTED_1;
    case 2:
        return IF_PALETTED_2;
    case 4:
        return IF_PALETTED_4;
    case 8:
        return IF_PALETTED_8;
    case 15:
        return IF_X1R5G5B5;
    case 16:
        return IF_R5G6B5;
    case 24:
        return IF_R8G8B8;
    case 32:
        return IF_X8R8G8B8;
    default:
        return IF_UNKNOWN;
    }
}

bool ImageData::FormatHasAlpha(uint32_t format) {
    return format == IF_A1R5G5B5 || format == IF_A8R8G8B8 || format == IF_ALPHA_8 ||
           format == IF_A4R4G4B4;
}

// Rounds sub-byte rows up to whole bytes: 10 pixels of 1 bit give (10 + 7) / 8 = 2. Formats
// without a bit count return 0 before the division.
int64_t ImageData::PackedBytesOfFormat(uint32_t format, int64_t width) {
    const int64_t bits = BitsPerPixelOfFormat(format);
    if (bits >= 8) {
        return width * (bits / 8);
    }
    if (bits == 0) {
        return 0;
    }
    const int64_t perByte = 8 / bits;
    return (width + perByte - 1) / perByte;
}

} // namespace VQ::Graphic
