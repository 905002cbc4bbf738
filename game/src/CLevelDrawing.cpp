/*
 * Draws the visible part of a level in two passes: solid faces and units first, then the
 * see-through floors, which blend with what is already drawn. DrawTile leaves out the see-through
 * floor and DrawTileOverlay draws nothing else, so each face belongs to one pass. Both passes pick
 * their cells through ForEachCell, and faces go through DrawFace, where a value without a texture
 * section is skipped. Draw leaves the renderer in solid mode.
 */
#include "game/CLevel.h"

#include "Drawing.h"
#include "UnitTypes.h"
#include "game/CUnit.h"
#include "game/VisibleCells.h"

#include "frame/BRenderer.h"

namespace {

using Drawing::Corners;

constexpr float kOverlayDrop = 0.2f;
constexpr uint32_t kHalfTransparentWhite = 0x80FFFFFF;

// The cells in view, in the order of the whole grid: x, then y, then z.
template <class Step>
void ForEachCell(const CLevel& level, const VisibleCells& visible, Step step) {
    const VisibleCells::Columns& around = visible.Around();
    // The ranges include their last column, and Holds still filters each cell, because a column in
    // range need not be in view at every layer.
    for (int x = around.xFirst; x <= around.xLast; ++x) {
        for (int y = around.yFirst; y <= around.yLast; ++y) {
            for (int z = 0; z < level.Depth(); ++z) {
                if (visible.Holds(x, y, z)) {
                    step(x, y, z);
                }
            }
        }
    }
}

// A face whose value names no section draws nothing.
void DrawFace(Brakko::BRenderer& renderer, int32_t value, const Corners& corners,
              uint32_t colour = Drawing::kWhite) {
    if (const TextureSection* section = Drawing::Section(value)) {
        Drawing::Quad(renderer, corners, *section, colour);
    }
}

Corners Flat(float x, float y, float h) {
    // Corners run row by row, not around the edge: for x = 2, y = 3 they are (2, 3), (3, 3), (2,
    // 4), (3, 4).
    return {{{x, y, h}, {x + 1, y, h}, {x, y + 1, h}, {x + 1, y + 1, h}}};
}

} // namespace

void CLevel::Draw(Brakko::BRenderer* renderer) { Draw(renderer, VisibleCells::All(*this)); }

void CLevel::Draw(Brakko::BRenderer* renderer, const VisibleCells& visible) {
    if (renderer == nullptr) {
        return;
    }
    renderer->SetRenderMode(Drawing::kSolidMode);
    ForEachCell(*this, visible, [&](int x, int y, int z) { DrawTile(renderer, x, y, z); });
    for (CUnit* unit : m_Units) {
        if (visible.SeesUnitAt(unit->GetPosition())) {
            unit->Render(renderer);
        }
    }
    renderer->SetRenderMode(Drawing::kTranslucentMode);
    matrix4 identity;
    // Units are drawn with their own world transforms; the overlay corners are already world
    // coordinates, so the transform must be the identity here.
    renderer->SetTransform(Drawing::kWorldTransform, identity.setIdentity());
    ForEachCell(*this, visible, [&](int x, int y, int z) { DrawTileOverlay(renderer, x, y, z); });
    renderer->SetRenderMode(Drawing::kSolidMode);
}

void CLevel::DrawTile(Brakko::BRenderer* renderer, int x, int y, int z) {
    if (renderer == nullptr) {
        return;
    }
    const tLevelTile& tile = GetTile(x, y, z);
    const auto fx = static_cast<float>(x);
    const auto fy = static_cast<float>(y);
    const auto top = static_cast<float>(z);
    // Walls hang down one layer from the cell's floor height: for z = 3 they reach from 3 to 2.
    const float bottom = top - 1;
    if (tile.Floor != Face::kSeeThroughFloor) {
        DrawFace(*renderer, tile.Floor, Flat(fx, fy, top));
    }
    DrawFace(*renderer, tile.WallMinusY,
             {{{fx + 1, fy, top}, {fx, fy, top}, {fx + 1, fy, bottom}, {fx, fy, bottom}}});
    DrawFace(*renderer, tile.WallPlusX,
             {{{fx + 1, fy + 1, top},
               {fx + 1, fy, top},
               {fx + 1, fy + 1, bottom},
               {fx + 1, fy, bottom}}});
    DrawFace(*renderer, tile.WallPlusY,
             {{{fx, fy + 1, top},
               {fx + 1, fy + 1, top},
               {fx, fy + 1, bottom},
               {fx + 1, fy + 1, bottom}}});
    DrawFace(*renderer, tile.WallMinusX,
             {{{fx, fy, top}, {fx, fy + 1, top}, {fx, fy, bottom}, {fx, fy + 1, bottom}}});
}

void CLevel::DrawTileOverlay(Brakko::BRenderer* renderer, int x, int y, int z) {
    if (renderer == nullptr || GetTile(x, y, z).Floor != Face::kSeeThroughFloor) {
        return;
    }
    // The floor is drawn slightly low: in layer 2 it lies at height 1.8.
    DrawFace(
        *renderer, Face::kSeeThroughFloor,
        Flat(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z) - kOverlayDrop),
        kHalfTransparentWhite);
}
