#pragma once

// A font of the renderer: one texture holding a 16 x 16 grid of equal
// cells, codes 0 to 255 row by row from the top-left, and an advance per
// code. A freed font keeps its metrics; only its texture goes.

#include "ArgbPixels.h"
#include "frame/BRenderer.h"

#include <array>

namespace Brakko {

struct TextureRecord;

class CGLFont : public BFont {
public:
    static constexpr int kGrid = 16;

    int TextWidth(const char* text) const override;
    int TextHeight(const char* text) const override;
    int CharacterGap() const override { return 0; }

    BFont* Handle() { return this; }

    // Cells of image size / 16; the advance of a code is its rightmost
    // non-transparent column + 2, at most the cell width, and half the
    // cell width for an empty cell.
    void MeasureCells(const ArgbPixels& image);
    // Every code advances by the whole cell.
    void FixedCells(int cellWidth, int cellHeight);

    int Advance(unsigned char code) const { return m_Advances[code]; }
    int CellWidth() const { return m_CellWidth; }
    int CellHeight() const { return m_CellHeight; }

    bool alive = false;
    // The glyphs, a texture record of the renderer's own.
    TextureRecord* texture = nullptr;

private:
    int RightmostColumn(const ArgbPixels& image, int column, int row) const;

    std::array<int, 256> m_Advances{};
    int m_CellWidth = 0;
    int m_CellHeight = 0;
};

} // namespace Brakko
