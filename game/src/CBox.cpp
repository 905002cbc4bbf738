/*
 * A pushable unit that blocks its cell and presses floor plates, drawn with the tile texture and
 * mesh CGameData holds.
 */
#include "game/CBox.h"

#include "Drawing.h"
#include "UnitTypes.h"
#include "game/CGameData.h"

CBox::CBox() {
    m_Type = UnitType::kBox;
    m_Flags = UNIT_BLOCKS | UNIT_PUSHABLE | UNIT_PRESSES_PLATES | UNIT_BOX_MARK;
}

void CBox::Render(Brakko::BRenderer* renderer) {
    const CGameData& data = CGameData::Instance();
    Drawing::Mesh(renderer, data.m_pTileTexture, Drawing::WorldOf(*this), data.m_pBoxBuffer);
}
