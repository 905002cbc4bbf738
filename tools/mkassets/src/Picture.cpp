/*
 * Keeps a picture as a row-major array of 0xRRGGBB values that can be addressed out of bounds
 * without harm, and copies it row by row into the engine's image data.
 */
#include "assetgen/Picture.h"

namespace assetgen {

Picture::Picture(int width, int height, uint32_t fill)
    : m_Width(width), m_Height(height),
      m_Pixels(static_cast<size_t>(width) * static_cast<size_t>(height), fill) {}

uint32_t Picture::Get(int x, int y) const {
    return Inside(x, y) ? m_Pixels[static_cast<size_t>(y) * m_Width + x] : 0;
}

void Picture::Set(int x, int y, uint32_t rgb) {
    // Pixels outside are dropped, so Fill and other callers may pass rectangles that overhang the
    // edge without clipping them first.
    if (Inside(x, y)) {
        m_Pixels[static_cast<size_t>(y) * m_Width + x] = rgb & 0xFFFFFF;
    }
}

void Picture::Fill(int x, int y, int width, int height, uint32_t rgb) {
    for (int row = y; row < y + height; ++row) {
        for (int column = x; column < x + width; ++column) {
            Set(column, row, rgb);
        }
    }
}

bool Picture::ToImageData(VQ::Graphic::ImageData& data) const {
    if (!data.CreateData(m_Width, m_Height, VQ::Graphic::ImageData::IF_R8G8B8)) {
        return false;
    }
    for (int y = 0; y < m_Height; ++y) {
        uint8_t* pixel = data.RowData(y);
        for (int x = 0; x < m_Width; ++x) {
            // The lowest byte goes out first, so 0xFF9020 is stored as 20 90 FF.
            const uint32_t rgb = Get(x, y);
            *pixel++ = static_cast<uint8_t>(rgb);
            *pixel++ = static_cast<uint8_t>(rgb >> 8);
            *pixel++ = static_cast<uint8_t>(rgb >> 16);
        }
    }
    return true;
}

} // namespace assetgen
