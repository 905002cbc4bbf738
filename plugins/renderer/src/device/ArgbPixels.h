#pragma once

// Images of any ImageData format as the 0xAARRGGBB pixels the renderer
// uploads, with the colour key applied.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace VQ::Graphic {
class ImageData;
}

namespace Brakko {

struct ArgbPixels {
    std::unique_ptr<uint32_t[]> pixels;
    int width = 0;
    int height = 0;

    uint32_t* Row(int y) { return pixels.get() + static_cast<size_t>(y) * width; }
    const uint32_t* Row(int y) const { return pixels.get() + static_cast<size_t>(y) * width; }
};

// False, with `out` empty, for an image without pixels, a format that has
// no conversion or memory that cannot be had.
bool ToArgb(const VQ::Graphic::ImageData& image, ArgbPixels& out);

// When the key's alpha byte is not 0, pixels whose red, green and blue are
// the key's become transparent black.
void ApplyColourKey(ArgbPixels& image, uint32_t key);

} // namespace Brakko
