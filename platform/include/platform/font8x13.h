#pragma once

// The layer's one bitmap font: 8 x 13 pixel cells for the codes 32 to 126;
// every other code is drawn as a hollow box. GDI text uses it, and the
// renderer builds its built-in font from it.

#include <cstdint>

namespace plat {

inline constexpr int kFontCellWidth = 8;
inline constexpr int kFontCellHeight = 13;

// 13 rows from the top, the leftmost pixel in bit 7.
const uint8_t* FontGlyph(unsigned char code);

} // namespace plat
