#include "game/CFire.h"

#include "UnitTypes.h"

#include <cmath>

CFire::CFire() {
    m_Type = UnitType::kFire;
    m_Flags = UNIT_DEADLY;
}

void CFire::Update(float elapsed) {
    m_Time += elapsed;
    m_Flicker = std::sin(m_Time) * 0.255f;
    CUnit::Update(elapsed);
}
