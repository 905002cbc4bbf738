/*
 * A trap whose raised state sets both its deadliness and its drawn height; it starts raised.
 */
#include "game/CSpikeTrap.h"

#include "Drawing.h"
#include "UnitTypes.h"
#include "game/CGameData.h"

CSpikeTrap::CSpikeTrap() {
    m_Type = UnitType::kSpikeTrap;
    SetRaised(true);
}

void CSpikeTrap::SetRaised(bool raised) {
    m_Raised = raised;
    if (raised) {
        m_Flags |= UNIT_DEADLY;
    } else {
        // Clears this one bit; CUnit::MeetUnitInCell then no longer reports a death for the trap.
        m_Flags &= ~uint32_t{UNIT_DEADLY};
    }
}

void CSpikeTrap::Render(Brakko::BRenderer* renderer) {
    // A lowered trap sinks half a cell into its floor.
    const matrix4 world =
        m_Raised ? Drawing::WorldOf(*this) : Drawing::WorldOf(*this, {0.0f, 0.0f, -0.5f});
    Drawing::Mesh(renderer, nullptr, world, CGameData::Instance().m_pSpikeTrapBuffer);
}
