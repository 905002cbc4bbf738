#pragma once

// One cell of the level: its top face, its four side faces (texture-section
// indices, -1 for none) and the key of its extra-data entry (0 for none).
// The level file stores cells exactly as they lie in memory.

#include <cstdint>

struct tLevelTile {
    int32_t Floor = -1;
    int32_t WallMinusY = -1;
    int32_t WallPlusX = -1;
    int32_t WallPlusY = -1;
    int32_t WallMinusX = -1;
    int32_t ExtraDataId = 0;

    tLevelTile() = default;
    tLevelTile(int32_t floor, int32_t wallMinusY, int32_t wallPlusX, int32_t wallPlusY,
               int32_t wallMinusX)
        : Floor(floor), WallMinusY(wallMinusY), WallPlusX(wallPlusX), WallPlusY(wallPlusY),
          WallMinusX(wallMinusX) {}

    bool operator==(const tLevelTile&) const = default;
};

static_assert(sizeof(tLevelTile) == 24, "the level file stores cells as 24-byte blocks");
