#pragma once

// The rectangles of the tile texture "images\tiles.igf". A section's index
// is also the face value that level cells store and the look that pick-ups
// draw, so the table is part of the level format's meaning. The asset
// generator draws the texture to these rectangles and the game data cuts
// the same ones from it.

#include <array>

namespace TileSections {

struct Rect {
    int x;
    int y;
    int width;
    int height;
};

constexpr int kTextureSize = 256;

constexpr std::array<Rect, 17> kSections{{
    {21, 1, 18, 18},   // 0 face
    {41, 1, 18, 18},   // 1 face
    {61, 1, 18, 18},   // 2 see-through floor, drawn translucent
    {81, 1, 18, 18},   // 3 slide floor
    {101, 1, 18, 18},  // 4 face
    {121, 1, 18, 18},  // 5 floor plate, up
    {141, 1, 18, 18},  // 6 floor plate, pressed
    {41, 21, 38, 38},  // 7 face, also the box's skin
    {1, 21, 38, 38},   // 8 climbable wall
    {1, 233, 22, 22},  // 9 item of type 4
    {25, 233, 22, 22}, // 10 item of type 5
    {49, 233, 22, 22}, // 11 diamond
    {73, 233, 22, 22}, // 12 item of type 9
    {201, 1, 18, 18},  // 13 teleporter floor
    {81, 21, 18, 18},  // 14 force field
    {101, 21, 18, 18}, // 15 face
    {121, 21, 18, 18}, // 16 face
}};

constexpr int kBoxSkin = 7;
constexpr int kDiamond = 11;

// The fire's own rectangle, which is not a section of the table.
constexpr Rect kFire{1, 61, 18, 18};

// The colour key of the tile texture (0x00RRGGBB): red, green and blue are
// compared, so only this exact colour is transparent.
constexpr unsigned kKeyRgb = 0xFF00FF;

} // namespace TileSections
