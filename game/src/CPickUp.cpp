/*
 * A collectable unit that remembers its section and is drawn either as the shared diamond mesh or
 * as an upright textured quad.
 */
#include "game/CPickUp.h"

#include "Drawing.h"
#include "frame/BRenderer.h"
#include "game/CGameData.h"
#include "game/TileSections.h"

CPickUp::CPickUp(int32_t section, int32_t type) : m_Section(section) {
    m_Type = type;
    m_Flags = UNIT_COLLECTABLE;
}

void CPickUp::Render(Brakko::BRenderer* renderer) {
    if (!Drawing::BeginUnit(renderer, Drawing::kSolidMode, std::nullopt, Drawing::WorldOf(*this))) {
        return;
    }
    // A section value that is neither the diamond nor a known texture section draws nothing.
    if (m_Section == TileSections::kDiamond) {
        renderer->DrawVertexBuffer(CGameData::Instance().m_pDiamondBuffer, 0, 0);
    } else if (const TextureSection* section = Drawing::Section(m_Section)) {
        Drawing::Quad(*renderer, Drawing::kUprightQuad, *section, Drawing::kWhite);
    }
}
