/*
 * A slime walks back and forth along one axis, beginning toward minus x, and turns round when a
 * step is refused.
 */
#include "game/CSlimey.h"

#include "Drawing.h"
#include "UnitTypes.h"

CSlimey::CSlimey() {
    m_Type = UnitType::kSlime;
    m_Speed = 0.5f;
    m_LastStep = vector3i(-1, 0, 0);
}

void CSlimey::Update(float elapsed) {
    CUnit::Update(elapsed);
    if (!m_Moving && !TryMove(m_LastStep)) {
        // Only turns here; the next update tries the new direction, so a slime blocked on both
        // sides keeps alternating.
        m_LastStep = -m_LastStep;
    }
}

// Slime never falls, slides, teleports or presses plates on arrival.
void CSlimey::OnEvent(const tUnitEvent& event) {
    if (event.code != kArrived) {
        CUnit::OnEvent(event);
        return;
    }
    if (!TryMove(m_LastStep)) {
        m_LastStep = -m_LastStep;
        TryMove(m_LastStep);
    }
}

void CSlimey::Render(Brakko::BRenderer* renderer) {
    Drawing::Box(renderer, *this, {-0.4f, -0.1f, 0.3f}, {0.8f, 0.2f, 0.2f}, 0xFF30FF30);
}
