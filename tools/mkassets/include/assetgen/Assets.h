#pragma once

// Writes every file the game reads besides its levels into a program
// folder: images/tiles.igf, images/font.tga, images/gamefont.tga,
// data/player.t3d, data/box.t3d, data/stachelfalle.md3, data/diamant.md3.
// The same inputs always give the same bytes.

#include <string>
#include <vector>

namespace assetgen {

struct FontFiles {
    std::string gui;
    std::string game;
};

// The paths that could not be written; empty when all were.
std::vector<std::string> WriteAssets(const std::string& programFolder, const FontFiles& fonts);

} // namespace assetgen
