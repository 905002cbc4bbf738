#include "game/CSpikeTrap.h"

#include "UnitTypes.h"

CSpikeTrap::CSpikeTrap() {
    m_Type = UnitType::kSpikeTrap;
    SetRaised(true);
}

void CSpikeTrap::SetRaised(bool raised) {
    m_Raised = raised;
    if (raised) {
        m_Flags |= UNIT_DEADLY;
    } else {
        m_Flags &= ~uint32_t{UNIT_DEADLY};
    }
}
