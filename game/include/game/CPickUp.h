#pragma once

// An item the player collects; its type is the item type and its section
// its look (section 11 is the diamond).

#include "game/CUnit.h"

#include <cstdint>

class CPickUp : public CUnit {
public:
    CPickUp(int32_t section, int32_t type);

    void Render(Brakko::BRenderer* renderer) override;

    int32_t m_Section;
};
