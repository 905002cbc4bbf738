#pragma once

// What the draws of images onto pages and the copies back share: the part of
// an image that lands on a page and the addressing of both.

#include "ImageBody.h"
#include "grafik/GFXPage.h"
#include "grafik/Image.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace VQ::Graphic {

// Bytes per pixel of a depth of whole bytes.
inline uint32_t PixelBytesOf(uint32_t depth) { return LineBytesOf(1, depth); }

// The part of an image drawn at (x, y) of a page: `width` x `height` pixels
// from image column skipX of row skipY on.
struct Visible {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
    int32_t skipX;
    int32_t skipY;
};

// The image rectangle at (x, y) cut at the rectangle (left, top, right,
// bottom) held inside the page; false when nothing of it is left.
inline bool CutImage(const GFXPage& page, int64_t x, int64_t y, const Image& image, int32_t left,
                     int32_t top, int32_t right, int32_t bottom, Visible& visible) {
    const int64_t l = std::max(left, 0);
    const int64_t t = std::max(top, 0);
    const int64_t r = std::min(right, page.GetWidth() - 1);
    const int64_t b = std::min(bottom, page.GetHeight() - 1);
    const int64_t x0 = std::max(x, l);
    const int64_t y0 = std::max(y, t);
    const int64_t x1 = std::min(x + image.GetWidth(), r + 1);
    const int64_t y1 = std::min(y + image.GetHeight(), b + 1);
    if (x0 >= x1 || y0 >= y1) {
        return false;
    }
    visible = {static_cast<int32_t>(x0),      static_cast<int32_t>(y0),
               static_cast<int32_t>(x1 - x0), static_cast<int32_t>(y1 - y0),
               static_cast<int32_t>(x0 - x),  static_cast<int32_t>(y0 - y)};
    return true;
}

inline uint8_t* PageAt(GFXPage& page, int32_t x, int32_t y) {
    return page.GetData() + std::ptrdiff_t{y} * page.GetPitch() +
           std::ptrdiff_t{x} * PixelBytesOf(page.GetDepth());
}

// Addressed with the image's own pixel size and line bytes.
inline uint8_t* ImageAt(Image& image, int32_t column, int32_t row) {
    return image.GetData() + std::ptrdiff_t{row} * image.GetLineBytes() +
           std::ptrdiff_t{column} * PixelBytesOf(image.GetDepth());
}

} // namespace VQ::Graphic
