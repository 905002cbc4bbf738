#pragma once

// The format-tagged pixel buffer every image file, conversion and raster
// context works on. The format codes and the pixel layouts reach the
// renderer plug-in as they are, so they never change.

#include "grafik/Palette.h"

#include <cstdint>

namespace VQ::Graphic {

class ImageData {
public:
    enum eImageFormat : uint32_t {
        IF_UNKNOWN = 0,
        IF_PALETTED_8 = 1,
        IF_A1R5G5B5 = 2,
        IF_X1R5G5B5 = 3,
        IF_R5G6B5 = 4,
        IF_R8G8B8 = 5,
        IF_X8R8G8B8 = 6,
        IF_A8R8G8B8 = 7,
        IF_ALPHA_8 = 8,
        IF_A4R4G4B4 = 9,
        IF_PALETTED_4 = 11,
        IF_PALETTED_1 = 12,
        IF_PALETTED_2 = 13,
    };

    ImageData();
    // Both give the copy a packed stride, whatever the source's stride.
    ImageData(const ImageData& other);
    ImageData& operator=(const ImageData& other);

    // The four virtual slots keep this order: the raster context overrides
    // them and the renderer plug-in calls through them.
    virtual ~ImageData();
    // Converts the whole image in place; on failure it stays as it was.
    virtual bool ConvertSelfTo(uint32_t format, int32_t bytesPerLine = 0, bool useColorKey = false,
                               uint32_t colorKey = 0, int32_t x = 0, int32_t y = 0,
                               int32_t width = 0, int32_t height = 0);
    // Views memory the caller keeps owning; a bytesPerLine of 0 means packed.
    virtual void SetData(int32_t width, int32_t height, int32_t bytesPerLine, uint32_t format,
                         uint8_t* pixels);
    // Zeroed pixels owned by the image. A negative size, a stride below the
    // packed row or a failed allocation leaves an empty image and false.
    virtual bool CreateData(int32_t width, int32_t height, uint32_t format,
                            int32_t bytesPerLine = 0);

    // Writes the rectangle (x, y, width, height) of this image to the
    // target's top-left corner, clipped to both images. 0 as width or height
    // means this image's.
    bool ConvertInto(ImageData* target, bool useColorKey, uint32_t colorKey, int32_t x = 0,
                     int32_t y = 0, int32_t width = 0, int32_t height = 0) const;
    // A new image owned by the caller, or null.
    ImageData* ConvertTo(uint32_t format, int32_t bytesPerLine = 0, bool useColorKey = false,
                         uint32_t colorKey = 0, int32_t x = 0, int32_t y = 0, int32_t width = 0,
                         int32_t height = 0) const;

    uint8_t* Data() { return pixels; }
    const uint8_t* Data() const { return pixels; }
    int32_t Width() const { return width; }
    int32_t Height() const { return height; }
    int32_t BytesPerLine() const { return bytesPerLine; }
    uint32_t ImageFormat() const { return format; }
    uint32_t TransparentColor() const { return transparentColor; }
    void SetTransparentColor(uint32_t color) { transparentColor = color; }
    uint8_t GetFlag() const { return flag; }
    void SetFlag(uint8_t value) { flag = value; }
    // Changes only who frees the memory, never the memory itself.
    void SetOwnsData(bool owns) { ownsData = owns; }
    Palette* GetPalette() { return &palette; }
    const Palette* GetPalette() const { return &palette; }
    void SetPalette(const Palette& other) { palette = other; }
    bool HasPalette() const { return palette.Entries() > 0; }

    // Format 3 counts 15 bits here, 16 in BitsPerPixelOfFormat.
    int32_t BitsPerPixel() const;
    // 0 for the formats below 8 bits.
    int32_t BytesPerPixel() const;
    int32_t PackedBytesPerLine() const { return packedBytesPerLine; }
    int64_t DataSize() const { return int64_t{bytesPerLine} * height; }
    int64_t PackedDataSize() const { return int64_t{packedBytesPerLine} * height; }

    // Coordinates outside the image give the start of the pixels. A pixel
    // of less than 8 bits is addressed by the byte that holds it.
    uint8_t* RowData(int32_t y);
    const uint8_t* RowData(int32_t y) const;
    uint8_t* PixelData(int32_t x, int32_t y);
    const uint8_t* PixelData(int32_t x, int32_t y) const;

    // The pixel as stored (format 5 as 0x00RRGGBB); 0 without pixels.
    uint32_t GetPixel(int32_t x, int32_t y) const;
    // The pixel as 0xAARRGGBB; 0 without pixels.
    uint32_t GetPixelRGB(int32_t x, int32_t y) const;

    static int32_t BitsPerPixelOfFormat(uint32_t format);
    // Never gives 2, 7, 8 or 9: no depth alone says there is alpha.
    static uint32_t ImageFormatFromDepth(uint32_t depth);
    static bool FormatHasAlpha(uint32_t format);
    // The bytes one row of `width` pixels needs; sub-byte rows round down.
    static int64_t PackedBytesOfFormat(uint32_t format, int64_t width);

protected:
    void ReleaseData();
    // Sets format and sizes; the stride is the packed row when 0 is given.
    void SetLayout(int32_t width, int32_t height, uint32_t format, int32_t bytesPerLine);

    uint8_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t bytesPerLine = 0;
    int32_t packedBytesPerLine = 0;
    uint32_t transparentColor = 0;
    uint32_t format = IF_UNKNOWN;
    Palette palette{0};
    bool ownsData = false;
    uint8_t flag = 0;

private:
    void CopyFrom(const ImageData& other);
};

static_assert(ImageData::IF_UNKNOWN == 0 && ImageData::IF_PALETTED_8 == 1 &&
              ImageData::IF_A1R5G5B5 == 2 && ImageData::IF_X1R5G5B5 == 3 &&
              ImageData::IF_R5G6B5 == 4 && ImageData::IF_R8G8B8 == 5 &&
              ImageData::IF_X8R8G8B8 == 6 && ImageData::IF_A8R8G8B8 == 7 &&
              ImageData::IF_ALPHA_8 == 8 && ImageData::IF_A4R4G4B4 == 9 &&
              ImageData::IF_PALETTED_4 == 11 && ImageData::IF_PALETTED_1 == 12 &&
              ImageData::IF_PALETTED_2 == 13);

} // namespace VQ::Graphic
