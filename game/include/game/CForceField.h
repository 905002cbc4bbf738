#pragma once

// A coloured upright quad lying along x (type 12) or y (type 13); it is
// only drawn.

#include "game/CUnit.h"

#include <cstdint>

class CForceField : public CUnit {
public:
    CForceField(uint32_t colour, bool spansX);

    void Render(Brakko::BRenderer* renderer) override;

    uint32_t m_Colour;
    bool m_SpansX;
};
