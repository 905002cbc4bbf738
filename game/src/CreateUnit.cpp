#include "game/CBee.h"
#include "game/CBox.h"
#include "game/CFire.h"
#include "game/CForceField.h"
#include "game/CPickUp.h"
#include "game/CPlayer.h"
#include "game/CRollingStone.h"
#include "game/CSlimey.h"
#include "game/CSpikeTrap.h"

namespace {

constexpr uint32_t kForceFieldColour = 0xFFFFFF00;

} // namespace

CUnit* CreateUnit(int type) {
    switch (type) {
    case 1:
        return new CPlayer();
    case 2:
        return new CBox();
    case 3:
        return new CSpikeTrap();
    case 4:
        return new CPickUp(9, 4);
    case 5:
        return new CPickUp(10, 5);
    case 6:
        return new CBee();
    case 7:
        return new CPickUp(11, 7);
    case 8:
        return new CRollingStone();
    case 9:
        return new CPickUp(12, 9);
    case 10:
        return new CSlimey();
    case 11:
        return new CFire();
    case 12:
        return new CForceField(kForceFieldColour, true);
    case 13:
        return new CForceField(kForceFieldColour, false);
    default:
        return nullptr;
    }
}
