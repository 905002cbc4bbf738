#pragma once

// The tile texture: one look per section of the game's table, the fire's
// flame, and the colour key everywhere else.

#include "assetgen/Picture.h"

#include <string>

namespace assetgen {

Picture DrawTileTexture();

// An IGF file of depth 24 (kind 1, rows top-first in blue, green, red).
bool WriteTileTexture(const std::string& path);

} // namespace assetgen
