/*
 * A deadly unit drawn as three upright quads that bob together: Update advances a clock and
 * derives a height offset from it, and Render puts that offset into the world transform.
 */
#include "game/CFire.h"

#include "Drawing.h"
#include "UnitTypes.h"
#include "frame/BRenderer.h"
#include "game/CGameData.h"
#include "game/TileSections.h"

#include <array>
#include <cmath>

CFire::CFire() {
    m_Type = UnitType::kFire;
    m_Flags = UNIT_DEADLY;
}

void CFire::Update(float elapsed) {
    m_Time += elapsed;
    // The sine keeps the offset within -0.255 to 0.255, whatever m_Time has grown to.
    m_Flicker = std::sin(m_Time) * 0.255f;
    CUnit::Update(elapsed);
}

void CFire::Render(Brakko::BRenderer* renderer) {
    if (!Drawing::BeginUnit(renderer, Drawing::kFlameMode, nullptr,
                            Drawing::WorldOf(*this, {0.0f, 0.0f, m_Flicker}))) {
        return;
    }
    constexpr TileSections::Rect r = TileSections::kFire;
    // The section table has no entry for this rectangle, so the section is built here.
    const TextureSection flame(CGameData::Instance().m_pTileTexture, r.x, r.y, r.width, r.height);
    constexpr std::array<Drawing::Corners, 3> kFlames{{
        Drawing::kUprightQuad,
        {{{-0.7f, -0.2f, 0.6f}, {-0.1f, -0.2f, 0.6f}, {-0.7f, -0.2f, 0.0f}, {-0.1f, -0.2f, 0.0f}}},
        {{{0.2f, -0.3f, 0.6f}, {0.4f, -0.3f, 0.6f}, {0.2f, -0.3f, 0.0f}, {0.4f, -0.3f, 0.0f}}},
    }};
    for (const Drawing::Corners& corners : kFlames) {
        Drawing::Quad(*renderer, corners, flame, Drawing::kWhite);
    }
}
