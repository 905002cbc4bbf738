#pragma once

// The unit the user steers: the only one that pushes, climbs, collects,
// dies and jumps.

#include "game/CUnit.h"

#include <cstdint>
#include <set>

class CPlayer : public CUnit {
public:
    CPlayer();

    void Render(Brakko::BRenderer* renderer) override;
    void OnEvent(const tUnitEvent& event) override;
    void Update(float elapsed) override;

    // Two cells ahead in m_Facing, over whatever stands or lies between;
    // needs item 9 and walls open across both cells.
    bool Jump();
    bool HasItem(int32_t item) const { return m_Inventory.count(item) != 0; }
    // Both wrap round and give -1 while nothing is held.
    void PrevItem();
    void NextItem();

    std::set<int32_t> m_Inventory;
    bool m_Jumping = false;
    int32_t m_InventoryCursor = -1;

private:
    void OnArrived(const tUnitEvent& event);
    void Collect(CUnit* item, int32_t type);
    bool IsJumpClear(const vector3i& cell) const;
};
