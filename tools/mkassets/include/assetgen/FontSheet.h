#pragma once

// Font images in the renderer's grid layout (frame/FontGrid.h), rendered
// from a TrueType font without anti-aliasing, so that every pixel is
// either ink, outline or key.

#include "assetgen/Picture.h"

#include <cstdint>
#include <string>

namespace assetgen {

struct FontStyle {
    int cellWidth;
    int cellHeight;
    uint32_t ink;
    uint32_t key;
    // A one-pixel ring around the ink, inside the cell.
    bool outlined;
    uint32_t outline;
};

// The GUI's font: white on black, 8 x 10 cells.
constexpr FontStyle kGuiFont{8, 10, 0xFFFFFF, 0x000000, false, 0};
// The play state's font: white outlined in dark grey on magenta, 16 x 16.
constexpr FontStyle kGameFont{16, 16, 0xFFFFFF, 0xFF00FF, true, 0x202020};

// Codes 32 to 126 and, where the font has them, 160 to 255, at the largest
// size whose printable ASCII glyphs fit their cells; taller glyphs are cut
// at the cell's edge. False when the font cannot be read or has no size
// that fits.
bool DrawFontSheet(const std::string& fontPath, const FontStyle& style, Picture& sheet);

// A 24-bit TGA file written by the "TGA Image" plug-in.
bool WriteFontSheet(const std::string& fontPath, const FontStyle& style, const std::string& path);

} // namespace assetgen
