/*
 * Turns unit events into what the player does: arriving logs the text stored for the floor,
 * meeting an item collects it, and other events go to CUnit. A jump covers two cells in two steps.
 * Jump starts the first without CanMove, and the arrival in the middle cell, marked by m_Jumping,
 * starts the second through TryMove. Kept items go into the inventory, which unlocks jumping and
 * is browsed with a wrapping cursor.
 */
#include "game/CPlayer.h"

#include "Drawing.h"
#include "UnitTypes.h"
#include "game/CGameData.h"
#include "game/CLevel.h"

#include "foundation/DebugLog.h"

namespace {

bool IsKeptItem(int32_t type) {
    return type == UnitType::kNoSlideItem || type == UnitType::kFireProofItem ||
           type == UnitType::kJumpItem;
}

} // namespace

CPlayer::CPlayer() {
    m_Type = UnitType::kPlayer;
    m_Flags |= UNIT_PRESSES_PLATES;
}

void CPlayer::Update(float elapsed) { CUnit::Update(elapsed); }

void CPlayer::OnEvent(const tUnitEvent& event) {
    switch (event.code) {
    case kArrived:
        OnArrived(event);
        return;
    case kCollect:
        if (IsKeptItem(event.value2) || event.value2 == UnitType::kDiamond) {
            Collect(event.value1, event.value2);
            return;
        }
        break;
    case kTouched:
        if (event.value1 &&
            (event.value1->m_Type == UnitType::kBee || event.value1->m_Type == UnitType::kSlime)) {
            LogToViewer("Autsch!");
        }
        break;
    default:
        break;
    }
    CUnit::OnEvent(event);
}

// The middle cell of a jump is only passed through: nothing there counts.
void CPlayer::OnArrived(const tUnitEvent& event) {
    if (m_Jumping) {
        // Cleared first, so the arrival after the second step is handled as an ordinary one. If
        // that step is refused, the player tries to drop from the middle cell.
        m_Jumping = false;
        if (!TryMove(m_LastStep)) {
            TryMove(0, 0, -1);
        }
        return;
    }
    // The text is file data, never a format.
    if (const tExtraData* entry = Level().ExtraDataAt(m_Tile.x, m_Tile.y, m_Tile.z - 1)) {
        LogToViewer("%s", entry->Text.c_str());
    }
    CUnit::OnEvent(event);
}

void CPlayer::Collect(CUnit* item, int32_t type) {
    CLevel& level = Level();
    if (type == UnitType::kDiamond) {
        --level.m_Diamonds;
    } else {
        m_Inventory.insert(type);
    }
    // Unlinking must come before deletion, because a running level walk skips the item only once
    // RemoveUnit has recorded its address.
    level.RemoveUnit(item);
    delete item;
}

bool CPlayer::Jump() {
    if (m_Moving || m_Jumping || !HasItem(UnitType::kJumpItem)) {
        return false;
    }
    const vector3i c1 = m_Tile + m_Facing;
    const vector3i c2 = c1 + m_Facing;
    if (!IsJumpClear(c1) || !IsJumpClear(c2)) {
        return false;
    }
    // Sent while m_Tile is still the cell being left, so that a pressed plate under the player is
    // released.
    OnEvent(tUnitEvent{kMoveStarted});
    // The middle point lies one unit above the standing height: in layer 2 the player stands at 1
    // and rises to 2.
    m_Target = vector3(static_cast<float>(c1.x) + 0.5f, static_cast<float>(c1.y) + 0.5f,
                       static_cast<float>(m_Tile.z));
    m_LastStep = m_Facing;
    m_Tile = c1;
    m_Moving = true;
    m_Jumping = true;
    return true;
}

// Only the walls across the way count, not floors or units.
bool CPlayer::IsJumpClear(const vector3i& cell) const {
    const tLevelTile& tile = Level().GetTile(cell);
    if (m_Facing.x != 0 && (tile.WallPlusX != -1 || tile.WallMinusX != -1)) {
        return false;
    }
    return !(m_Facing.y != 0 && (tile.WallMinusY != -1 || tile.WallPlusY != -1));
}

void CPlayer::PrevItem() {
    const auto count = static_cast<int32_t>(m_Inventory.size());
    if (count == 0) {
        m_InventoryCursor = -1;
    } else if (--m_InventoryCursor < 0) {
        // With three items, stepping back from 0 gives 2; a cursor of -1 also lands there.
        m_InventoryCursor = count - 1;
    }
}

void CPlayer::NextItem() {
    const auto count = static_cast<int32_t>(m_Inventory.size());
    if (count == 0) {
        m_InventoryCursor = -1;
    } else if (++m_InventoryCursor >= count) {
        m_InventoryCursor = 0;
    }
}

void CPlayer::Render(Brakko::BRenderer* renderer) {
    Drawing::Mesh(renderer, nullptr, Drawing::WorldOf(*this),
                  CGameData::Instance().m_pPlayerBuffer);
}
