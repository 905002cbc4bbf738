/*
 * Copies an image into a new array of 32-bit pixels and blanks the pixels of a key colour. ToArgb
 * empties the result first, unpacks palette indices smaller than a byte through a temporary image,
 * and leaves the copying to Fill. ApplyColourKey works in place on such an array.
 */
#include "ArgbPixels.h"

#include "grafik/ImageData.h"

#include <new>

namespace Brakko {
namespace {

using VQ::Graphic::ImageData;

bool SubBytePalette(uint32_t format) {
    return format == ImageData::IF_PALETTED_4 || format == ImageData::IF_PALETTED_1 ||
           format == ImageData::IF_PALETTED_2;
}

// Reads pixel by pixel, so every format GetPixelRGB knows converts.
bool Fill(const ImageData& image, ArgbPixels& out) {
    const size_t count = static_cast<size_t>(image.Width()) * static_cast<size_t>(image.Height());
    out.pixels.reset(new (std::nothrow) uint32_t[count]);
    // The sizes are set only after the allocation has succeeded, so a failed result stays at 0 x
    // 0.
    if (out.pixels == nullptr) {
        return false;
    }
    out.width = image.Width();
    out.height = image.Height();
    for (int y = 0; y < out.height; ++y) {
        uint32_t* row = out.Row(y);
        for (int x = 0; x < out.width; ++x) {
            row[x] = image.GetPixelRGB(x, y);
        }
    }
    return true;
}

} // namespace

bool ToArgb(const ImageData& image, ArgbPixels& out) {
    out = ArgbPixels();
    if (image.Data() == nullptr || image.Width() <= 0 || image.Height() <= 0) {
        return false;
    }
    // GetPixelRGB addresses whole bytes: unpack smaller indices first.
    if (SubBytePalette(image.ImageFormat())) {
        // The temporary image is owned here and freed on return, when Fill has already copied its
        // pixels.
        const std::unique_ptr<ImageData> unpacked(image.ConvertTo(ImageData::IF_X8R8G8B8));
        return unpacked != nullptr && Fill(*unpacked, out);
    }
    if (ImageData::BitsPerPixelOfFormat(image.ImageFormat()) == 0) {
        return false;
    }
    return Fill(image, out);
}

void ApplyColourKey(ArgbPixels& image, uint32_t key) {
    if ((key >> 24) == 0) {
        return;
    }
    const uint32_t rgb = key & 0x00FFFFFF;
    for (int y = 0; y < image.height; ++y) {
        uint32_t* row = image.Row(y);
        for (int x = 0; x < image.width; ++x) {
            // The pixel's own alpha is left out of the comparison: key 0xFFFF00FF clears
            // 0x80FF00FF as well.
            if ((row[x] & 0x00FFFFFF) == rgb) {
                row[x] = 0;
            }
        }
    }
}

} // namespace Brakko
