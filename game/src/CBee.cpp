#include "game/CBee.h"

#include "Drawing.h"
#include "UnitTypes.h"

#include <array>
#include <cstddef>

namespace {

// The headings in the order a bee turns through them when blocked at rest.
constexpr std::array<vector3i, 4> kTurns = {vector3i(-1, 0, 0), vector3i(0, 1, 0),
                                            vector3i(1, 0, 0), vector3i(0, -1, 0)};

// The place of the heading in kTurns, tested on x = -1, y = 1, x = 1,
// y = -1 in that order; -1 for any other heading.
int TurnIndex(const vector3i& heading) {
    if (heading.x == -1) {
        return 0;
    }
    if (heading.y == 1) {
        return 1;
    }
    if (heading.x == 1) {
        return 2;
    }
    return heading.y == -1 ? 3 : -1;
}

const vector3i& TurnAt(int index) {
    return kTurns[static_cast<std::size_t>(index) % kTurns.size()];
}

} // namespace

CBee::CBee() {
    m_Type = UnitType::kBee;
    m_Speed = 2.5f;
    m_LastStep = kTurns[0];
}

void CBee::Update(float elapsed) {
    CUnit::Update(elapsed);
    if (m_Moving || TryMove(m_LastStep)) {
        return;
    }
    if (const int index = TurnIndex(m_LastStep); index >= 0) {
        m_LastStep = TurnAt(index + 1);
    }
}

// On arrival the bee tries the side before its heading, straight on, the
// other side, and last the way back; only the way back skips the base
// handling.
void CBee::OnEvent(const tUnitEvent& event) {
    if (event.code != kArrived) {
        CUnit::OnEvent(event);
        return;
    }
    const int index = TurnIndex(m_LastStep);
    if (index < 0) {
        return;
    }
    for (const int offset : {3, 0, 1}) {
        if (TryMove(TurnAt(index + offset))) {
            CUnit::OnEvent(event);
            return;
        }
    }
    TryMove(TurnAt(index + 2));
}

void CBee::Render(Brakko::BRenderer* renderer) {
    Drawing::Box(renderer, *this, {-0.4f, -0.1f, 0.3f}, {0.8f, 0.2f, 0.2f}, 0xFFFFFF30);
}
