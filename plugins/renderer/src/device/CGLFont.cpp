/*
 * Measures text by adding up one advance per byte, taken from the glyph picture or from a fixed
 * cell width. MeasureCells stores the cell size before it calls RightmostColumn, whose scan takes
 * its bounds from it. Line breaks play no part: a text is as high as one cell.
 */
#include "CGLFont.h"

#include <algorithm>

namespace Brakko {

int CGLFont::TextWidth(const char* text) const {
    int width = 0;
    for (const char* c = text; c != nullptr && *c != '\0'; ++c) {
        // The cast keeps bytes above 127 from becoming negative indices where char is signed.
        width += Advance(static_cast<unsigned char>(*c));
    }
    return width;
}

int CGLFont::TextHeight(const char* /*text*/) const { return m_CellHeight; }

void CGLFont::MeasureCells(const ArgbPixels& image) {
    m_CellWidth = image.width / FontGrid::kCells;
    m_CellHeight = image.height / FontGrid::kCells;
    for (int code = 0; code < FontGrid::kCodes; ++code) {
        const int rightmost =
            RightmostColumn(image, code % FontGrid::kCells, code / FontGrid::kCells);
        // A blank cell, such as a space, advances by half a cell: 8 pixels of 16.
        m_Advances[code] = rightmost < 0 ? m_CellWidth / 2
                                         : std::min(rightmost + FontGrid::kAdvanceGap, m_CellWidth);
    }
}

void CGLFont::FixedCells(int cellWidth, int cellHeight) {
    m_CellWidth = cellWidth;
    m_CellHeight = cellHeight;
    m_Advances.fill(cellWidth);
}

// -1 for a cell without a visible pixel.
int CGLFont::RightmostColumn(const ArgbPixels& image, int column, int row) const {
    int rightmost = -1;
    for (int y = 0; y < m_CellHeight; ++y) {
        const uint32_t* pixels = image.Row(row * m_CellHeight + y) + column * m_CellWidth;
        // Stops at the best column so far, as only a pixel to its right can widen the glyph.
        for (int x = m_CellWidth - 1; x > rightmost; --x) {
            if ((pixels[x] >> 24) != 0) {
                rightmost = x;
                break;
            }
        }
    }
    return rightmost;
}

} // namespace Brakko
