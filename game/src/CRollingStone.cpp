#include "game/CRollingStone.h"

#include "Drawing.h"
#include "UnitTypes.h"
#include "game/CLevel.h"

CRollingStone::CRollingStone() {
    m_Type = UnitType::kRollingStone;
    m_Flags = UNIT_BLOCKS | UNIT_PUSHABLE | UNIT_PRESSES_PLATES;
    m_Speed = 7.5f;
}

// Falling comes before rolling on; a stone that can do neither stops. A
// plate it rolls off goes up while the traps stay lowered. The base
// handling then works on the cell the stone has just set out for.
void CRollingStone::OnEvent(const tUnitEvent& event) {
    tLevelTile& floorCell = Level().GetTile(m_Tile.x, m_Tile.y, m_Tile.z - 1);
    if (event.code == kArrived && !TryMove(0, 0, -1) && !TryMove(m_LastStep)) {
        m_LastStep = vector3i();
    }
    if (event.code == kMoveStarted && floorCell.Floor == 6) {
        floorCell.Floor = 5;
    }
    CUnit::OnEvent(event);
}

void CRollingStone::Render(Brakko::BRenderer* renderer) {
    Drawing::Box(renderer, *this, {-0.3f, -0.3f, 0.0f}, {0.6f, 0.6f, 0.6f}, 0xFF00A0FF);
}
