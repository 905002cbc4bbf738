#pragma once

// A font of the renderer: one texture holding the FontGrid of equal cells
// and an advance per code. A freed font keeps its metrics; only its texture goes.

#include "ArgbPixels.h"
#include "frame/BRenderer.h"
#include "frame/FontGrid.h"

#include <array>

namespace Brakko {

struct TextureRecord;

class CGLFont : public BFont {
public:
    int TextWidth(const char* text) const override;
    int TextHeight(const char* text) const override;
    int CharacterGap() const override { return 0; }

    BFont* Handle() { return this; }

    // Cells of image size / FontGrid::kCells, measured by the FontGrid
    // rules (transparent pixels are the key).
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

    std::array<int, FontGrid::kCodes> m_Advances{};
    int m_CellWidth = 0;
    int m_CellHeight = 0;
};

} // namespace Brakko
