#pragma once

// The font images that `BRenderer::LoadFont` reads with layout kLayout: a
// grid of kCells x kCells equal cells holding the codes 0 to 255 row by row
// from the top-left, so the image's width and height are multiples of
// kCells. A glyph sits at the left of its cell on the font's one baseline.
// Its advance is its rightmost non-key column + kAdvanceGap, at most the
// cell width; an empty cell advances half the cell width. The line height is
// the cell height. The asset generator draws the game's fonts by these
// rules and the renderer measures them by the same ones.

namespace Brakko::FontGrid {

constexpr int kLayout = 34;
constexpr int kCells = 16;
constexpr int kCodes = kCells * kCells;
constexpr int kAdvanceGap = 2;

} // namespace Brakko::FontGrid
