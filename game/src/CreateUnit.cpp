/*
 * Makes the unit object for a unit type number: one switch picks the class, and some types share a
 * class and differ only in their constructor arguments.
 */
#include "game/CBee.h"
#include "game/CBox.h"
#include "game/CFire.h"
#include "game/CForceField.h"
#include "game/CPickUp.h"
#include "game/CPlayer.h"
#include "game/CRollingStone.h"
#include "game/CSlimey.h"
#include "game/CSpikeTrap.h"

#include "UnitTypes.h"

namespace {

constexpr uint32_t kForceFieldColour = 0xFFFFFF00;

} // namespace

// Nothing here keeps the new object, so the caller has to take it over. A number without a case
// gives null.
CUnit* CreateUnit(int type) {
    switch (type) {
    case UnitType::kPlayer:
        return new CPlayer();
    case UnitType::kBox:
        return new CBox();
    case UnitType::kSpikeTrap:
        return new CSpikeTrap();
    // Pick-ups share one class, so each passes its own type along to tell a diamond from a jump
    // item.
    case UnitType::kNoSlideItem:
        return new CPickUp(9, UnitType::kNoSlideItem);
    case UnitType::kFireProofItem:
        return new CPickUp(10, UnitType::kFireProofItem);
    case UnitType::kBee:
        return new CBee();
    case UnitType::kDiamond:
        return new CPickUp(11, UnitType::kDiamond);
    case UnitType::kRollingStone:
        return new CRollingStone();
    case UnitType::kJumpItem:
        return new CPickUp(12, UnitType::kJumpItem);
    case UnitType::kSlime:
        return new CSlimey();
    case UnitType::kFire:
        return new CFire();
    case UnitType::kForceFieldAlongX:
        return new CForceField(kForceFieldColour, true);
    case UnitType::kForceFieldAlongY:
        return new CForceField(kForceFieldColour, false);
    default:
        return nullptr;
    }
}
