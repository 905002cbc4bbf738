#pragma once

// Pushed once, it rolls on until blocked and falls wherever it can.

#include "game/CUnit.h"

class CRollingStone : public CUnit {
public:
    CRollingStone();

    void Render(Brakko::BRenderer* renderer) override;
    void OnEvent(const tUnitEvent& event) override;
};
