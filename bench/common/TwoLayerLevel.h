#pragma once

// The level the benchmarks compare sizes with: the ground of every look but
// glass, walls on some cells of the layer above, and a few units around the
// player at (10, 17, 1), so that the same cells lie around the same camera
// at any size from 20 x 20 on.

#include "game/CLevel.h"
#include "game/CUnit.h"

namespace bench {

inline void MakeTwoLayers(CLevel& level, int side) {
    level.Create(side, side, 2, "bench");
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const int look = (x * 3 + y) % 16;
            level.SetTile(x, y, 0, tLevelTile(look < 2 ? look : look + 1, -1, -1, -1, -1));
            if ((x * 7 + y * 3) % 11 == 0) {
                level.SetTile(x, y, 1, tLevelTile(-1, 7, 4, 7, 4));
            }
        }
    }
    // Kinds: box, diamond, bee, slime, diamond, and the player last.
    const struct {
        int kind;
        int x;
        int y;
    } units[] = {{2, 12, 15}, {7, 7, 13}, {6, 14, 11}, {10, 5, 9}, {7, 11, 6}, {1, 10, 17}};
    for (const auto& placed : units) {
        CUnit* unit = CreateUnit(placed.kind);
        unit->SetTile(vector3i(placed.x, placed.y, 1));
        level.m_Units.push_back(unit);
    }
}

} // namespace bench
